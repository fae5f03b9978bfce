/*
 * Implements a drop-down cell: a button at the cell's right edge, mouse and key handling that
 * press it and open a list of choices taken from the label's lines, and the write-back when the
 * window layer reports the choice. m_column and m_row hold the cell whose list is open (-1 none,
 * -2 just cancelled), while m_pressed and m_holding track a button press from mouse-down to
 * mouse-up. OpenList asks notification 100 before showing the list; ListClosed sends 102 and 101,
 * writes the text if 101 allows, then sends 103.
 */
#include "grid/GridDropListType.h"

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "gdi/SysColors.h"
#include "grid/GridCell.h"
#include "grid/GridCtrl.h"
#include "grid/GridSystemMetrics.h"

#include <algorithm>
#include <cstdlib>

CGridDropListType::CGridDropListType() = default;

std::vector<CString> CGridDropListType::SplitChoices(const char* label)
{
    std::vector<CString> choices;
    if (!label)
        return choices;
    CString current;
    for (const char* p = label; *p; ++p)
    {
        // Each newline ends a choice, so empty lines inside the label stay as empty choices while
        // a trailing newline adds nothing: "a\n\nb\n" gives "a", "", "b".
        if (*p == '\n')
        {
            choices.push_back(current);
            current.Empty();
        }
        else
            current += *p;
    }
    if (!current.IsEmpty())
        choices.push_back(current);
    return choices;
}

CRect CGridDropListType::ListRect(const RECT& cell, int choices, int lineHeight, const RECT& area)
{
    // At most 15 lines are shown: 20 choices at 16 pixels give 15*16+6 = 246 pixels of height
    // before clipping to the area.
    int lines = std::min(choices, 15);
    CRect r(cell.left + 10, cell.bottom, cell.right + 10, cell.bottom + lines * lineHeight + 6);
    r.left = std::max(r.left, static_cast<LONG>(area.left));
    r.right = std::min(r.right, static_cast<LONG>(area.right));
    r.bottom = std::min(r.bottom, static_cast<LONG>(area.bottom));
    return r;
}

int CGridDropListType::LineHeight(const CFont* font, int systemPoints, int pixelsPerInch)
{
    LOGFONT lf{};
    // lfHeight may be negative, hence the absolute value.
    if (font && font->GetLogFont(&lf) && lf.lfHeight != 0)
        return std::abs(static_cast<int>(lf.lfHeight));
    // Rounds points to the nearest pixel: 10 points at 96 pixels per inch give (960+36)/72 = 13;
    // the result is at least 1.
    return std::max(1, (systemPoints * pixelsPerInch + 36) / 72);
}

int CGridDropListType::ButtonWidth()
{
    return GridSystemMetrics::VScrollWidth();
}

CRect CGridDropListType::ButtonRect(const RECT& rect) const
{
    int width = static_cast<int>(ButtonWidth() * m_printScale);
    return CRect(rect.right - width, rect.top, rect.right, rect.bottom);
}

bool CGridDropListType::OpenList(int column, long row)
{
    if (!m_grid)
        return false;
    CGridCell cell;
    m_grid->GetCellIndirect(column, row, &cell);
    if (cell.GetReadOnly())
        return false;
    std::vector<CString> choices = SplitChoices(cell.GetLabelText());
    // A handler returning 0 vetoes the list; it receives the choices by address.
    if (Notify(m_index, column, row, 100, reinterpret_cast<long>(&choices)) == 0)
        return false;
    m_pressed = false;
    m_column = column;
    m_row = row;
    CRect rect;
    m_grid->GetCellRect(column, row, &rect);
    if (CGridWindows* windows = m_grid->GetWindows())
    {
        CFont* font = cell.GetFont() ? cell.GetFont() : m_grid->GetDefFont();
        windows->OpenDropList(m_index, rect, choices, font);
    }
    m_grid->RedrawCell(column, row);
    return true;
}

void CGridDropListType::ListClosed(int index, const CString& text)
{
    int column = m_column;
    long row = m_row;
    // A negative m_column means no list is open from OpenList, so the report is ignored.
    if (column < 0 || !m_grid)
        return;
    if (index >= 0)
    {
        CGridCell cell;
        m_grid->GetCellIndirect(column, row, &cell);
        if (!cell.GetReadOnly())
        {
            Notify(m_index, column, row, 102, index);
            if (Notify(m_index, column, row, 101, reinterpret_cast<long>(text.GetString())) != 0)
            {
                CGridCell stored;
                m_grid->GetCell(column, row, &stored);
                stored.SetText(text);
                m_grid->SetCell(column, row, &stored);
                Notify(m_index, column, row, 103, 0);
            }
        }
        // Cleared before the redraw so the cell is drawn with its list closed.
        m_column = -1;
        m_row = -1;
        m_grid->RedrawCell(column, row);
        return;
    }
    // Closed without a choice: the area is drawn again at once.
    m_column = -2;
    m_row = -2;
    if (CGridWindows* windows = m_grid->GetWindows())
    {
        windows->Invalidate(GRID_SECTION_AREA);
        windows->UpdateNow();
    }
}

