#include "grid/GridCtrl.h"

#include "grid/GridLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
int KeySelectFlags(int keyFlags)
{
    return keyFlags & (GRID_MK_SHIFT | GRID_MK_CONTROL);
}
} // namespace

int CGridCtrl::HitSection(int section, const CPoint& point, int* column, long* row, CRect* rect)
{
    *column = -1;
    *row = -1;
    switch (section)
    {
    case GRID_SECTION_AREA:
        return GetCellFromPoint(point.x, point.y, column, row, rect);
    case GRID_SECTION_TOPHEADING:
    {
        int headingRow = -1;
        int hit = GetTopHeadingCellFromPoint(point.x, point.y, column, &headingRow, rect);
        *row = headingRow;
        return hit;
    }
    case GRID_SECTION_SIDEHEADING:
        return GetSideHeadingCellFromPoint(point.x, point.y, column, row, rect);
    case GRID_SECTION_CORNER:
        // The corner is the one heading cell (-1, -1).
        return 0;
    case GRID_SECTION_HSCROLL:
    case GRID_SECTION_VSCROLL:
        *column = m_sheet->m_currentCol;
        *row = m_sheet->m_currentRow;
        return 0;
    default:
        return 1;
    }
}

int CGridCtrl::HelpContextAt(int section, const CPoint& point, bool fromKey)
{
    int column;
    long row;
    if (fromKey && section == GRID_SECTION_AREA)
    {
        column = m_sheet->m_currentCol;
        row = m_sheet->m_currentRow;
    }
    else
        HitSection(section, point, &column, &row, nullptr);
    return GetHelpContext(column, row, section);
}

int CGridCtrl::CellTypeMouse(int section, const CPoint& point, CellMouse kind, int down,
                             int* column, long* row, CRect* rect)
{
    if (HitSection(section, point, column, row, rect) != 0)
        return 0;
    GetCellIndirect(*column, *row, &m_scratch);
    CGridCellType* type = CellTypeOf(&m_scratch);
    CPoint p = point;
    switch (kind)
    {
    case CellMouse::Click:
        return type->OnClick(*column, *row, down, rect, &p);
    case CellMouse::RightClick:
        return type->OnRightClick(*column, *row, down, rect, &p);
    case CellMouse::DoubleClick:
        return type->OnDoubleClick(*column, *row, rect, &p);
    }
    return 0;
}

void CGridCtrl::HeadingMouse(int section, const CPoint& point, const CPoint& screenPoint,
                             CellMouse kind, int down)
{
    int column;
    long row;
    CRect rect;
    CPoint p = point;
    int handled = CellTypeMouse(section, point, kind, down, &column, &row, &rect);
    bool top = section == GRID_SECTION_TOPHEADING;
    switch (kind)
    {
    case CellMouse::Click:
        top ? OnTopHeadingClick(column, static_cast<int>(row), down, &rect, &p, handled)
            : OnSideHeadingClick(column, row, down, &rect, &p, handled);
        break;
    case CellMouse::RightClick:
        top ? OnTopHeadingRightClick(column, static_cast<int>(row), down, &rect, &p, handled)
            : OnSideHeadingRightClick(column, row, down, &rect, &p, handled);
        if (down && m_sheet->m_popupMenu)
            ShowPopupMenu(column, row, screenPoint, section);
        break;
    case CellMouse::DoubleClick:
        top ? OnTopHeadingDoubleClick(column, static_cast<int>(row), &rect, &p, handled)
            : OnSideHeadingDoubleClick(column, row, &rect, &p, handled);
        break;
    }
}

// The cell area ---------------------------------------------------------------

void CGridCtrl::AreaLButtonDown(const CPoint& point, int keyFlags)
{
    if (m_editing)
        return;
    CGridSheet& s = *m_sheet;
    s.m_selectMode = 1;
    s.m_selectKeyFlags = KeySelectFlags(keyFlags);
    int column;
    long row;
    CRect rect;
    CPoint p = point;
    m_typeTookClick = false;
    if (GetCellFromPoint(point.x, point.y, &column, &row, &rect) == 0)
    {
        // A click on the cell that already is current starts a selection
        // there all the same.
        if (s.m_multiSelect && column == s.m_targetCol && row == s.m_targetRow)
            s.m_selection->Select(column, row, s.m_selectKeyFlags);
        GotoCell(column, row);
        GetCellIndirect(column, row, &m_scratch);
        m_typeTookClick = CellTypeOf(&m_scratch)->OnClick(column, row, 1, &rect, &p) != 0;
    }
    OnCellClick(column, row, 1, &rect, &p, m_typeTookClick);
    s.m_selectMode = 0;
    m_areaButtonDown = true;
}

