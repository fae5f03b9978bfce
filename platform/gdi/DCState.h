#pragma once
// Everything SaveDC keeps of a device context: the selected objects, the
// colours and modes, the mapping, the current position and the clip region
// (device pixels; none = the whole target).

#include "gdi/GdiTypes.h"
#include "gdi/Mapping.h"
#include "gdi/Region.h"

#include <memory>
#include <optional>

class CBitmapHandle;
class CBrushHandle;
class CFontHandle;
class CPaletteHandle;
class CPenHandle;

struct DCState
{
    std::shared_ptr<CPenHandle> pen;
    std::shared_ptr<CBrushHandle> brush;
    std::shared_ptr<CFontHandle> font;
    std::shared_ptr<CPaletteHandle> palette;
    std::shared_ptr<CBitmapHandle> bitmap; // memory contexts only

    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int rop2 = R2_COPYPEN;
    int arcDirection = AD_COUNTERCLOCKWISE;
    CMapping mapping;
    POINT brushOrg{0, 0};
    POINT position{0, 0}; // logical
    std::optional<CRegion> clip;
};
