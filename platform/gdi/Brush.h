#pragma once
// CBrush: a brush object: solid, hatched, hollow, or a pattern copied from a
// bitmap (a monochrome one paints in the text and background colours of the
// context).

#include "gdi/GdiObject.h"

class CBitmap;

class CBrush : public CGdiObject
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    explicit CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }

    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    BOOL CreatePatternBrush(CBitmap* bitmap);
    // A pattern from a packed DIB (header, colour table, bits).
    BOOL CreateDIBPatternBrush(const void* packedDib, UINT usage);
    BOOL CreateBrushIndirect(const LOGBRUSH* brush);
    BOOL CreateSysColorBrush(int index);

    int GetLogBrush(LOGBRUSH* brush) const;

    static CBrush* FromHandle(HBRUSH handle);
};

HBRUSH CreateSolidBrush(COLORREF color);