void CGridCtrl::AreaLButtonUp(const CPoint& point, int keyFlags)
{
    if (!m_areaButtonDown)
        return;
    int column;
    long row;
    CRect rect;
    CPoint p = point;
    int handled = 0;
    if (m_typeTookClick)
    {
        column = m_sheet->m_currentCol;
        row = m_sheet->m_currentRow;
        GetCellRect(column, row, &rect);
        GetCellIndirect(column, row, &m_scratch);
        handled = CellTypeOf(&m_scratch)->OnClick(column, row, 0, &rect, &p);
    }
    else
        handled =
            CellTypeMouse(GRID_SECTION_AREA, point, CellMouse::Click, 0, &column, &row, &rect);
    OnCellClick(column, row, 0, &rect, &p, handled);
    const bool typeTookClick = m_typeTookClick;
    m_typeTookClick = false;
    m_areaButtonDown = false;
    if (m_sheet->m_editOnClick && !typeTookClick && !handled && !m_editing &&
        column == m_sheet->m_currentCol && row == m_sheet->m_currentRow && column >= 0 && row >= 0)
        StartEdit();
}

void CGridCtrl::AreaLButtonDblClk(const CPoint& point, int keyFlags)
{
    int column;
    long row;
    CRect rect;
    CPoint p = point;
    int handled =
        CellTypeMouse(GRID_SECTION_AREA, point, CellMouse::DoubleClick, 0, &column, &row, &rect);
    OnCellDoubleClick(column, row, &rect, &p, handled);
}

void CGridCtrl::AreaRButtonDown(const CPoint& point, const CPoint& screenPoint, int keyFlags)
{
    if (m_editing)
        return;
    CGridSheet& s = *m_sheet;
    s.m_selectMode = 2;
    s.m_selectKeyFlags = KeySelectFlags(keyFlags);
    int column;
    long row;
    CRect rect;
    CPoint p = point;
    int handled = 0;
    if (GetCellFromPoint(point.x, point.y, &column, &row, &rect) == 0)
    {
        GotoCell(column, row);
        GetCellIndirect(column, row, &m_scratch);
        handled = CellTypeOf(&m_scratch)->OnRightClick(column, row, 1, &rect, &p);
    }
    OnCellRightClick(column, row, 1, &rect, &p, handled);
    s.m_selectMode = 0;
    if (s.m_popupMenu)
        ShowPopupMenu(column, row, screenPoint, GRID_SECTION_AREA);
}

void CGridCtrl::AreaRButtonUp(const CPoint& point, int keyFlags)
{
    int column;
    long row;
    CRect rect;
    CPoint p = point;
    int handled =
        CellTypeMouse(GRID_SECTION_AREA, point, CellMouse::RightClick, 0, &column, &row, &rect);
    OnCellRightClick(column, row, 0, &rect, &p, handled);
}

int CGridCtrl::AreaMouseMove(const CPoint& point, int keyFlags)
{
    if (m_editing)
        return 0;
    CGridSheet& s = *m_sheet;
    CPoint p = point;
    if (m_typeTookClick)
    {
        int column = s.m_currentCol;
        long row = s.m_currentRow;
        GetCellIndirect(column, row, &m_scratch);
        int handled = CellTypeOf(&m_scratch)->OnMouseMove(column, row, &p, keyFlags);
        OnCellMouseMove(column, row, &p, keyFlags, handled);
        return 0;
    }
    int column;
    long row;
    CRect rect;
    int handled = 0;
    bool inside = GetCellFromPoint(point.x, point.y, &column, &row, &rect) == 0;
    if (inside)
    {
        GetCellIndirect(column, row, &m_scratch);
        handled = CellTypeOf(&m_scratch)->OnMouseMove(column, row, &p, keyFlags);
    }
    OnCellMouseMove(column, row, &p, keyFlags, handled);
    if (!(keyFlags & GRID_MK_LBUTTON) || !m_areaButtonDown)
        return 0;
    s.m_selectMode = 3;
    // Outside the area the current cell follows to the nearest visible one,
    // from where the auto-scroll goes on.
    CPoint clamped(std::clamp(static_cast<int>(point.x), 0, std::max(0, s.m_areaWidth - 1)),
                   std::clamp(static_cast<int>(point.y), 0, std::max(0, s.m_areaHeight - 1)));
    const bool backColumns = StepsBackIntoLocked(true, clamped);
    const bool backRows = StepsBackIntoLocked(false, clamped);
    if (GetCellFromPoint(clamped.x, clamped.y, &column, &row, &rect) == 0)
    {
        if (backColumns || backRows)
        {
            GotoCol(backColumns ? s.m_targetCol - 1 : column);
            GotoRow(backRows ? s.m_targetRow - 1 : row);
        }
        else
            GotoCell(column, row);
    }
    s.m_selectMode = 0;
    bool outside =
        point.x < 0 || point.y < 0 || point.x >= s.m_areaWidth || point.y >= s.m_areaHeight;
    return (outside || backColumns || backRows) && s.m_autoScroll ? 1 : 0;
}

