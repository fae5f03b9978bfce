/*
 * Implements a check-box cell type whose state is the cell's number. Toggle cycles that number
 * through 0..1, or through 0..2 for three-state boxes, and writes it back through the grid. The
 * click, double-click and space handlers all lead to Toggle. BoxRect places the box the same way
 * for hit tests and for painting, so a press is tested against the spot where the box is drawn.
 * OnDraw and OnPrintDraw both call DrawCellAroundBox, which paints the cell's border, text and
 * background and returns the box; they then draw the frame and mark on top. Toggle does nothing
 * until SetGrid has given the type its grid.
 */
#include "grid/GridCheckBoxType.h"

#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "gdi/SysColors.h"
#include "grid/GridCell.h"
#include "grid/GridCtrl.h"

#include <algorithm>

namespace
{
// Sixteen-byte identifier returned by GetId; AddCellType hands it to the type registry along with
// the type.
const BYTE kCheckBoxId[16] = {0xD0, 0xB8, 0xAA, 0x93, 0x49, 0xF7, 0xD0, 0x11,
                              0x9C, 0x7F, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F};
}

// Check-box cells are not edited in place and do not let their text run on into neighbouring
// cells; both flags are cleared here.
CGridCheckBoxType::CGridCheckBoxType()
{
    m_editAllowed = 0;
    m_textOverlapAllowed = 0;
}

const BYTE* CGridCheckBoxType::GetId() const
{
    return kCheckBoxId;
}

// The box side is 12 units times scale, capped by the cell height less a margin of 3 units above
// and below. At scale 1 in a 16-pixel cell: margin 3, size = min(12, 16-6) = 10, top at +3. In a
// 10-pixel cell the size would be 4, which is not above 5, so an empty rectangle comes back and
// callers neither draw a box nor accept a click.
CRect CGridCheckBoxType::BoxRect(const RECT& rect, int style, int alignment, double scale)
{
    CRect r(rect);
    const int margin = static_cast<int>(3 * scale);
    int size = std::min(static_cast<int>(12 * scale), static_cast<int>(r.Height()) - 2 * margin);
    if (size <= static_cast<int>(5 * scale))
        return CRect();
    int x = r.left + margin;
    int y = r.top + (r.Height() - size) / 2;
    if (style & GCB_ALIGNED)
    {
        // Centre is tested before right, so alignment bits holding both place the box in the
        // centre.
        if (alignment & GALIGN_CENTER)
            x = r.left + (r.Width() - size) / 2;
        else if (alignment & GALIGN_RIGHT)
            x = r.right - margin - size;
        // Bottom wins vertically; any alignment without VCENTER moves the box up to the top
        // margin, so only VCENTER keeps the centred y computed above.
        if (alignment & GALIGN_BOTTOM)
            y = r.bottom - margin - size;
        else if (!(alignment & GALIGN_VCENTER))
            y = r.top + margin;
    }
    return CRect(x, y, x + size, y + size);
}

// Builds a 2x2, 24-bit bitmap and makes a pattern brush from it. Returns true only when both
// creations succeed; on false, callers skip the fill.
bool CGridCheckBoxType::HalftoneBrush(CBrush* brush)
{
    // Button face and highlight pixels in turn, each row starting with the
    // other one.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // Three bytes per pixel, stored blue, green, red; two pixels make a 6-byte row.
    BYTE bits[12];
    for (int i = 0; i < 4; ++i)
    {
        // Pixels 0 and 3 (top-left and bottom-right) take the face colour, and 1 and 2 take the
        // highlight, which gives the checkerboard.
        const COLORREF color = (i == 0 || i == 3) ? face : light;
        bits[3 * i] = GetBValue(color);
        bits[3 * i + 1] = GetGValue(color);
        bits[3 * i + 2] = GetRValue(color);
    }
    CBitmap pattern;
    return pattern.CreateBitmap(2, 2, 1, 24, bits) && brush->CreatePatternBrush(&pattern);
}

