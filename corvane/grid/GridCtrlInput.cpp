/*
 * Turns mouse, keyboard, wheel, focus and scroll-bar events for the grid's cell area, headings,
 * corner and scroll bars into cell-type callbacks, notifications, navigation and sizing.
 * HitSection maps a point to a cell for each section; CellTypeMouse and HeadingMouse let the hit
 * cell's type see a click before the notification does. Area presses, moves and releases share
 * m_areaButtonDown, m_typeTookClick and the sheet's m_selectMode and m_selectKeyFlags, so a move
 * or release only acts after a press in the area. Heading and corner borders are sized through a
 * SizingState each: a hover arms a border, a press starts the drag, moves resize and the release
 * finishes it. The scroll-bar state maps rows and columns to bar positions, and the scroll
 * commands map them back.
 */
#include "grid/GridCtrl.h"

#include "grid/GridLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps only the shift and control bits of the key flags; a press with LBUTTON and SHIFT gives
// just SHIFT.
int KeySelectFlags(int keyFlags)
{
    return keyFlags & (GRID_MK_SHIFT | GRID_MK_CONTROL);
}
} // namespace

// Returns 0 on a hit and nonzero on a miss. Column and row are set to -1 first, so a miss, the
// corner and any unknown section all report (-1, -1) unless the lookup writes them; rect is left
// untouched for the corner and the scroll bars.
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
        // The heading row comes back as an int, so it goes through a local before it is widened
        // into the long row.
        int hit = GetTopHeadingCellFromPoint(point.x, point.y, column, &headingRow, rect);
        *row = headingRow;
        return hit;
    }
    case GRID_SECTION_SIDEHEADING:
        return GetSideHeadingCellFromPoint(point.x, point.y, column, row, rect);
    case GRID_SECTION_CORNER:
        // The corner is the one heading cell (-1, -1).
        return 0;
    // A scroll bar has no cell of its own; it reports the current cell as its hit.
    case GRID_SECTION_HSCROLL:
    case GRID_SECTION_VSCROLL:
        *column = m_sheet->m_currentCol;
        *row = m_sheet->m_currentRow;
        return 0;
    default:
        return 1;
    }
}

// A help request from the keyboard in the area is about the current cell, not the cell under the
// pointer.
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
    // The hit result is not checked, so a miss asks for the help context of (-1, -1).
    return GetHelpContext(column, row, section);
}

// Returns 0 without calling any cell type when nothing is hit; the out column, row and rect still
// hold what HitSection left. On a hit the cell is read into m_scratch and its type's handler
// result is returned.
int CGridCtrl::CellTypeMouse(int section, const CPoint& point, CellMouse kind, int down,
                             int* column, long* row, CRect* rect)
{
    if (HitSection(section, point, column, row, rect) != 0)
        return 0;
    // m_scratch is one shared cell buffer; every handler here overwrites it, so it is only valid
    // until the next lookup.
    GetCellIndirect(*column, *row, &m_scratch);
    CGridCellType* type = CellTypeOf(&m_scratch);
    // The type gets a pointer to a local copy, so a change it makes to the point does not reach
    // the caller.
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

// The hit cell's type sees the event first; its result goes to the top or side heading
// notification as handled. The type and the notification each get their own copy of the point.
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
        // Top heading rows are ints in the notifications, so the long row is narrowed here.
        top ? OnTopHeadingClick(column, static_cast<int>(row), down, &rect, &p, handled)
            : OnSideHeadingClick(column, row, down, &rect, &p, handled);
        break;
    case CellMouse::RightClick:
        top ? OnTopHeadingRightClick(column, static_cast<int>(row), down, &rect, &p, handled)
            : OnSideHeadingRightClick(column, row, down, &rect, &p, handled);
        // The menu opens only on the press, after the notification, at the screen position rather
        // than the heading-relative one.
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
    // Presses are ignored while a cell is being edited. Mode 1 marks a left press while GotoCell
    // runs; it is back to 0 before returning.
    if (m_editing)
        return;
    CGridSheet& s = *m_sheet;
    s.m_selectMode = 1;
    s.m_selectKeyFlags = KeySelectFlags(keyFlags);
    int column;
    long row;
    CRect rect;
    CPoint p = point;
    // Cleared before the hit test, so a press that misses every cell leaves later moves and the
    // release to the normal path.
    m_typeTookClick = false;
    if (GetCellFromPoint(point.x, point.y, &column, &row, &rect) == 0)
    {
        // A press on the cell that already is current starts a selection
        // there all the same: GotoCell moves nothing there, and a drag from
        // it would find no block to extend.
        if (s.m_multiSelect && column == s.m_targetCol && row == s.m_targetRow)
            s.m_selection->Select(column, row, s.m_selectKeyFlags);
        GotoCell(column, row);
        GetCellIndirect(column, row, &m_scratch);
        // A nonzero OnClick makes the type own this press: AreaMouseMove and AreaLButtonUp then
        // send moves and the release to the current cell's type, wherever the pointer goes.
        m_typeTookClick = CellTypeOf(&m_scratch)->OnClick(column, row, 1, &rect, &p) != 0;
    }
    // The notification runs whether or not a cell was hit.
    OnCellClick(column, row, 1, &rect, &p, m_typeTookClick);
    s.m_selectMode = 0;
    // Set even on a miss, so the release and drag code still run for this press.
    m_areaButtonDown = true;
}