bool CGridCtrl::StepsBackIntoLocked(bool columns, const CPoint& point) const
{
    // The locked columns (rows) stand before the scrolled ones: a drag
    // that reaches them from a scrolled cell goes back one cell at a time,
    // bringing in the cells between.
    const CGridSheet& s = *m_sheet;
    if (columns)
        return s.m_lockCols > 0 && point.x < s.m_lockColWidth && s.m_targetCol >= s.m_lockCols;
    return s.m_lockRows > 0 && point.y < s.m_lockRowHeight && s.m_targetRow >= s.m_lockRows;
}

bool CGridCtrl::AreaAutoScroll(const CPoint& point)
{
    CGridSheet& s = *m_sheet;
    if (!m_areaButtonDown)
        return false;
    int stepColumns = 0;
    int stepRows = 0;
    auto amount = [&](int distance, int unit)
    {
        if (s.m_autoScrollExponent <= 0)
            return 1;
        return static_cast<int>(
            std::pow(1.0 + distance / std::max(1, unit), s.m_autoScrollExponent));
    };
    if (point.x < 0)
        stepColumns = -amount(-point.x, s.m_defColWidth);
    else if (point.x >= s.m_areaWidth)
        stepColumns = amount(point.x - s.m_areaWidth, s.m_defColWidth);
    else if (StepsBackIntoLocked(true, point))
        stepColumns = -1;
    if (point.y < 0)
        stepRows = -amount(-point.y, s.m_defRowHeight);
    else if (point.y >= s.m_areaHeight)
        stepRows = amount(point.y - s.m_areaHeight, s.m_defRowHeight);
    else if (StepsBackIntoLocked(false, point))
        stepRows = -1;
    if (!stepColumns && !stepRows)
        return false;
    int oldColumn = s.m_targetCol;
    long oldRow = s.m_targetRow;
    s.m_selectMode = 3;
    if (stepColumns)
        GotoCol(std::clamp(s.m_targetCol + stepColumns, 0, std::max(0, s.m_numberCols - 1)));
    if (stepRows)
        GotoRow(std::clamp(s.m_targetRow + stepRows, 0L, std::max(0L, s.m_numberRows - 1)));
    s.m_selectMode = 0;
    return s.m_targetCol != oldColumn || s.m_targetRow != oldRow;
}

void CGridCtrl::AreaKeyDown(int key, int keyFlags, int repeat)
{
    CGridSheet& s = *m_sheet;
    s.m_selectMode = 0;
    s.m_selectKeyFlags = KeySelectFlags(keyFlags);
    int step = 1;
    if (s.m_keyAccelDivisor >= 1)
    {
        // The counter counts this key-down too: with divisor 2 a held key
        // moves 1, 2, 2, 9, 9, 28, ... cells.
        // A key held for minutes would overflow the cube; the step stops
        // growing long before that, far past any sheet's size.
        constexpr int kLongestRepeat = 1 << 20;
        constexpr long kLargestQuotient = 1000;
        m_keyRepeat = std::min(m_keyRepeat + 1, kLongestRepeat);
        const long quotient = std::min<long>(m_keyRepeat / s.m_keyAccelDivisor, kLargestQuotient);
        step = static_cast<int>(quotient * quotient * quotient + 1);
    }
    int column = s.m_currentCol;
    long row = s.m_currentRow;
    int handled = 0;
    if (column >= 0 && row >= 0)
    {
        GetCellIndirect(column, row, &m_scratch);
        handled = CellTypeOf(&m_scratch)->OnKeyDown(column, row, &key);
    }
    OnGridKeyDown(&key, handled);
    bool ctrl = (keyFlags & GRID_MK_CONTROL) != 0;
    auto joinAware = [&]
    {
        int c = s.m_currentCol;
        long r = s.m_currentRow;
        if (s.m_joins && c >= 0 && r >= 0 && GetJoinStartCell(&c, &r) == 0 &&
            (c != s.m_currentCol || r != s.m_currentRow))
            GotoCell(c, r);
    };
    auto joinRest = [&](bool columns)
    {
        int c = s.m_targetCol;
        long r = s.m_targetRow;
        int ec;
        long er;
        if (!s.m_joins || c < 0 || r < 0 || GetJoinRange(&c, &r, &ec, &er) != 0)
            return 0;
        return columns ? ec - s.m_targetCol : static_cast<int>(er - s.m_targetRow);
    };
    switch (key)
    {
    case GRID_VK_PRIOR:
        StepCurrentRow(2);
        break;
    case GRID_VK_NEXT:
        StepCurrentRow(3);
        break;
    case GRID_VK_HOME:
        ctrl ? StepCurrentRow(4) : StepCurrentCol(4);
        break;
    case GRID_VK_END:
        ctrl ? StepCurrentRow(5) : StepCurrentCol(5);
        break;
    case GRID_VK_LEFT:
        GotoCol(std::max(0, s.m_targetCol - step));
        joinAware();
        break;
    case GRID_VK_UP:
        GotoRow(std::max(0L, s.m_targetRow - step));
        joinAware();
        break;
    case GRID_VK_RIGHT:
        GotoCol(s.m_targetCol + step + joinRest(true));
        joinAware();
        break;
    case GRID_VK_DOWN:
        GotoRow(s.m_targetRow + step + joinRest(false));
        joinAware();
        break;
    default:
        break;
    }
}

