#pragma once
// CPen: a pen object (CreatePen, ExtCreatePen, CreatePenIndirect).

#include "gdi/GdiObject.h"

class CPen : public CGdiObject
{
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }

    BOOL CreatePen(int style, int width, COLORREF color);
    // A geometric or cosmetic pen of the brush's colour (solid brushes).
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0,
                   const DWORD* styles = nullptr);
    BOOL CreatePenIndirect(const LOGPEN* pen);

    int GetLogPen(LOGPEN* pen) const;
    int GetExtLogPen(EXTLOGPEN* pen) const;

    static CPen* FromHandle(HPEN handle);
};

HPEN CreatePen(int style, int width, COLORREF color);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles);