// Ends an area press: the target becomes the current cell, so keyboard steps and auto-scroll go on
// from where the drag stopped, and both press flags are cleared.
void CGridCtrl::EndAreaPress()
{
    // The cell dragged to is the current one.
    m_sheet->m_targetCol = m_sheet->m_currentCol;
    m_sheet->m_targetRow = m_sheet->m_currentRow;
    m_typeTookClick = false;
    m_areaButtonDown = false;
}

// A release with no press in the area is ignored.
void CGridCtrl::AreaLButtonUp(const CPoint& point, int keyFlags)
{
    if (!m_areaButtonDown)
        return;
    int column;
    long row;
    CRect rect;
    CPoint p = point;
    int handled = 0;
    // A type that took the press gets the release for the current cell, with that cell's rect,
    // even when the pointer is now elsewhere.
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
    // Read before EndAreaPress, which clears it.
    const bool typeTookClick = m_typeTookClick;
    EndAreaPress();
    // Editing starts only when enabled, when no type took the press or the release, when no edit
    // is running, and when the release lands on a valid current cell; a release on another cell
    // after a drag does not edit.
    if (m_sheet->m_editOnClick && !typeTookClick && !handled && !m_editing &&
        column == m_sheet->m_currentCol && row == m_sheet->m_currentRow && column >= 0 && row >= 0)
        StartEdit();
}

// Unlike a press, a double click reaches the cell type and the notification even while editing.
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

// Right presses are ignored while editing; otherwise mode 2 is set for the press and the hit cell
// becomes current before its type and the notification see the press.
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
    // The menu is shown on every right press when enabled, whether or not a cell was hit.
    if (s.m_popupMenu)
        ShowPopupMenu(column, row, screenPoint, GRID_SECTION_AREA);
    m_areaButtonDown = true;
}

void CGridCtrl::AreaRButtonUp(const CPoint& point, int keyFlags)
{
    // As the left button's release, for a press in the area.
    if (!m_areaButtonDown)
        return;
    int column;
    long row;
    CRect rect;
    CPoint p = point;
    // The right release always goes to the cell under the pointer; a type that took a left press
    // has no hold on it.
    int handled =
        CellTypeMouse(GRID_SECTION_AREA, point, CellMouse::RightClick, 0, &column, &row, &rect);
    OnCellRightClick(column, row, 0, &rect, &p, handled);
    EndAreaPress();
}