void CGridCtrl::AreaKeyUp(int key, int keyFlags)
{
    m_keyRepeat = 0;
    int column = m_sheet->m_currentCol;
    long row = m_sheet->m_currentRow;
    int handled = 0;
    if (column >= 0 && row >= 0)
    {
        GetCellIndirect(column, row, &m_scratch);
        handled = CellTypeOf(&m_scratch)->OnKeyUp(column, row, &key);
    }
    OnGridKeyUp(&key, handled);
}

void CGridCtrl::AreaChar(int ch, int keyFlags)
{
    int column = m_sheet->m_currentCol;
    long row = m_sheet->m_currentRow;
    int handled = 0;
    if (column >= 0 && row >= 0)
    {
        GetCellIndirect(column, row, &m_scratch);
        handled = CellTypeOf(&m_scratch)->OnCharacter(column, row, &ch);
    }
    OnGridChar(&ch, handled);
}

void CGridCtrl::AreaMouseWheel(int delta)
{
    m_sheet->m_selectMode = 4;
    int notches = delta / 120;
    if (notches != 0)
        SetTopRow(m_sheet->m_topRow - 3L * notches);
    m_sheet->m_selectMode = 0;
    if (m_windows)
        m_windows->Invalidate(GRID_SECTION_SIDEHEADING);
}

void CGridCtrl::AreaFocusChanged(bool gained)
{
    if (gained)
        OnFocusGained(GRID_SECTION_AREA);
    else
        OnFocusLost(GRID_SECTION_AREA, nullptr);
    if (m_sheet->m_highlightRow)
        RedrawRow(m_sheet->m_currentRow);
    else
        RedrawCell(m_sheet->m_currentCol, m_sheet->m_currentRow);
}

// The headings ---------------------------------------------------------------

bool CGridCtrl::HeadingSizeHover(SizingState& state, bool top, const CPoint& point)
{
    CGridSheet& s = *m_sheet;
    state.armed = false;
    state.kind = 0;
    // Borders along the scrolling direction: column right edges (top) or
    // row bottoms (side).
    int position = top ? point.x : point.y;
    int edge = 0;
    if (top)
    {
        for (int c = 0; c < s.m_numberCols; ++c)
        {
            if (c == s.m_lockCols && c < s.m_leftCol)
                c = s.m_leftCol;
            if (c >= s.m_numberCols)
                break;
            edge += GetColWidth(c);
            if (std::abs(position - edge) <= 3)
            {
                int sized = c;
                if (c + 1 < s.m_numberCols && GetColWidth(c + 1) == 0)
                    sized = c + 1;
                if (!CanResizeColumn(sized))
                    return false;
                state = SizingState{1, sized, GetColWidth(sized), position, 0, true, false, 0};
                return true;
            }
            if (edge > s.m_areaWidth)
                break;
        }
        int y = 0;
        int count = GetTopHeadingRows();
        for (int i = count - 1; i >= 0; --i)
        {
            y += s.m_topHeadingHeights[static_cast<std::size_t>(i)];
            if (std::abs(point.y - y) <= 3)
            {
                if (!CanResizeTopHeading())
                    return false;
                state = SizingState{2,
                                    i,
                                    s.m_topHeadingHeights[static_cast<std::size_t>(i)],
                                    point.y,
                                    s.m_topHeadingHeight,
                                    true,
                                    false,
                                    0};
                return true;
            }
        }
        return false;
    }
    for (long r = 0; r < s.m_numberRows; ++r)
    {
        if (r == s.m_lockRows && r < s.m_topRow)
            r = s.m_topRow;
        if (r >= s.m_numberRows)
            break;
        edge += s.RowHeight(r);
        if (std::abs(position - edge) <= 3)
        {
            long sized = r;
            if (r + 1 < s.m_numberRows && s.RowHeight(r + 1) == 0)
                sized = r + 1;
            if (!CanResizeRow(sized))
                return false;
            long rows = s.m_defRowHeight > 0 ? position / s.m_defRowHeight : 0;
            state = SizingState{
                3, static_cast<int>(sized), s.RowHeight(sized), position, 0, true, false, rows};
            return true;
        }
        if (edge > s.m_areaHeight)
            break;
    }
    int x = 0;
    int count = GetSideHeadingCols();
    for (int i = count - 1; i >= 0; --i)
    {
        x += s.m_sideHeadingWidths[static_cast<std::size_t>(i)];
        if (std::abs(point.x - x) <= 3)
        {
            if (!CanResizeSideHeading())
                return false;
            state = SizingState{4,
                                i,
                                s.m_sideHeadingWidths[static_cast<std::size_t>(i)],
                                point.x,
                                s.m_sideHeadingWidth,
                                true,
                                false,
                                0};
            return true;
        }
    }
    return false;
}