bool CGridCheckBoxType::Toggle(int column, long row)
{
    if (!m_grid)
        return false;
    CGridCell cell;
    // The merged cell (defaults, style object, linked cell) decides read-only, style and the
    // current value.
    m_grid->GetCellIndirect(column, row, &cell);
    int style = cell.GetCellTypeEx();
    if (cell.GetReadOnly() || (style & GCB_DISABLED))
        return false;
    // Two-state boxes cycle 0, 1, 0; three-state boxes cycle 0, 1, 2, 0. A stored 2 in a two-state
    // box becomes (2+1)%2 = 1.
    int modulo = (style & GCB_THREESTATE) ? 3 : 2;
    int value = static_cast<int>(cell.GetNumber());
    value = (value + 1) % modulo;
    CGridCell stored;
    // The new number goes into the raw cell from GetCell, not into the merged one, so defaults
    // merged by GetCellIndirect are not written back to the source.
    m_grid->GetCell(column, row, &stored);
    stored.SetNumber(value);
    m_grid->SetCell(column, row, &stored);
    m_grid->RedrawCell(column, row);
    // Listeners receive this type's index, the cell position and the new value.
    Notify(m_index, column, row, 53, value);
    return true;
}

int CGridCheckBoxType::OnClick(int column, long row, int down, RECT* rect, POINT* point)
{
    // Only the press is handled. A release, or a press with no grid, returns 0, meaning not
    // handled.
    if (!down || !m_grid)
        return 0;
    CGridCell cell;
    m_grid->GetCellIndirect(column, row, &cell);
    // Scale 1.0, as OnDraw uses, so the hit test matches the drawn box. An empty box contains no
    // point, so a cell too low for a box never toggles.
    CRect box = BoxRect(*rect, cell.GetCellTypeEx(), cell.GetAlignment(), 1.0);
    if (!box.PtInRect(*point))
        return 0;
    // Returns 1 even when Toggle refuses a read-only or disabled cell, so a press on the box
    // counts as handled either way.
    Toggle(column, row);
    return 1;
}

int CGridCheckBoxType::OnDoubleClick(int column, long row, RECT* rect, POINT* point)
{
    // Handled as a press at the same point: the same box test and the same toggle.
    return OnClick(column, row, 1, rect, point);
}

int CGridCheckBoxType::OnCharacter(int column, long row, int* ch)
{
    // Only the space character toggles; any other character returns 0.
    if (*ch != ' ')
        return 0;
    Toggle(column, row);
    return 1;
}

CRect CGridCheckBoxType::DrawCellAroundBox(CDC* dc, RECT* rect, int column, long row,
                                           CGridCell* cell, int selected, int current, double scale)
{
    CRect inner;
    // DrawBorder yields the rectangle inside the border. Text and fill use that inner rectangle,
    // while the box is placed in the full rect.
    DrawBorder(dc, rect, &inner, cell);
    int style = cell->GetCellTypeEx();
    // Placed in the whole cell, as a click finds it; the rest of the cell
    // is a normal cell, its text after the box.
    CRect box = BoxRect(*rect, style, cell->GetAlignment(), scale);
    CRect textRect = inner;
    // Text starts after the box only when the box is unaligned and so sits at the left margin. An
    // aligned box is drawn over the text, and the text keeps the full inner width.
    if (!box.IsRectEmpty() && !(style & GCB_ALIGNED))
        textRect.left = box.right;
    DrawText(dc, &textRect, 0, column, row, cell, selected, current);
    // The strip left of the text, where the box goes, gets the cell's back colour before the box
    // is drawn over it.
    if (textRect.left != inner.left)
    {
        CRect left(inner.left, inner.top, textRect.left, inner.bottom);
        COLORREF back = cell->GetBackColor();
        dc->FillSolidRect(left, back);
    }
    return box;
}