int CGridDropListType::OnClick(int column, long row, int down, RECT* rect, POINT* point)
{
    if (!m_grid)
        return 0;
    if (!down)
    {
        // A release only matters when this type saw the matching press.
        if (!m_holding)
            return 0;
        m_holding = false;
        if (m_pressed)
        {
            m_pressed = false;
            m_grid->RedrawCell(column, row);
        }
        return 1;
    }
    // Shift or Ctrl clicks in a multi-select sheet are left to the grid's selection handling.
    if (m_grid->GetSheet()->m_multiSelect &&
        (m_grid->IsKeyDown(GRID_VK_SHIFT) || m_grid->IsKeyDown(GRID_VK_CONTROL)))
        return 0;
    if (!ButtonRect(*rect).PtInRect(*point))
        return 0;
    // A second press on the button of the cell whose list is open closes the list instead of
    // reopening it.
    if (m_column == column && m_row == row)
    {
        if (CGridWindows* windows = m_grid->GetWindows())
            windows->CloseDropList();
        return 1;
    }
    m_pressed = true;
    m_holding = true;
    m_pressRect = *rect;
    m_grid->RedrawCell(column, row);
    OpenList(column, row);
    return 1;
}

int CGridDropListType::OnDoubleClick(int column, long row, RECT* rect, POINT* point)
{
    return OnClick(column, row, 1, rect, point);
}

int CGridDropListType::OnKeyDown(int column, long row, int* key)
{
    if (*key == GRID_VK_RETURN ||
        (*key == GRID_VK_DOWN && m_grid && m_grid->IsKeyDown(GRID_VK_CONTROL)))
    {
        OpenList(column, row);
        // Down is consumed so the grid does not also move the current cell; Enter is left as it
        // is.
        if (*key == GRID_VK_DOWN)
            *key = 0;
        return 1;
    }
    return 0;
}

int CGridDropListType::OnCharacter(int column, long row, int* ch)
{
    return *ch == 13 || *ch == 40 ? 1 : 0;
}

int CGridDropListType::OnMouseMove(int column, long row, POINT* point, UINT flags)
{
    if (!m_holding || !m_grid)
        return 0;
    // Tracks whether the pointer is over the pressed button, redrawing only on a change, so
    // dragging off the button shows it raised.
    bool inside = ButtonRect(m_pressRect).PtInRect(*point);
    if (inside != m_pressed)
    {
        m_pressed = inside;
        m_grid->RedrawCell(column, row);
    }
    return 1;
}

void CGridDropListType::OnLoseCurrent(int column, long row, CGridCell* cell)
{
    // Only a list opened on a cell (m_column >= 0) is closed; a cancelled one (-2) is just reset
    // to -1.
    bool open = m_column >= 0;
    m_column = -1;
    m_row = -1;
    if (open && m_grid && m_grid->GetWindows())
        m_grid->GetWindows()->CloseDropList();
}

void CGridDropListType::OnDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell,
                               int selected, int current)
{
    bool printing = dc->IsPrinting();
    // With bit 0x200 in the type style, only the current cell shows the button; other cells draw
    // as plain cells.
    if ((cell->GetCellTypeEx() & 0x200) && !current)
    {
        CGridCellType::OnDraw(dc, rect, column, row, cell, selected, current);
        return;
    }
    CRect inner;
    DrawBorder(dc, rect, &inner, cell);
    DrawBackground(dc, &inner, cell->GetBackColor(), column, row, cell, selected, current);
    CRect button = ButtonRect(inner);
    CRect text = inner;
    text.right = button.left - 1;
    DrawText(dc, &text, 0, column, row, cell, selected, current);
    // A press is drawn only on the current cell, since m_pressed is not tied to a cell.
    bool pressed = m_pressed && current;
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    dc->FillSolidRect(button, face);
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    dc->Draw3dRect(button, pressed ? dark : light, pressed ? light : dark);
    // Paints over the 3-D frame's left edge with the face colour.
    CPen faceLine(PS_SOLID, 1, face);
    CPen* old = dc->SelectObject(&faceLine);
    dc->MoveTo(button.left, button.top);
    dc->LineTo(button.left, button.bottom);
    int cx = button.left + button.Width() / 2;
    int cy = button.top + button.Height() / 2 - 1;
    if (printing)
    {
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush fill(RGB(0, 0, 0));
        dc->SelectObject(&black);
        CBrush* oldBrush = dc->SelectObject(&fill);
        // The printed arrow is a filled triangle scaled with the print, with a half-width of at
        // least 2.
        int half = std::max(2, static_cast<int>(3 * m_printScale));
        POINT points[3] = {{cx - half, cy - half / 2}, {cx + half, cy - half / 2}, {cx, cy + half}};
        dc->Polygon(points, 3);
        dc->MoveTo(button.left, button.top);
        dc->LineTo(button.right, button.top);
        dc->SelectObject(oldBrush);
    }
    else
    {
        bool readOnly = cell->GetReadOnly() != 0;
        auto arrow = [&](COLORREF color, int dx, int dy)
        {
            CPen pen(PS_SOLID, 1, color);
            dc->SelectObject(&pen);
            // Three rows of 5, 3 and 1 pixels form the down arrow.
            for (int i = 0; i < 3; ++i)
            {
                int half = 2 - i;
                dc->MoveTo(cx - half + dx, cy + i + dy);
                dc->LineTo(cx + half + 1 + dx, cy + i + dy);
            }
            dc->SelectObject(&faceLine);
        };
        if (readOnly)
        {
            // Read-only cells get an embossed arrow: white shifted one pixel down-right, under a
            // grey one.
            arrow(RGB(255, 255, 255), 1, 1);
            arrow(RGB(0x80, 0x80, 0x80), 0, 0);
        }
        else
            arrow(RGB(0, 0, 0), 0, 0);
    }
    dc->SelectObject(old);
}