void CGridCtrl::StoreRowHeight(long row, int height)
{
    CGridSheet& s = *m_sheet;
    height = std::max(0, height);
    if (s.m_uniformRowHeight)
        s.m_defRowHeight = height;
    else
        s.m_rowHeights[static_cast<std::size_t>(row)] = height;
    ComputeLockWidths();
    ComputeMaxTopRow();
}

void CGridCtrl::ShowSizing(bool column, int edge)
{
    if (!m_windows)
        return;
    if (m_sheet->m_mouseSizing != 1)
    {
        // Live sizing: the whole grid follows each step.
        m_windows->Invalidate(0);
        return;
    }
    // With a tracking line only the heading follows; the area keeps its
    // cells until the button is released and shows the line where the
    // border will be.
    m_windows->Invalidate(column ? GRID_SECTION_TOPHEADING : GRID_SECTION_SIDEHEADING);
    int& line = column ? m_sizeLineX : m_sizeLineY;
    const CRect& area = m_sheet->m_rects[0];
    auto strip = [&](int at)
    {
        return column ? CRect(at - 1, 0, at + 1, area.Height())
                      : CRect(0, at - 1, area.Width(), at + 1);
    };
    if (line >= 0)
        m_windows->RefreshAreaPixels(strip(line));
    line = edge;
    m_windows->RefreshAreaPixels(strip(line));
}

void CGridCtrl::SetHeadingTotal(bool top, int total)
{
    total = std::max(0, total);
    if (top)
    {
        int sum = 0;
        for (int h : m_sheet->m_topHeadingHeights)
            sum += h;
        m_sheet->m_topHeadingHeight = total;
        (void)sum;
    }
    else
        m_sheet->m_sideHeadingWidth = total;
    Layout();
}

namespace
{
int CursorOf(int kind)
{
    return kind == 1 || kind == 4 ? 1 : (kind == 2 || kind == 3 ? 2 : 0);
}
} // namespace

int CGridCtrl::TopHeadingMouseMove(const CPoint& point, int keyFlags)
{
    CGridSheet& s = *m_sheet;
    SizingState& state = m_topSizing;
    if (state.dragging)
    {
        int delta = point.x - state.startPos;
        if (state.kind == 1)
        {
            int width = std::max(0, state.startSize + delta);
            CallOnAllVisibleCellTypes(state.index, 0, &width, true);
            OnColumnResizing(state.index, &width);
            width = std::max(0, width);
            s.m_colInfo[static_cast<std::size_t>(state.index)].width = width;
            ComputeLockWidths();
            ComputeMaxLeftCol();
            ShowSizing(true, CGridLayout(s).ColumnLeft(state.index) + width);
        }
        else if (state.kind == 2)
        {
            int height = std::max(0, state.startSize + point.y - state.startPos);
            if (OnTopHeadingResizing(&height) == 1)
            {
                s.m_topHeadingHeights[static_cast<std::size_t>(state.index)] = height;
                int total = 0;
                for (int h : s.m_topHeadingHeights)
                    total += h;
                SetHeadingTotal(true, total);
            }
        }
        return CursorOf(state.kind);
    }
    if (m_moveColumn >= 0)
    {
        int column;
        int headingRow;
        CRect rect;
        if (point.x < 0 || point.x >= s.m_areaWidth)
        {
            // Off the area the view scrolls (the window's timer) and the
            // insertion line goes.
            if (m_moveLineX >= 0 && m_windows)
                m_windows->Invalidate(GRID_SECTION_AREA);
            m_moveLineX = -1;
            return 0;
        }
        if (GetTopHeadingCellFromPoint(
                point.x, std::max(0, std::min(static_cast<int>(point.y), s.m_topHeadingHeight - 1)),
                &column, &headingRow, &rect) == 0)
        {
            m_moveTarget = column;
            int edge = rect.left;
            if (point.x > (rect.left + rect.right) / 2)
            {
                m_moveTarget = std::min(column + 1, s.m_numberCols);
                edge = rect.right;
            }
            m_moveLineX = edge;
            if (m_windows)
            {
                m_windows->Invalidate(GRID_SECTION_AREA);
                m_windows->Invalidate(GRID_SECTION_TOPHEADING);
            }
        }
        return 0;
    }
    if (!s.m_mouseSizing || (keyFlags & (GRID_MK_LBUTTON | GRID_MK_RBUTTON)))
        return 0;
    HeadingSizeHover(state, true, point);
    return state.armed ? CursorOf(state.kind) : 0;
}