// Returns 1 when the window should keep auto-scrolling: auto-scroll is on, the left button drags
// from an area press, and the pointer is outside the area, stepping back into locked cells, or on
// the last visible column or row. Every other path returns 0.
int CGridCtrl::AreaMouseMove(const CPoint& point, int keyFlags)
{
    if (m_editing)
        return 0;
    CGridSheet& s = *m_sheet;
    CPoint p = point;
    // A type that took the press gets every move for the current cell, and no selection drag takes
    // place.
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
    // A move of the pointer is the selection's mode 3 until the next event.
    s.m_selectMode = 3;
    // Without a button the move only tells the type and the notification about the cell under the
    // pointer.
    bool inside = GetCellFromPoint(point.x, point.y, &column, &row, &rect) == 0;
    if (inside)
    {
        GetCellIndirect(column, row, &m_scratch);
        handled = CellTypeOf(&m_scratch)->OnMouseMove(column, row, &p, keyFlags);
    }
    OnCellMouseMove(column, row, &p, keyFlags, handled);
    // Only a left-button drag that began with a press in the area moves the current cell.
    if (!(keyFlags & GRID_MK_LBUTTON) || !m_areaButtonDown)
        return 0;
    // Outside the area the current cell follows to the nearest visible one,
    // from where the auto-scroll goes on.
    CPoint clamped(std::clamp(static_cast<int>(point.x), 0, std::max(0, s.m_areaWidth - 1)),
                   std::clamp(static_cast<int>(point.y), 0, std::max(0, s.m_areaHeight - 1)));
    // Both tests use the point pulled into the area: with the area 400 wide, x = -15 becomes 0 and
    // x = 500 becomes 399; the max with 0 keeps the range valid for an empty area.
    const bool backColumns = StepsBackIntoLocked(true, clamped);
    const bool backRows = StepsBackIntoLocked(false, clamped);
    if (GetCellFromPoint(clamped.x, clamped.y, &column, &row, &rect) == 0)
    {
        // Stepping back moves the target one cell toward the locked ones rather than jumping to
        // the locked cell under the pointer; with target column 7 and two locked columns, a
        // pointer over column 0 goes to column 6. The other axis follows the hit cell.
        if (backColumns || backRows)
        {
            GotoCol(backColumns ? s.m_targetCol - 1 : column);
            GotoRow(backRows ? s.m_targetRow - 1 : row);
        }
        else
            GotoCell(column, row);
    }
    // The move's mode 3 ends here, so later calls see no move mode.
    s.m_selectMode = 0;
    bool outside =
        point.x < 0 || point.y < 0 || point.x >= s.m_areaWidth || point.y >= s.m_areaHeight;
    // Both last-visible tests see the clamped point, so a pointer past the far edge also counts as
    // resting on the last column or row.
    return (outside || backColumns || backRows || OnLastVisible(true, clamped) ||
            OnLastVisible(false, clamped)) &&
                   s.m_autoScroll
               ? 1
               : 0;
}

// False when the sheet has no columns (rows). The edge out value is not used.
bool CGridCtrl::OnLastVisible(bool columns, const CPoint& point) const
{
    // The view moves on while the pointer rests on the last column (row)
    // that the area shows, as it does beyond the area.
    int edge = 0;
    if (columns)
        return m_sheet->m_numberCols > 0 && ColumnAtX(point.x, &edge) == LastVisibleCol();
    return m_sheet->m_numberRows > 0 && RowAtY(point.y, &edge) == LastVisibleRow();
}

// True only when there are locked columns (rows), the point lies inside their width (height), and
// the target is still among the scrolled ones; once the target reaches a locked cell it returns
// false.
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

// Runs only during an area press and returns whether the target cell moved. Each axis gets one
// step: before the area it is negative, past it positive and growing with the distance, over the
// locked cells -1, and on the last visible column (row) +1.
bool CGridCtrl::AreaAutoScroll(const CPoint& point)
{
    CGridSheet& s = *m_sheet;
    if (!m_areaButtonDown)
        return false;
    int stepColumns = 0;
    int stepRows = 0;
    // The distance is counted in whole default cells by integer division: 50 pixels past the edge
    // with 20-pixel columns and exponent 2 gives (1 + 2)^2 = 9 columns. An exponent of 0 or less
    // always steps by 1, and the unit is at least 1 so a zero default size cannot divide by zero.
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
    else if (OnLastVisible(true, point))
        stepColumns = 1;
    if (point.y < 0)
        stepRows = -amount(-point.y, s.m_defRowHeight);
    else if (point.y >= s.m_areaHeight)
        stepRows = amount(point.y - s.m_areaHeight, s.m_defRowHeight);
    else if (StepsBackIntoLocked(false, point))
        stepRows = -1;
    else if (OnLastVisible(false, point))
        stepRows = 1;
    if (!stepColumns && !stepRows)
        return false;
    int oldColumn = s.m_targetCol;
    long oldRow = s.m_targetRow;
    // Mode 3 makes these moves act as a drag while they run; it is reset straight after.
    s.m_selectMode = 3;
    // A step past the last row asks the source for more rows.
    if (stepColumns)
        GotoCol(s.m_targetCol + stepColumns);
    if (stepRows)
        GotoRow(s.m_targetRow + stepRows);
    s.m_selectMode = 0;
    // False when both moves were clamped at the sheet's edges, so the caller can tell that nothing
    // changed.
    return s.m_targetCol != oldColumn || s.m_targetRow != oldRow;
}

