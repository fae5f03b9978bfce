#pragma once
// Selects an object's pen, brush, colours and raster operation into a
// device context for its drawing and puts the context's own back after it.

#include "gdi/Brush.h"
#include "gdi/Pen.h"

class CDC;
class CTlObj;

class CTlDrawTools
{
public:
    // Flag bits of the drawing calls that change how the tools are chosen.
    static constexpr UINT kSingleColour = 0x40;
    static constexpr UINT kAndMode = 0x100;
    static constexpr UINT kWidenPen = 0x80;

    CTlDrawTools() = default;
    ~CTlDrawTools();
    CTlDrawTools(const CTlDrawTools&) = delete;
    CTlDrawTools& operator=(const CTlDrawTools&) = delete;

    // `patterns` is the pattern switch of the shapes' drawing.
    void Select(CDC* dc, const CTlObj& object, UINT flags, bool patterns);
    void Restore();
    // The colour the last Select chose for fills.
    COLORREF GetFillColour() const { return m_fillColour; }

    // The pen width after the printers' widening (flag 0x80).
    static int WidenedPenWidth(int width);
    // Fine printers take the pattern strip of 16 x 16 cells.
    static bool UsesLargePatterns(CDC* dc);
    // Each of red, green and blue replaced by 255 minus itself.
    static COLORREF Inverted(COLORREF color);

private:
    CDC* m_pDC = nullptr;
    COLORREF m_savedText = 0;
    COLORREF m_savedBack = 0;
    int m_savedRop = 13;
    COLORREF m_fillColour = 0;
    CPen m_pen;
    CBrush m_brush;
    CPen* m_pOldPen = nullptr;
    CGdiObject* m_pOldBrush = nullptr;
    bool m_brushSelected = false;
    bool m_penSelected = false;
};
