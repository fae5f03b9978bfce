/*
 * Implements a cell with a push button at its right edge that raises notification 100 when
 * clicked, optionally shown only on the current cell (GELL_CURRENTONLY). A press is remembered by
 * cell and rectangle across mouse-down, moves and mouse-up, and it fires only if the pointer is
 * still over the button on release.
 */
#include "grid/GridEllipsisType.h"

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "gdi/SysColors.h"
#include "grid/GridCell.h"
#include "grid/GridCtrl.h"
#include "grid/GridSystemMetrics.h"

namespace
{
const BYTE kEllipsisId[16] = {0x85, 0x88, 0x85, 0x45, 0xEB, 0xD9, 0xD5, 0x11,
                              0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD};
}

CGridEllipsisType::CGridEllipsisType()
{
    m_textOverlapAllowed = 0;
}

const BYTE* CGridEllipsisType::GetId() const
{
    return kEllipsisId;
}

int CGridEllipsisType::ButtonWidth()
{
    return GridSystemMetrics::VScrollWidth();
}

CRect CGridEllipsisType::ButtonRect(const RECT& rect) const
{
    int width = static_cast<int>(ButtonWidth() * m_printScale);
    return CRect(rect.right - width, rect.top, rect.right, rect.bottom);
}

int CGridEllipsisType::AdjustEditRect(RECT* rect)
{
    // Shrinks the edit by the unscaled button width plus one so the edit leaves the button
    // visible.
    rect->right -= ButtonWidth() + 1;
    return 0;
}

int CGridEllipsisType::OnClick(int column, long row, int down, RECT* rect, POINT* point)
{
    if (!m_grid)
        return 0;
    if (down)
    {
        CGridCell cell;
        m_grid->GetCellIndirect(column, row, &cell);
        bool shown = !(cell.GetCellTypeEx() & GELL_CURRENTONLY) ||
                     (column == m_grid->GetCurrentCol() && row == m_grid->GetCurrentRow());
        // A click on a hidden button, or outside the button, is left to the grid.
        if (!shown || !ButtonRect(*rect).PtInRect(*point))
            return 0;
        m_pressed = m_armed = true;
        m_pressColumn = column;
        m_pressRow = row;
        m_pressRect = *rect;
        m_grid->RedrawCell(column, row);
        return 1;
    }
    if (!m_armed)
        return 0;
    // m_pressed still holds whether the pointer was over the button at the last move, so releasing
    // off the button fires nothing.
    bool inside = m_pressed;
    m_pressed = m_armed = false;
    if (inside)
        Notify(m_index, m_pressColumn, m_pressRow, 100, 0);
    // Redraws the pressed cell, not the one under the release point.
    m_grid->RedrawCell(m_pressColumn, m_pressRow);
    return 1;
}

int CGridEllipsisType::OnMouseMove(int column, long row, POINT* point, UINT flags)
{
    if (!m_armed || !m_grid)
        return 0;
    bool inside = ButtonRect(m_pressRect).PtInRect(*point);
    if (inside != m_pressed)
    {
        m_pressed = inside;
        m_grid->RedrawCell(m_pressColumn, m_pressRow);
    }
    return 1;
}

void CGridEllipsisType::OnDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell,
                               int selected, int current)
{
    bool shown = !(cell->GetCellTypeEx() & GELL_CURRENTONLY) || current;
    CRect inner;
    DrawBorder(dc, rect, &inner, cell);
    CRect text = inner;
    CRect button = ButtonRect(inner);
    // Without the button the text uses the full inner width.
    if (shown)
        text.right = button.left;
    DrawText(dc, &text, 0, column, row, cell, selected, current);
    if (!shown)
        return;
    // The sunken look follows the stored press cell, so only that cell draws pressed.
    bool pressed = m_pressed && column == m_pressColumn && row == m_pressRow;
    dc->FillSolidRect(button, GetSysColor(COLOR_BTNFACE));
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    dc->Draw3dRect(button, pressed ? dark : light, pressed ? light : dark);
    CPen line(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    CPen* old = dc->SelectObject(&line);
    dc->MoveTo(button.left, button.top);
    dc->LineTo(button.left, button.bottom);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    dc->SelectObject(&black);
    int y = button.top + button.Height() * 3 / 4;
    // Three 2-pixel dashes, 3 pixels apart, span 8 pixels starting 4 left of centre, at three
    // quarters of the height.
    int x = button.left + button.Width() / 2 - 4;
    for (int i = 0; i < 3; ++i)
    {
        dc->MoveTo(x + i * 3, y);
        dc->LineTo(x + i * 3 + 2, y);
    }
    dc->SelectObject(old);
}

void CGridEllipsisType::GetBestSize(CDC* dc, CSize* size, CGridCell* cell)
{
    CGridCellType::GetBestSize(dc, size, cell);
    // The button width is added only when the button is always shown; a current-only button does
    // not count.
    if (!(cell->GetCellTypeEx() & GELL_CURRENTONLY))
        size->cx += ButtonWidth();
}