// Keys always use selection mode 0; only shift and control are kept from the flags.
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
        // With 1000 as the largest quotient the step tops out at 1000^3 + 1, which still fits an
        // int.
        constexpr long kLargestQuotient = 1000;
        m_keyRepeat = std::min(m_keyRepeat + 1, kLongestRepeat);
        const long quotient = std::min<long>(m_keyRepeat / s.m_keyAccelDivisor, kLargestQuotient);
        step = static_cast<int>(quotient * quotient * quotient + 1);
        // The first repeats come slower until the step starts to grow.
        if (quotient == 0 && m_keyRepeat > 1 && m_pause)
            m_pause(s.m_keyPauseMs);
    }
    int column = s.m_currentCol;
    long row = s.m_currentRow;
    int handled = 0;
    // The key is passed by pointer to the type and then the notification, and the switch below
    // reads it after both, so either can change or suppress the move. Without a valid current cell
    // the type is skipped.
    if (column >= 0 && row >= 0)
    {
        GetCellIndirect(column, row, &m_scratch);
        handled = CellTypeOf(&m_scratch)->OnKeyDown(column, row, &key);
    }
    OnGridKeyDown(&key, handled);
    bool ctrl = (keyFlags & GRID_MK_CONTROL) != 0;
    // After a move, a current cell inside a joined block is moved to the block's start cell, so
    // the cursor never rests in the middle of a join.
    auto joinAware = [&]
    {
        int c = s.m_currentCol;
        long r = s.m_currentRow;
        if (s.m_joins && c >= 0 && r >= 0 && GetJoinStartCell(&c, &r) == 0 &&
            (c != s.m_currentCol || r != s.m_currentRow))
            GotoCell(c, r);
    };
    // Returns how many columns (rows) the target's joined block reaches past the target, so Right
    // and Down jump out of it: a target in column 3 of a block ending at column 5 gives 2, and one
    // Right goes to column 6. Without joins or a block it is 0.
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
        // Control switches Home and End from the column to the row.
        ctrl ? StepCurrentRow(4) : StepCurrentCol(4);
        break;
    case GRID_VK_END:
        ctrl ? StepCurrentRow(5) : StepCurrentCol(5);
        break;
    case GRID_VK_LEFT:
        // Left and Up stop at 0 here; Right and Down pass the raw sum on to GotoCol and GotoRow.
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

// Resets the repeat count, so the next key-down starts again at step 1 with no pause.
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

// The character goes to the current cell's type and then to the notification; the type is skipped
// when there is no valid current cell.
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
    // 120 units make one notch and each notch scrolls three rows, up for a positive delta: -240
    // gives -2 notches and a top row 6 further down. Any remainder below one notch is dropped, not
    // carried to the next event.
    int notches = delta / 120;
    if (notches != 0)
        SetTopRow(m_sheet->m_topRow - 3L * notches);
    // The side heading is repainted even when no notch was counted.
    if (m_windows)
        m_windows->Invalidate(GRID_SECTION_SIDEHEADING);
}

void CGridCtrl::AreaFocusChanged(bool gained, void* newFocus)
{
    if (gained)
        OnFocusGained(GRID_SECTION_AREA);
    else
        OnFocusLost(GRID_SECTION_AREA, newFocus);
    // The current row or cell is redrawn so its focus look follows the change.
    if (m_sheet->m_highlightRow)
        RedrawRow(m_sheet->m_currentRow);
    else
        RedrawCell(m_sheet->m_currentCol, m_sheet->m_currentRow);
}

// The headings ---------------------------------------------------------------

