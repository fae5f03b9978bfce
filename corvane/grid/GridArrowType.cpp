/*
 * Draws a grid cell as a small filled triangle in the cell's text colour, pointing the way the
 * cell's extended type chooses, and gives such cells their width. OnDraw paints border, background
 * and arrow on screen and hands a printing context to OnPrintDraw, which draws border and arrow
 * only, scaled by the print scale; both end in DrawArrow.
 */
#include "grid/GridArrowType.h"

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "grid/GridCell.h"

#include <algorithm>

namespace
{
const BYTE kArrowId[16] = {0x93, 0x25, 0xC1, 0xF5, 0x30, 0xD9, 0xD5, 0x11,
                           0x9B, 0x36, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD};
}

CGridArrowType::CGridArrowType()
{
    m_editAllowed = 0;
}

const BYTE* CGridArrowType::GetId() const
{
    return kArrowId;
}

void CGridArrowType::DrawArrow(CDC* dc, const RECT& rect, CGridCell* cell, double scale)
{
    CRect r(rect);
    int style = cell->GetCellTypeEx();
    // Half the arrow's long side, never under 2: at scale 1.0 it is 4, so a right arrow spans
    // cx-2..cx+2 across and cy-4..cy+4 down.
    int half = std::max(2, static_cast<int>(4 * scale));
    int cx = r.left + r.Width() / 2;
    int cy = r.top + r.Height() / 2;
    POINT points[3];
    // Each style is matched exactly, so an extended type of 0, or any other value such as 0x60,
    // draws the right arrow.
    if (style == 0x20) // left
    {
        points[0] = {cx + half / 2, cy - half};
        points[1] = {cx + half / 2, cy + half};
        points[2] = {cx - half / 2, cy};
    }
    else if (style == 0x40) // down
    {
        points[0] = {cx - half, cy - half / 2};
        points[1] = {cx + half, cy - half / 2};
        points[2] = {cx, cy + half / 2};
    }
    else if (style == 0x80) // up
    {
        points[0] = {cx - half, cy + half / 2};
        points[1] = {cx + half, cy + half / 2};
        points[2] = {cx, cy - half / 2};
    }
    else // right
    {
        points[0] = {cx - half / 2, cy - half};
        points[1] = {cx - half / 2, cy + half};
        points[2] = {cx + half / 2, cy};
    }
    COLORREF color = cell->GetTextColor();
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Polygon(points, 3);
    // The old brush and pen are selected back before the local pen and brush are destroyed at the
    // end of the scope.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CGridArrowType::OnDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell,
                            int selected, int current)
{
    if (dc->IsPrinting())
    {
        OnPrintDraw(dc, rect, column, row, cell, selected, current);
        return;
    }
    CRect inner;
    DrawBorder(dc, rect, &inner, cell);
    DrawBackground(dc, &inner, cell->GetBackColor(), column, row, cell, selected, current);
    DrawArrow(dc, inner, cell, 1.0);
}

void CGridArrowType::OnPrintDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell,
                                 int selected, int current)
{
    CRect inner;
    DrawBorder(dc, rect, &inner, cell);
    DrawArrow(dc, inner, cell, m_printScale);
}

void CGridArrowType::GetBestSize(CDC* dc, CSize* size, CGridCell* cell)
{
    int style = cell->GetCellTypeEx();
    // Only the width is set and the height keeps what the caller passed; up and down arrows take
    // 14, the others 10.
    size->cx = (style == 64 || style == 128) ? 14 : 10;
}