void CGridCtrl::TopHeadingLButtonDown(const CPoint& point, int keyFlags)
{
    CGridSheet& s = *m_sheet;
    if (m_windows)
        m_windows->FocusArea();
    if (m_topSizing.armed)
    {
        m_topSizing.dragging = true;
        m_topSizing.startPos = m_topSizing.kind == 1 ? point.x : point.y;
        return;
    }
    int column;
    int headingRow;
    if (s.m_colSwap &&
        GetTopHeadingCellFromPoint(point.x, point.y, &column, &headingRow, nullptr) == 0 &&
        CanDragColumn(column))
    {
        m_moveColumn = column;
        m_moveTarget = -1;
        m_moveLineX = -1;
    }
    HeadingMouse(GRID_SECTION_TOPHEADING, point, point, CellMouse::Click, 1);
}

void CGridCtrl::TopHeadingLButtonUp(const CPoint& point, int keyFlags)
{
    CGridSheet& s = *m_sheet;
    if (m_topSizing.dragging)
    {
        m_topSizing.dragging = false;
        if (m_topSizing.kind == 1)
        {
            int column = m_topSizing.index;
            int width = GetColWidth(column);
            int before = width;
            CallOnAllVisibleCellTypes(column, 0, &width, true);
            OnColumnResized(column, &width, 1);
            if (width != before)
                s.m_colInfo[static_cast<std::size_t>(column)].width = std::max(0, width);
        }
        else if (m_topSizing.kind == 2)
        {
            OnTopHeadingResized(&s.m_topHeadingHeight);
        }
        m_topSizing.armed = false;
        m_sizeLineX = -1;
        ComputeLockWidths();
        Layout();
        RedrawAll();
        return;
    }
    if (m_moveColumn >= 0)
    {
        int from = m_moveColumn;
        int to = m_moveTarget;
        if (to > from)
            --to;
        const bool lineShown = m_moveLineX >= 0;
        m_moveColumn = -1;
        m_moveTarget = -1;
        m_moveLineX = -1;
        if (CanDropColumn(from, to))
        {
            MoveColumn(from, to, 1);
            OnColumnMoved(from, to);
        }
        // A press and release without a move changed only the heading's
        // look of the column.
        if (to >= 0)
            RedrawAll();
        else if (m_windows)
        {
            m_windows->Invalidate(GRID_SECTION_TOPHEADING);
            if (lineShown)
                m_windows->Invalidate(GRID_SECTION_AREA);
        }
    }
    HeadingMouse(GRID_SECTION_TOPHEADING, point, point, CellMouse::Click, 0);
}

void CGridCtrl::TopHeadingLButtonDblClk(const CPoint& point, int keyFlags)
{
    CGridSheet& s = *m_sheet;
    if (m_topSizing.armed && m_topSizing.kind == 1)
    {
        if (!s.m_bestFitOnDoubleClick)
            return;
        int column = m_topSizing.index;
        BestFitColumns(column, column, 20, 1);
        int width = GetColWidth(column);
        int before = width;
        OnColumnResized(column, &width, 1);
        if (width != before)
            SetColWidth(column, width);
        RedrawAll();
        return;
    }
    HeadingMouse(GRID_SECTION_TOPHEADING, point, point, CellMouse::DoubleClick, 0);
}

void CGridCtrl::TopHeadingRButton(const CPoint& point, const CPoint& screenPoint, int down)
{
    if (down && m_windows)
        m_windows->FocusArea();
    HeadingMouse(GRID_SECTION_TOPHEADING, point, screenPoint, CellMouse::RightClick, down);
}