bool CGridCtrl::HeadingSizeHover(SizingState& state, bool top, const CPoint& point)
{
    // Clears the state, then tests the borders under the pointer within 3 pixels. For the top
    // heading it walks column right edges from the left, the locked columns first and then from
    // m_leftCol, stopping past the area; failing that, the heading rows' bottoms. The side heading
    // works the same with rows and heading columns. It returns false when nothing is near or the
    // border may not be resized.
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
                // When the next column has width 0, the border belongs to that hidden column, so
                // dragging it opens the column again.
                if (c + 1 < s.m_numberCols && GetColWidth(c + 1) == 0)
                    sized = c + 1;
                if (!CanResizeColumn(sized))
                    return false;
                // The fields are kind, index, start size, start position, start total, armed,
                // dragging and rows; kind 1 sizes a column, 2 a top heading row, 3 a row and 4 a
                // side heading column.
                state = SizingState{1, sized, GetColWidth(sized), position, 0, true, false, 0};
                return true;
            }
            if (edge > s.m_areaWidth)
                break;
        }
        int y = 0;
        int count = GetTopHeadingRows();
        // The heading sizes are summed from the last entry, so the last one is the outermost,
        // matching FitHeadingToTotal.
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
            // The number of default-height rows above the border, used for uniform heights: with
            // 20-pixel rows and the border at y = 100 this is 5, and a drag to y = 125 gives each
            // row 25.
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

// Negative heights become 0. Uniform mode sets the one default height for all rows; otherwise the
// row's own entry is set, so the row must be within m_rowHeights. The lock sizes and the highest
// top row are then recomputed, as they depend on the heights.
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
    // Any mode other than 1 repaints the whole grid at every step.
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
    // A line position of -1 means no line is shown, so there is nothing to erase.
    int& line = column ? m_sizeLineX : m_sizeLineY;
    const CRect& area = m_sheet->m_rects[0];
    // A two-pixel strip across the whole area, centred on the border; the old strip is refreshed
    // first to erase the line, then the new one to draw it.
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

// Negative totals become 0; Layout then places the sections for the new total.
void CGridCtrl::SetHeadingTotal(bool top, int total)
{
    total = std::max(0, total);
    if (top)
        m_sheet->m_topHeadingHeight = total;
    else
        m_sheet->m_sideHeadingWidth = total;
    Layout();
}

// With heights {20, 18, 30} and a total of 60 the last becomes 60 - 38 = 22; a total below the
// others gives 0. Nothing is repainted when the size is already right, and the heading is painted
// at once otherwise.
void CGridCtrl::FitHeadingToTotal(bool top)
{
    // The outermost heading row (column) takes what the others leave of
    // the heading's total.
    CGridSheet& s = *m_sheet;
    std::vector<int>& sizes = top ? s.m_topHeadingHeights : s.m_sideHeadingWidths;
    if (sizes.empty())
        return;
    int others = 0;
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
        others += sizes[i];
    const int total = top ? s.m_topHeadingHeight : s.m_sideHeadingWidth;
    const int fitted = std::max(0, total - others);
    if (sizes.back() == fitted)
        return;
    sizes.back() = fitted;
    if (m_windows)
    {
        m_windows->Invalidate(top ? GRID_SECTION_TOPHEADING : GRID_SECTION_SIDEHEADING);
        m_windows->UpdateNow();
    }
}

// The width is written to m_colInfo with no layout or repaint; both callers run ComputeLockWidths,
// Layout and RedrawAll afterwards.
void CGridCtrl::EndColumnSizing(int column)
{
    // The sized column's cell types and OnColumnResized may change the
    // width once more; a change is kept.
    int width = GetColWidth(column);
    const int before = width;
    CallOnAllVisibleCellTypes(column, 0, &width, true);
    OnColumnResized(column, &width, 1);
    if (width != before)
        m_sheet->m_colInfo[static_cast<std::size_t>(column)].width = std::max(0, width);
}

namespace
{
// Maps a sizing kind to the cursor code the move handlers return: 1 for kinds 1 and 4, which size
// along x, 2 for kinds 2 and 3, which size along y, and 0 for none.
int CursorOf(int kind)
{
    return kind == 1 || kind == 4 ? 1 : (kind == 2 || kind == 3 ? 2 : 0);
}
} // namespace