void CGridCheckBoxType::OnDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell,
                               int selected, int current)
{
    // Printing is sent to OnPrintDraw, which sizes the box with the print scale.
    if (dc->IsPrinting())
    {
        OnPrintDraw(dc, rect, column, row, cell, selected, current);
        return;
    }
    CRect box = DrawCellAroundBox(dc, rect, column, row, cell, selected, current, 1.0);
    if (box.IsRectEmpty())
        return;
    int style = cell->GetCellTypeEx();
    int value = static_cast<int>(cell->GetNumber());
    bool disabled = (style & GCB_DISABLED) != 0;
    COLORREF ink = disabled ? RGB(140, 140, 140) : RGB(0, 0, 0);
    CPen pen(PS_SOLID, 1, ink);
    // The old pen and brush are selected back at the end, before these locals are destroyed.
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush white(RGB(255, 255, 255));
    CBrush* oldBrush = dc->SelectObject(&white);
    // The style bits are checked in the order sunken, flat, round. The first bit that is set
    // decides, and the others are ignored.
    if (style & GCB_SUNKEN)
    {
        dc->Rectangle(box);
        dc->Draw3dRect(box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    else if (style & GCB_FLAT)
    {
        dc->Rectangle(box);
        CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        // A shadow-coloured line runs along box.bottom and box.right. The box pen is then selected
        // again, before the local shadow pen goes out of scope and before the mark is drawn.
        dc->SelectObject(&shadow);
        dc->MoveTo(box.left + 1, box.bottom);
        dc->LineTo(box.right, box.bottom);
        dc->LineTo(box.right, box.top);
        dc->SelectObject(&pen);
    }
    else if (style & GCB_ROUND)
        dc->Ellipse(box);
    else
        dc->Rectangle(box);
    // Any number of 2 or more counts as indeterminate and gets the half-tone fill, inset 2 pixels.
    // Zero and negative numbers leave the box empty.
    if (value >= 2)
    {
        CRect fill = box;
        fill.DeflateRect(2, 2);
        CBrush halftone;
        if (HalftoneBrush(&halftone))
            dc->FillRect(fill, &halftone);
    }
    else if (value == 1)
    {
        // A check mark of two strokes, two pixels thick.
        for (int i = 0; i < 2; ++i)
        {
            // In a 12x12 box at (0,0), the pass i=0 runs from (2,5) to (5,8) to (10,2); the pass
            // i=1 repeats it one pixel lower.
            dc->MoveTo(box.left + 2, box.top + box.Height() / 2 - 1 + i);
            dc->LineTo(box.left + box.Width() / 2 - 1, box.bottom - 4 + i);
            dc->LineTo(box.right - 2, box.top + 2 + i);
        }
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CGridCheckBoxType::OnPrintDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell,
                                    int selected, int current)
{
    // Selection and current-cell state are not passed on to the printed cell.
    CRect box = DrawCellAroundBox(dc, rect, column, row, cell, 0, 0, m_printScale);
    if (box.IsRectEmpty())
        return;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    // The hollow brush leaves the printed box as a frame only.
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(box);
    // Any value of 1 or more, including indeterminate, prints as a cross from corner to corner.
    if (cell->GetNumber() >= 1)
    {
        dc->MoveTo(box.left, box.top);
        dc->LineTo(box.right, box.bottom);
        dc->MoveTo(box.right, box.top);
        dc->LineTo(box.left, box.bottom);
    }
    dc->SelectObject(old);
}

// The incoming size is ignored and overwritten. Aligned boxes sit over the text and ask only 18 by
// 2. Otherwise the width is 18 for the box, plus the text width, plus 6: text 40 wide and 13 high
// asks 64 by 15. Empty text asks for the height of one line of "X".
void CGridCheckBoxType::GetBestSize(CDC* dc, CSize* size, CGridCell* cell)
{
    if (cell->GetCellTypeEx() & GCB_ALIGNED)
    {
        *size = CSize(18, 2);
        return;
    }
    const char* text = cell->GetText();
    if (!text || !*text)
    {
        *size = CSize(18, dc->GetTextExtent("X").cy + 2);
        return;
    }
    CSize extent = dc->GetTextExtent(text);
    *size = CSize(18 + extent.cx + 6, extent.cy + 2);
}
