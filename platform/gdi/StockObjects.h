#pragma once
// The stock objects (GetStockObject) and the objects a new device context
// starts with. They are never deleted.

#include "gdi/GdiTypes.h"

#include <memory>

class CBitmapHandle;
class CBrushHandle;
class CFontHandle;
class CPaletteHandle;
class CPenHandle;

namespace stockobjects
{

std::shared_ptr<CPenHandle> DefaultPen();         // BLACK_PEN
std::shared_ptr<CBrushHandle> DefaultBrush();     // WHITE_BRUSH
std::shared_ptr<CFontHandle> DefaultFont();       // SYSTEM_FONT
std::shared_ptr<CPaletteHandle> DefaultPalette(); // DEFAULT_PALETTE
// The 1 x 1 monochrome bitmap a new memory context holds.
std::shared_ptr<CBitmapHandle> DefaultBitmap();

} // namespace stockobjects