// A move either drags an armed border, moves a column picked up by a press, or, with no button
// held, tests for a border to arm; the return value is the cursor code.
int CGridCtrl::TopHeadingMouseMove(const CPoint& point, int keyFlags)
{
    CGridSheet& s = *m_sheet;
    SizingState& state = m_topSizing;
    if (state.dragging)
    {
        int delta = point.x - state.startPos;
        if (state.kind == 1)
        {
            // Pressed at x = 300 on an 80-pixel column and now at x = 320, the width is 100 before
            // the cell types and OnColumnResizing may adjust it.
            int width = std::max(0, state.startSize + delta);
            CallOnAllVisibleCellTypes(state.index, 0, &width, true);
            OnColumnResizing(state.index, &width);
            // Stored as SetColWidth stores any width; with a tracking line
            // the cells keep their pixels until the button is released.
            const bool repaint = m_repaint;
            if (s.m_mouseSizing == 1)
                m_repaint = false;
            SetColWidth(state.index, std::max(0, width));
            m_repaint = repaint;
            if (s.m_mouseSizing == 1)
                FitHeadingToTotal(true);
            // The tracking line goes to the column's new right edge as the layout places it.
            ShowSizing(true, CGridLayout(s).ColumnLeft(state.index) + GetColWidth(state.index));
        }
        else if (state.kind == 2)
        {
            int height = std::max(0, state.startSize + point.y - state.startPos);
            // Only a result of 1 from the notification takes the height; any other result refuses
            // it. The heading total grows by the same amount: a 20-pixel row in a 40-pixel heading
            // sized to 26 gives 46.
            if (OnTopHeadingResizing(&height) == 1)
            {
                s.m_topHeadingHeights[static_cast<std::size_t>(state.index)] = height;
                SetHeadingTotal(true, state.startTotal + height - state.startSize);
                if (s.m_mouseSizing == 1)
                    FitHeadingToTotal(true);
            }
        }
        return CursorOf(state.kind);
    }
    // A column picked up by a press follows the pointer as an insertion line.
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
        // The y is held inside the heading, so a pointer above or below it still finds the column
        // under it.
        if (GetTopHeadingCellFromPoint(
                point.x, std::max(0, std::min(static_cast<int>(point.y), s.m_topHeadingHeight - 1)),
                &column, &headingRow, &rect) == 0)
        {
            m_moveTarget = column;
            int edge = rect.left;
            // Over the right half the drop goes after the column: with the column at 100 to 180
            // and x = 150, the target is the next column and the line is drawn at 180.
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
    // Borders are only armed when mouse sizing is on and no button is held.
    if (!s.m_mouseSizing || (keyFlags & (GRID_MK_LBUTTON | GRID_MK_RBUTTON)))
        return 0;
    HeadingSizeHover(state, true, point);
    return state.armed ? CursorOf(state.kind) : 0;
}

void CGridCtrl::TopHeadingLButtonDown(const CPoint& point, int keyFlags)
{
    CGridSheet& s = *m_sheet;
    // Heading presses move the keyboard focus to the area.
    if (m_windows)
        m_windows->FocusArea();
    // A press on an armed border starts the drag and is not a click on a heading cell.
    if (m_topSizing.armed)
    {
        m_topSizing.dragging = true;
        m_topSizing.startPos = m_topSizing.kind == 1 ? point.x : point.y;
        return;
    }
    int column;
    int headingRow;
    // The column pick-up starts only when column swapping is on, a heading cell is hit and the
    // column may be dragged; the click is still delivered afterwards.
    if (s.m_colSwap &&
        GetTopHeadingCellFromPoint(point.x, point.y, &column, &headingRow, nullptr) == 0 &&
        CanDragColumn(column))
    {
        m_moveColumn = column;
        m_moveTarget = -1;
        m_moveLineX = -1;
        FitHeadingToTotal(true);
    }
    HeadingMouse(GRID_SECTION_TOPHEADING, point, point, CellMouse::Click, 1);
}

void CGridCtrl::TopHeadingLButtonUp(const CPoint& point, int keyFlags)
{
    CGridSheet& s = *m_sheet;
    // The release ends the drag with the final hooks, drops the tracking line and lays out and
    // repaints everything.
    if (m_topSizing.dragging)
    {
        m_topSizing.dragging = false;
        if (m_topSizing.kind == 1)
            EndColumnSizing(m_topSizing.index);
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
        // The target is an insertion point counted before the column is taken out, so a target
        // past the column shifts down one: from 2 to insertion point 5 moves it to 4.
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
    // A double click on an armed border that is not a column border, or with best fit off, does
    // nothing at all.
    CGridSheet& s = *m_sheet;
    // On an armed border a double click sizes; it is no click on a cell.
    if (m_topSizing.armed)
    {
        if (m_topSizing.kind != 1 || !s.m_bestFitOnDoubleClick)
            return;
        int column = m_topSizing.index;
        // Fits the column to its content, then runs the same end-of-sizing hooks, layout and
        // repaint as a dragged border.
        BestFitColumns(column, column, 20, 1);
        EndColumnSizing(column);
        ComputeLockWidths();
        Layout();
        RedrawAll();
        return;
    }
    HeadingMouse(GRID_SECTION_TOPHEADING, point, point, CellMouse::DoubleClick, 0);
}

void CGridCtrl::TopHeadingRButton(const CPoint& point, const CPoint& screenPoint, int down)
{
    // Only the press moves the focus; both press and release go to the heading handlers.
    if (down && m_windows)
        m_windows->FocusArea();
    HeadingMouse(GRID_SECTION_TOPHEADING, point, screenPoint, CellMouse::RightClick, down);
}

// Works like TopHeadingMouseMove without the column move: kind 3 sizes a row and kind 4 a side
// heading column.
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
                // In uniform mode one height is shared, so it is the pointer's y over the rows
                // counted at the press; the y is at least 1 so the height never falls to 0 from a
                // pointer above the area.
                int distance = std::max(1, static_cast<int>(point.y));
                height = state.uniformRows > 0 ? distance / static_cast<int>(state.uniformRows)
                                               : distance;
            }
            else
                height = std::max(0, state.startSize + static_cast<int>(point.y) - state.startPos);
            CallOnAllVisibleCellTypes(0, state.index, &height, false);
            OnRowResizing(state.index, &height);
            StoreRowHeight(state.index, height);
            if (s.m_mouseSizing == 1)
                FitHeadingToTotal(false);
            ShowSizing(false, static_cast<int>(CGridLayout(s).RowTop(state.index)) +
                                  s.RowHeight(state.index));
        }
        else if (state.kind == 4)
        {
            int width = std::max(0, state.startSize + static_cast<int>(point.x) - state.startPos);
            // Unlike the top heading rows, this notification cannot refuse; its width is only
            // clamped at 0.
            OnSideHeadingResizing(&width);
            width = std::max(0, width);
            s.m_sideHeadingWidths[static_cast<std::size_t>(state.index)] = width;
            // The heading total changes by the same amount as the heading column.
            SetHeadingTotal(false, state.startTotal + width - state.startSize);
            if (s.m_mouseSizing == 1)
                FitHeadingToTotal(false);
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
        // Row borders are dragged along y, heading column borders along x.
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
            // The final hooks may change the height once more; it is stored again only when they
            // do, as StoreRowHeight already ran during the drag.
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
    // Side heading borders have no double-click action; a double click always reaches the heading
    // cell.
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
    // The corner sizes the whole top heading height or side heading width, measured from the
    // corner's own origin, so the pointer's y (x) is the new size.
    CGridSheet& s = *m_sheet;
    SizingState& state = m_cornerSizing;
    if (state.dragging)
    {
        // A size past what the heading takes is refused, and the heading
        // stays as it was.
        if (state.kind == 2)
        {
            int height = std::max(0, static_cast<int>(point.y));
            OnTopHeadingResizing(&height);
            SetTopHeadingHeight(height);
        }
        else
        {
            int width = std::max(0, static_cast<int>(point.x));
            OnSideHeadingResizing(&width);
            SetSideHeadingWidth(width);
        }
        return CursorOf(state.kind);
    }
    // While a button is held the arm state is kept as it is.
    if (keyFlags & (GRID_MK_LBUTTON | GRID_MK_RBUTTON))
        return state.armed ? CursorOf(state.kind) : 0;
    state.armed = false;
    state.kind = 0;
    if (!s.m_mouseSizing)
        return 0;
    // Borders within 4 pixels count; the side heading's width is tested first, so it wins where
    // both are near.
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
    // OnCornerClick is told whether this press starts a sizing drag.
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
    // A release after a drag sends the matching resized notification before the click
    // notification.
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

// The corner has no sizing by the right button; the menu is shown for the heading cell (-1, -1).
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
    // A bar of more than 1000 top rows is scaled to 1000 positions: with 50,000 it is 50 rows per
    // position, and top row 12,500 stands at 250. Mode 2 is a three-position bar kept in the
    // middle.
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
    // Otherwise each position is a row: a 300-pixel area with 20-pixel rows gives a page of 15,
    // and with 85 as the highest top row the maximum is 99, which puts the page's start on row 85
    // at the end.
    int rowHeight = std::max(1, s.m_defRowHeight);
    state.page = s.m_areaHeight / rowHeight;
    state.minimum = s.m_lockRows;
    state.maximum = highest + state.page - 1;
    state.position = s.m_topRow;
    return state;
}