int CGridCtrl::SideHeadingMouseMove(const CPoint& point, int keyFlags)
{
    CGridSheet& s = *m_sheet;
    SizingState& state = m_sideSizing;
    if (state.dragging)
    {
        if (state.kind == 3)
        {
            int height;
            if (s.m_uniformRowHeight)
            {
                int distance = std::max(1, static_cast<int>(point.y));
                height = state.uniformRows > 0 ? distance / static_cast<int>(state.uniformRows)
                                               : distance;
            }
            else
                height = std::max(0, state.startSize + static_cast<int>(point.y) - state.startPos);
            CallOnAllVisibleCellTypes(0, state.index, &height, false);
            OnRowResizing(state.index, &height);
            StoreRowHeight(state.index, height);
            ShowSizing(false, static_cast<int>(CGridLayout(s).RowTop(state.index)) +
                                  s.RowHeight(state.index));
        }
        else if (state.kind == 4)
        {
            int width = std::max(0, state.startSize + static_cast<int>(point.x) - state.startPos);
            OnSideHeadingResizing(&width);
            s.m_sideHeadingWidths[static_cast<std::size_t>(state.index)] = std::max(0, width);
            int total = 0;
            for (int w : s.m_sideHeadingWidths)
                total += w;
            SetHeadingTotal(false, total);
        }
        return CursorOf(state.kind);
    }
    if (!s.m_mouseSizing || (keyFlags & (GRID_MK_LBUTTON | GRID_MK_RBUTTON)))
        return 0;
    HeadingSizeHover(state, false, point);
    return state.armed ? CursorOf(state.kind) : 0;
}

void CGridCtrl::SideHeadingLButtonDown(const CPoint& point, int keyFlags)
{
    if (m_windows)
        m_windows->FocusArea();
    if (m_sideSizing.armed)
    {
        m_sideSizing.dragging = true;
        m_sideSizing.startPos = m_sideSizing.kind == 3 ? point.y : point.x;
        return;
    }
    HeadingMouse(GRID_SECTION_SIDEHEADING, point, point, CellMouse::Click, 1);
}

void CGridCtrl::SideHeadingLButtonUp(const CPoint& point, int keyFlags)
{
    CGridSheet& s = *m_sheet;
    if (m_sideSizing.dragging)
    {
        m_sideSizing.dragging = false;
        if (m_sideSizing.kind == 3)
        {
            long row = m_sideSizing.index;
            int height = s.RowHeight(row);
            int before = height;
            CallOnAllVisibleCellTypes(0, row, &height, false);
            OnRowResized(row, &height);
            if (height != before)
                StoreRowHeight(row, height);
        }
        else if (m_sideSizing.kind == 4)
            OnSideHeadingResized(&s.m_sideHeadingWidth);
        m_sideSizing.armed = false;
        m_sizeLineY = -1;
        Layout();
        RedrawAll();
        return;
    }
    HeadingMouse(GRID_SECTION_SIDEHEADING, point, point, CellMouse::Click, 0);
}

void CGridCtrl::SideHeadingLButtonDblClk(const CPoint& point, int keyFlags)
{
    HeadingMouse(GRID_SECTION_SIDEHEADING, point, point, CellMouse::DoubleClick, 0);
}

void CGridCtrl::SideHeadingRButton(const CPoint& point, const CPoint& screenPoint, int down)
{
    if (down && m_windows)
        m_windows->FocusArea();
    HeadingMouse(GRID_SECTION_SIDEHEADING, point, screenPoint, CellMouse::RightClick, down);
}

// The corner button ------------------------------------------------------------

int CGridCtrl::CornerMouseMove(const CPoint& point, int keyFlags)
{
    CGridSheet& s = *m_sheet;
    SizingState& state = m_cornerSizing;
    if (state.dragging)
    {
        if (state.kind == 2)
        {
            int height = std::max(0, static_cast<int>(point.y));
            OnTopHeadingResizing(&height);
            SetTopHeadingHeight(std::clamp(height, 0, 1024));
        }
        else
        {
            int width = std::max(0, static_cast<int>(point.x));
            OnSideHeadingResizing(&width);
            SetSideHeadingWidth(std::clamp(width, 0, 1024));
        }
        return CursorOf(state.kind);
    }
    if (keyFlags & (GRID_MK_LBUTTON | GRID_MK_RBUTTON))
        return state.armed ? CursorOf(state.kind) : 0;
    state.armed = false;
    state.kind = 0;
    if (!s.m_mouseSizing)
        return 0;
    if (std::abs(point.x - s.m_sideHeadingWidth) <= 4 && CanResizeSideHeading())
    {
        state.armed = true;
        state.kind = 4;
        return 1;
    }
    if (std::abs(point.y - s.m_topHeadingHeight) <= 4 && CanResizeTopHeading())
    {
        state.armed = true;
        state.kind = 2;
        return 2;
    }
    return 0;
}

void CGridCtrl::CornerLButtonDown(const CPoint& point)
{
    if (m_windows)
        m_windows->FocusArea();
    if (m_cornerSizing.armed)
        m_cornerSizing.dragging = true;
    CRect rect = m_sheet->m_rects[3];
    CPoint p = point;
    OnCornerClick(1, &rect, &p, m_cornerSizing.dragging);
}