CGridCtrl::ScrollState CGridCtrl::GetHScrollState() const
{
    // Positions count the scrolled columns from 0 at the first unlocked one; the page is how many
    // default-width columns fit beside the locked ones, or 1 when that width is 0.
    const CGridSheet& s = *m_sheet;
    ScrollState state;
    state.page = s.m_defColWidth > 0 ? (s.m_areaWidth - s.m_lockColWidth) / s.m_defColWidth : 1;
    state.minimum = 0;
    state.maximum = s.m_maxLeftCol - s.m_lockCols + state.page - 1;
    state.position = s.m_leftCol - s.m_lockCols;
    return state;
}

void CGridCtrl::UpdateScrollBars()
{
    // Nothing is done while painting is off. The last range values are cached in the m_hBar and
    // m_vBar members to tell what changed.
    CGridSheet& s = *m_sheet;
    if (!s.m_paintingEnabled)
        return;
    if (s.m_maxLeftCol != m_hBarHighest || s.m_lockCols != m_hBarLocked)
    {
        m_hBarHighest = s.m_maxLeftCol;
        m_hBarLocked = s.m_lockCols;
        // A bar shown with nothing to scroll, or hidden with columns out of
        // view, is laid out anew.
        if (s.m_hScrollShown == (s.m_maxLeftCol == s.m_lockCols))
            Layout();
    }
    if (s.m_leftCol != s.m_prevLeftCol)
        OnScrollBarMoved(GRID_SECTION_HSCROLL, s.m_prevLeftCol, s.m_leftCol);
    bool rangeSet = false;
    if (s.m_maxTopRow != m_vBarHighest || s.m_vScrollMode != m_vBarMode ||
        s.m_lockRows != m_vBarLocked)
    {
        m_vBarHighest = s.m_maxTopRow;
        m_vBarMode = s.m_vScrollMode;
        m_vBarLocked = s.m_lockRows;
        rangeSet = true;
    }
    // A vertical range change is reported as a move even when the top row stayed, so the listener
    // can place the thumb for the new range.
    if (s.m_topRow != s.m_prevTopRow || rangeSet)
        OnScrollBarMoved(GRID_SECTION_VSCROLL, s.m_prevTopRow, s.m_topRow);
    // The window's bars are only updated while repainting is on.
    if (m_windows && m_repaint)
        m_windows->UpdateScrollBars();
}

void CGridCtrl::VScrollCommand(int command, long position)
{
    // A scroll command moves no selection until the next press or key.
    CGridSheet& s = *m_sheet;
    // Mode 4 marks the scroll for the selection until the next press or key.
    s.m_selectMode = 4;
    ScrollState state = GetVScrollState();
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
        // The position is turned back into a row by the same scale the bar state uses, and the
        // drag hint is cleared.
        SetTopRow(static_cast<long>(position * state.rowsPerPosition));
        m_vThumbRow = -1;
        break;
    case 5: // thumb dragged
        // The hint names the row the thumb stands for; the positions of a
        // scaled bar and of the three-position bar count the rows after
        // the locked ones (a bar of rows starts at the locked rows).
        m_vThumbRow = static_cast<long>(position * state.rowsPerPosition) +
                      (state.rowsPerPosition != 1.0 || s.m_vScrollMode == 2 ? s.m_lockRows : 0);
        // Mode 1 scrolls live while the thumb moves; other modes only move on release.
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
    if (m_windows)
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
}