void CGridCtrl::CornerLButtonUp(const CPoint& point)
{
    CRect rect = m_sheet->m_rects[3];
    CPoint p = point;
    bool ended = m_cornerSizing.dragging;
    if (ended)
    {
        m_cornerSizing.dragging = false;
        if (m_cornerSizing.kind == 2)
            OnTopHeadingResized(&m_sheet->m_topHeadingHeight);
        else
            OnSideHeadingResized(&m_sheet->m_sideHeadingWidth);
    }
    OnCornerClick(0, &rect, &p, ended);
}

void CGridCtrl::CornerRButton(const CPoint& point, const CPoint& screenPoint, int down)
{
    CRect rect = m_sheet->m_rects[3];
    CPoint p = point;
    OnCornerRightClick(down, &rect, &p, 0);
    if (down && m_sheet->m_popupMenu)
        ShowPopupMenu(-1, -1, screenPoint, GRID_SECTION_CORNER);
}

// The scroll bars ---------------------------------------------------------------

CGridCtrl::ScrollState CGridCtrl::GetVScrollState() const
{
    const CGridSheet& s = *m_sheet;
    ScrollState state;
    long highest = s.m_maxTopRow;
    if (s.m_vScrollMode == 2)
    {
        state.minimum = 0;
        state.maximum = 2;
        state.page = highest > 1000 ? 1 : 0;
        state.position = 1;
        return state;
    }
    if (highest > 1000)
    {
        state.maximum = 1000;
        state.page = 1;
        state.rowsPerPosition = highest * 0.001;
        state.position = static_cast<long>(s.m_topRow * (1000.0 / highest));
        return state;
    }
    int rowHeight = std::max(1, s.m_defRowHeight);
    state.page = s.m_areaHeight / rowHeight;
    state.minimum = s.m_lockRows;
    state.maximum = highest + state.page - 1;
    state.position = s.m_topRow;
    return state;
}

CGridCtrl::ScrollState CGridCtrl::GetHScrollState() const
{
    const CGridSheet& s = *m_sheet;
    ScrollState state;
    state.page = s.m_defColWidth > 0 ? (s.m_areaWidth - s.m_lockColWidth) / s.m_defColWidth : 1;
    state.minimum = 0;
    state.maximum = s.m_maxLeftCol - s.m_lockCols + state.page - 1;
    state.position = s.m_leftCol - s.m_lockCols;
    return state;
}

void CGridCtrl::VScrollCommand(int command, long position)
{
    CGridSheet& s = *m_sheet;
    s.m_selectMode = 4;
    ScrollState state = GetVScrollState();
    long oldTop = s.m_topRow;
    switch (command)
    {
    case 0:
        ScrollTopRow(0);
        break;
    case 1:
        ScrollTopRow(1);
        break;
    case 2:
        ScrollTopRow(2);
        break;
    case 3:
        ScrollTopRow(3);
        break;
    case 4: // thumb released
        if (s.m_vScrollMode == 2)
            break;
        SetTopRow(static_cast<long>(position * state.rowsPerPosition));
        m_vThumbRow = -1;
        break;
    case 5: // thumb dragged
        if (s.m_vScrollMode == 2)
            break;
        m_vThumbRow = static_cast<long>(position * state.rowsPerPosition) +
                      (state.rowsPerPosition != 1.0 ? s.m_lockRows : 0);
        if (s.m_vScrollMode == 1)
            SetTopRow(static_cast<long>(position * state.rowsPerPosition));
        break;
    case 6:
        ScrollTopRow(4);
        break;
    case 7:
        ScrollTopRow(5);
        break;
    default:
        break;
    }
    s.m_selectMode = 0;
    if (m_windows && s.m_topRow != oldTop)
        m_windows->Invalidate(GRID_SECTION_SIDEHEADING);
}

void CGridCtrl::HScrollCommand(int command, long position)
{
    CGridSheet& s = *m_sheet;
    s.m_selectMode = 4;
    switch (command)
    {
    case 0:
        ScrollLeftCol(0);
        break;
    case 1:
        ScrollLeftCol(1);
        break;
    case 2:
        ScrollLeftCol(2);
        break;
    case 3:
        ScrollLeftCol(3);
        break;
    case 4:
        SetLeftCol(s.m_lockCols + static_cast<int>(position));
        m_hThumbColumn = -1;
        break;
    case 5:
        m_hThumbColumn = static_cast<int>(position) + s.m_lockCols;
        if (s.m_hScrollMode == 1)
            SetLeftCol(s.m_lockCols + static_cast<int>(position));
        break;
    case 6:
        ScrollLeftCol(4);
        break;
    case 7:
        ScrollLeftCol(5);
        break;
    default:
        break;
    }
    s.m_selectMode = 0;
}
