/*
 * Moves the grid's current cell and scrolls its view, and opens, closes and sizes the in-cell
 * editor. The Goto, Step and Move methods check a requested cell and ask the data source and the
 * Can* hooks. They then store it as the sheet's target, let MakeTargetVisible shift the top row
 * and left column, and call MoveUpdate. The Scroll and Set methods change only the top row or left
 * column before calling MoveUpdate. MoveUpdate compares the current and view fields with their
 * prev copies to choose notifications and repaints, then overwrites the prev copies, so each
 * change must end in a call to it. An edit runs from StartEditAt through an edit window to
 * EditFinished, with m_editing set while it is open.
 */
#include "grid/GridCtrl.h"

#include "gdi/Font.h"
#include "gdi/ImageDC.h"

#include <algorithm>
#include <vector>

// Commits the target as the current cell and reports what changed since the last call: to the data
// source and On* hooks for column, row, cell and scroll changes, to cell types for losing and
// gaining current, to the screen, and to the scroll bars. While editing, or without multi-select,
// the selection is not touched.
void CGridCtrl::MoveUpdate()
{
    CGridSheet& s = *m_sheet;
    int oldColumn = s.m_prevCurrentCol;
    long oldRow = s.m_prevCurrentRow;
    if (!s.m_multiSelect || m_editing)
    {
        s.m_currentCol = s.m_targetCol;
        s.m_currentRow = s.m_targetRow;
    }
    else
    {
        CGridSelection* selection = s.m_selection.get();
        // Mode 4 leaves the selection alone; any mode not listed falls to the key-state selection.
        switch (s.m_selectMode)
        {
        case 1:
            selection->Select(s.m_targetCol, s.m_targetRow, s.m_selectKeyFlags);
            break;
        case 2:
            selection->SelectUnlessSelected(s.m_targetCol, s.m_targetRow);
            break;
        case 3:
            selection->ExtendIfMoved(s.m_targetCol, s.m_targetRow);
            break;
        case 4:
            break;
        default:
            selection->SelectByKeyState(s.m_targetCol, s.m_targetRow);
            break;
        }
        s.m_currentCol = s.m_targetCol;
        s.m_currentRow = s.m_targetRow;
    }
    bool columnChanged = s.m_currentCol != oldColumn;
    bool rowChanged = s.m_currentRow != oldRow;
    if (columnChanged)
    {
        s.m_defaultSource->ColumnChanged(oldColumn, s.m_currentCol);
        OnColumnChanged(oldColumn, s.m_currentCol);
    }
    if (rowChanged)
    {
        s.m_defaultSource->RowChanged(oldRow, s.m_currentRow);
        OnRowChanged(oldRow, s.m_currentRow);
    }
    if (columnChanged || rowChanged)
        OnCellChanged(oldColumn, s.m_currentCol, oldRow, s.m_currentRow);
    bool leftChanged = s.m_leftCol != s.m_prevLeftCol;
    bool topChanged = s.m_topRow != s.m_prevTopRow;
    if (leftChanged)
        OnLeftColumnChanged(s.m_prevLeftCol, s.m_leftCol);
    if (topChanged)
        OnTopRowChanged(s.m_prevTopRow, s.m_topRow);
    CGridCell cell;
    if (columnChanged || rowChanged)
    {
        // The old cell may be negative or lie past a sheet that has shrunk, so it is checked on
        // both sides before its type hears it lost the current cell; the new one is only checked
        // for being non-negative.
        if (oldColumn >= 0 && oldRow >= 0 && oldColumn < s.m_numberCols && oldRow < s.m_numberRows)
        {
            GetCellIndirect(oldColumn, oldRow, &cell);
            CellTypeOf(&cell)->OnLoseCurrent(oldColumn, oldRow, &cell);
        }
        if (s.m_currentCol >= 0 && s.m_currentRow >= 0)
        {
            GetCellIndirect(s.m_currentCol, s.m_currentRow, &cell);
            CellTypeOf(&cell)->OnGainCurrent(s.m_currentCol, s.m_currentRow, &cell);
        }
    }
    // Only repainting depends on these flags; notifications, scroll bars and the prev copies below
    // are updated with painting off too.
    if (s.m_paintingEnabled && m_windows && m_repaint)
    {
        // A scroll redraws the area from the old position plus the top heading, and scrolls the
        // side heading only when rows moved; a plain move redraws just the old and new cells, or
        // whole rows with row highlighting, and both headings.
        if (leftChanged || topChanged)
        {
            UpdateAreaAfterScroll(oldColumn, oldRow);
            m_windows->Invalidate(GRID_SECTION_TOPHEADING);
            if (topChanged)
                UpdateSideHeadingAfterScroll(oldRow);
            else
                m_windows->Invalidate(GRID_SECTION_SIDEHEADING);
        }
        else if (columnChanged || rowChanged)
        {
            if (s.m_highlightRow)
            {
                RedrawRow(oldRow);
                RedrawRow(s.m_currentRow);
            }
            else
            {
                if (oldColumn >= 0 && oldRow >= 0)
                    RedrawCell(oldColumn, oldRow);
                RedrawCell(s.m_currentCol, s.m_currentRow);
            }
            m_windows->Invalidate(GRID_SECTION_SIDEHEADING);
            m_windows->Invalidate(GRID_SECTION_TOPHEADING);
        }
    }
    // The bars follow the view whatever moved it, and say so.
    UpdateScrollBars();
    // From here the prev copies match the present, which is what the next call compares against.
    s.m_prevLeftCol = s.m_leftCol;
    s.m_prevTopRow = s.m_topRow;
    s.m_prevCurrentCol = s.m_currentCol;
    s.m_prevCurrentRow = s.m_currentRow;
    // When rows and columns both scrolled, topChanged is true, so only the row edges are told.
    if (leftChanged || topChanged)
        TellScrolledEdges(topChanged);
    // The current cell's type hears OnCellMoved after any move or scroll, even if
    // TellScrolledEdges already told it as an edge cell.
    if ((leftChanged || topChanged || columnChanged || rowChanged) && s.m_currentCol >= 0 &&
        s.m_currentRow >= 0)
    {
        GetCellIndirect(s.m_currentCol, s.m_currentRow, &cell);
        CellTypeOf(&cell)->OnCellMoved(s.m_currentCol, s.m_currentRow, &cell);
    }
}

// Cell types that keep something of their own beside a cell (a button, a
// window) learn that the cells at the edges of the view moved: the first and
// last scrolled column of every visible row when only the columns scrolled,
// the first and last scrolled row of every visible column when the rows did.
void CGridCtrl::TellScrolledEdges(bool rowsScrolled)
{
    CGridSheet& s = *m_sheet;
    // With no rows or columns there is no cell to tell.
    if (s.m_numberCols <= 0 || s.m_numberRows <= 0)
        return;
    const int lastCol = LastVisibleCol();
    const long lastRow = LastVisibleRow();
    CGridCell cell;
    auto tell = [&](int column, long row)
    {
        GetCellIndirect(column, row, &cell);
        CellTypeOf(&cell)->OnCellMoved(column, row, &cell);
    };
    if (rowsScrolled)
    {
        for (int c : VisibleCols())
        {
            tell(c, s.m_topRow);
            // In a view one row tall the last row is the top row; the check keeps that cell from
            // being told twice.
            if (lastRow != s.m_topRow)
                tell(c, lastRow);
        }
        return;
    }
    for (long r : VisibleRows())
    {
        tell(s.m_leftCol, r);
        if (lastCol != s.m_leftCol)
            tell(lastCol, r);
    }
}

// The columns in view: the locked ones, then the scrolled ones from the
// left column on.
std::vector<int> CGridCtrl::VisibleCols() const
{
    const CGridSheet& s = *m_sheet;
    std::vector<int> columns;
    if (s.m_numberCols <= 0)
        return columns;
    // Example: 2 locked columns, left column 6 and last visible column 9 give 0, 1, 6, 7, 8, 9;
    // the max below keeps a left column inside the locked range from listing locked columns twice.
    for (int c = 0; c < std::min(s.m_lockCols, s.m_numberCols); ++c)
        columns.push_back(c);
    const int last = LastVisibleCol();
    for (int c = std::max(s.m_leftCol, s.m_lockCols); c <= last; ++c)
        columns.push_back(c);
    return columns;
}

// The rows in view: the locked ones, then the scrolled ones from the top
// row on.
std::vector<long> CGridCtrl::VisibleRows() const
{
    const CGridSheet& s = *m_sheet;
    std::vector<long> rows;
    if (s.m_numberRows <= 0)
        return rows;
    for (long r = 0; r < std::min<long>(s.m_lockRows, s.m_numberRows); ++r)
        rows.push_back(r);
    const long last = LastVisibleRow();
    for (long r = std::max<long>(s.m_topRow, s.m_lockRows); r <= last; ++r)
        rows.push_back(r);
    return rows;
}

// The last column, at least partly in view, of those right of the locked
// ones (the left column when the area has no width).
int CGridCtrl::LastVisibleCol() const
{
    const CGridSheet& s = *m_sheet;
    const int room = s.m_areaWidth - s.m_lockColWidth;
    int used = 0;
    // Example: room 250 and columns 100 wide from left column 3 give used 100, 200, then 300 at
    // column 5, so 5, the partly shown one, is returned. The loop never passes the last column, so
    // that column is returned even with room left; with no columns the result is -1.
    int column = std::min(s.m_leftCol, s.m_numberCols - 1);
    for (; column < s.m_numberCols - 1; ++column)
    {
        used += GetColWidth(column);
        if (used >= room)
            break;
    }
    return column;
}

// The last row, at least partly in view, below the locked ones.
long CGridCtrl::LastVisibleRow() const
{
    const CGridSheet& s = *m_sheet;
    const int room = s.m_areaHeight - s.m_lockRowHeight;
    const long top = std::min(s.m_topRow, s.m_numberRows - 1);
    // Uniform heights round room up to whole rows, so a partly shown row counts: room 95 and
    // height 20 give 5 rows, top+4. At least one row is counted, and the result never passes the
    // last row.
    if (s.m_uniformRowHeight && s.m_defRowHeight > 0)
    {
        const long rows =
            std::max(1L, static_cast<long>((room + s.m_defRowHeight - 1) / s.m_defRowHeight));
        return std::min(s.m_numberRows - 1, top + rows - 1);
    }
    long used = 0;
    long row = top;
    for (; row < s.m_numberRows - 1; ++row)
    {
        used += s.RowHeight(row);
        if (used >= room)
            break;
    }
    return row;
}

// Moves the top row and left column just far enough to show the target whole, leaving them alone
// when it already is; a target in a locked row or column needs no scrolling on that axis. A target
// before the view becomes the top or left edge, one after it the bottom or right edge. Only the
// fields change; MoveUpdate repaints.
void CGridCtrl::MakeTargetVisible()
{
    CGridSheet& s = *m_sheet;
    if (s.m_targetRow >= s.m_lockRows)
    {
        if (s.m_targetRow < s.m_topRow)
            s.m_topRow = s.m_targetRow;
        else
        {
            int room = s.m_areaHeight - s.m_lockRowHeight;
            if (s.m_uniformRowHeight)
            {
                // Here rows are rounded down, unlike LastVisibleRow, since the target must fit
                // whole: room 95 and height 20 fit 4, so with top 10 a target of 15 (at least 14)
                // sets top to 12, showing 12 to 15.
                long fit = s.m_defRowHeight > 0 ? std::max(1, room / s.m_defRowHeight) : 1;
                if (s.m_targetRow >= s.m_topRow + fit)
                    s.m_topRow = s.m_targetRow - fit + 1;
            }
            else
            {
                // Sums the heights from top through target; if that overflows, it walks up from
                // the target adding rows while they still fit, never into locked rows, so the
                // target ends as the bottom row.
                long used = 0;
                long r = s.m_topRow;
                for (; r <= s.m_targetRow; ++r)
                    used += s.RowHeight(r);
                if (used > room)
                {
                    long top = s.m_targetRow;
                    used = s.RowHeight(top);
                    while (top - 1 >= s.m_lockRows && used + s.RowHeight(top - 1) <= room)
                        used += s.RowHeight(--top);
                    s.m_topRow = top;
                }
            }
        }
        // The max keeps clamp's upper bound no lower than its lower one when m_maxTopRow lies
        // inside the locked rows.
        s.m_topRow = std::clamp(s.m_topRow, s.m_lockRows, std::max(s.m_lockRows, s.m_maxTopRow));
    }
    if (s.m_targetCol >= s.m_lockCols)
    {
        if (s.m_targetCol < s.m_leftCol)
            s.m_leftCol = s.m_targetCol;
        else
        {
            // Columns follow the same walk as rows of differing heights, with no uniform shortcut.
            int room = s.m_areaWidth - s.m_lockColWidth;
            long used = 0;
            for (int c = s.m_leftCol; c <= s.m_targetCol; ++c)
                used += GetColWidth(c);
            if (used > room)
            {
                int left = s.m_targetCol;
                used = GetColWidth(left);
                while (left - 1 >= s.m_lockCols && used + GetColWidth(left - 1) <= room)
                    used += GetColWidth(--left);
                s.m_leftCol = left;
            }
        }
        s.m_leftCol = std::clamp(s.m_leftCol, s.m_lockCols, std::max(s.m_lockCols, s.m_maxLeftCol));
    }
}

namespace
{
// A locked row or column is always in view; others are out before the top row or left column, or
// at or after m_rowPastView or m_colPastView, which serve as exclusive ends.
bool OutsideView(const CGridSheet& s, int column, long row)
{
    bool rowOut = row >= s.m_lockRows && (row < s.m_topRow || row >= s.m_rowPastView);
    bool colOut = column >= s.m_lockCols && (column < s.m_leftCol || column >= s.m_colPastView);
    return rowOut || colOut;
}
} // namespace

// Returns 1 for a cell outside the sheet and 0 when it is already the target; in that case, with
// Shift down in a multi-select grid, the block is extended to it and everything is repainted.
// Otherwise AllowMove must answer 1 and CanMoveCell agree, and CanMoveView is asked only for a
// cell outside the view; a refusal returns 2.
int CGridCtrl::GotoCell(int column, long row)
{
    CGridSheet& s = *m_sheet;
    if (column < 0 || row < 0 || column >= s.m_numberCols || row >= s.m_numberRows)
        return 1;
    if (column == s.m_targetCol && row == s.m_targetRow)
    {
        if (IsKeyDown(GRID_VK_SHIFT) && s.m_multiSelect)
        {
            s.m_selection->ExtendBlock(column, row);
            RedrawAll();
        }
        return 0;
    }
    // A joined cell is replaced by its join's start cell, after the check against the target, so
    // the checks below see the start cell.
    if (s.m_joins)
        GetJoinStartCell(&column, &row);
    if (s.m_defaultSource->AllowMove(s.m_currentCol, s.m_currentRow, column, row) != 1)
        return 2;
    if (!CanMoveCell(s.m_currentCol, s.m_currentRow, column, row))
        return 2;
    if (OutsideView(s, column, row) && !CanMoveView(s.m_leftCol, s.m_topRow, column, row))
        return 2;
    s.m_targetCol = column;
    s.m_targetRow = row;
    MakeTargetVisible();
    MoveUpdate();
    return 0;
}

// Asks the source for wanted rows past the end and passes what it found to OnRowsPastEnd; the
// result is whether the row count grew, not the found value.
bool CGridCtrl::ProbeRowsPastEnd(long wanted)
{
    CGridSheet& s = *m_sheet;
    long before = s.m_numberRows;
    long found = 0;
    s.m_defaultSource->RowsPastEnd(before, wanted, &found);
    OnRowsPastEnd(before, wanted, found);
    return s.m_numberRows > before;
}

void CGridCtrl::CurrentFromSelection()
{
    // A move from the keyboard (selection mode 0) without Shift or Ctrl
    // starts from where the selection was started.
    CGridSheet& s = *m_sheet;
    if (s.m_selectMode != 0 || IsKeyDown(GRID_VK_SHIFT) || IsKeyDown(GRID_VK_CONTROL))
        return;
    int column;
    long row;
    // Only a selection with blocks and a start cell reported (result 0) replaces the current cell;
    // the target is not touched.
    if (s.m_selection->HasBlocks() && s.m_selection->GetStartCell(&column, &row) == 0)
    {
        s.m_currentCol = column;
        s.m_currentRow = row;
    }
}

// Negative rows become 0. A row past the end first asks for more rows; if it is still past, the
// move clamps to the last row, or returns 1 when already there or the grid has no rows.
// CurrentFromSelection runs first and may move the current cell even when the method then returns
// early.
int CGridCtrl::GotoRow(long row)
{
    CGridSheet& s = *m_sheet;
    CurrentFromSelection();
    if (row < 0)
        row = 0;
    if (row >= s.m_numberRows)
    {
        ProbeRowsPastEnd(row - s.m_numberRows + 1);
        if (row >= s.m_numberRows)
        {
            if (s.m_targetRow == s.m_numberRows - 1 || s.m_numberRows == 0)
                return 1;
            row = s.m_numberRows - 1;
        }
    }
    // Example with a join over rows 4 to 6: from row 3 down to 4 lands on 4; from 4 or 5 down
    // lands on 7, or stays when the join reaches the last row; from 5 up lands on 3, or stays when
    // the join starts at row 0.
    if (s.m_joins && s.m_targetCol >= 0)
    {
        int c = s.m_targetCol;
        long start = row;
        int endColumn;
        long end;
        if (GetJoinRange(&c, &start, &endColumn, &end) == 0)
        {
            long from = s.m_targetRow;
            if (row > from)
            {
                if (from < start)
                    row = start;
                else if (end + 1 < s.m_numberRows)
                    row = end + 1;
                else
                    row = from;
            }
            else if (row < from && from <= end)
            {
                // Up out of the block, onto the first row too.
                if (start - 1 >= 0)
                    row = start - 1;
                else
                    row = from;
            }
        }
    }
    if (row == s.m_targetRow)
        return 0;
    if (!CanMoveCell(s.m_currentCol, s.m_currentRow, s.m_targetCol, row))
        return 2;
    // The target column may be negative; column 0 is used for the view test, and the target gets
    // column 0 below when columns exist.
    if (OutsideView(s, std::max(0, s.m_targetCol), row) &&
        !CanMoveView(s.m_leftCol, s.m_topRow, s.m_targetCol, row))
        return 2;
    s.m_targetRow = row;
    if (s.m_targetCol < 0 && s.m_numberCols > 0)
        s.m_targetCol = 0;
    MakeTargetVisible();
    MoveUpdate();
    return 0;
}

// Works like GotoRow for columns, but without asking for more columns: past the end it clamps to
// the last column or returns 1 when already there. It also asks AllowMove, with the current row as
// the destination row.
int CGridCtrl::GotoCol(int column)
{
    CGridSheet& s = *m_sheet;
    CurrentFromSelection();
    if (column < 0)
        column = 0;
    if (column >= s.m_numberCols)
    {
        if (s.m_targetCol == s.m_numberCols - 1)
            return 1;
        column = s.m_numberCols - 1;
    }
    // With no columns the clamp above leaves -1.
    if (column < 0)
        return 1;
    if (s.m_joins && s.m_targetRow >= 0)
    {
        int start = column;
        long r = s.m_targetRow;
        int end;
        long endRow;
        if (GetJoinRange(&start, &r, &end, &endRow) == 0)
        {
            // Same join rules as GotoRow across columns: entering from the left lands on the
            // join's first column, stepping right from inside leaves past its last, stepping left
            // from inside goes to the column before its first.
            int from = s.m_targetCol;
            if (column > from)
            {
                if (from < start)
                    column = start;
                else if (end + 1 < s.m_numberCols)
                    column = end + 1;
                else
                    column = from;
            }
            else if (column < from && from <= end)
                column = start - 1 >= 0 ? start - 1 : from;
        }
    }
    if (column == s.m_targetCol)
        return 0;
    if (s.m_defaultSource->AllowMove(s.m_currentCol, s.m_currentRow, column, s.m_currentRow) != 1)
        return 2;
    if (!CanMoveCell(s.m_currentCol, s.m_currentRow, column, s.m_targetRow))
        return 2;
    if (OutsideView(s, column, std::max(0L, s.m_targetRow)) &&
        !CanMoveView(s.m_leftCol, s.m_topRow, column, s.m_targetRow))
        return 2;
    s.m_targetCol = column;
    if (s.m_targetRow < 0 && s.m_numberRows > 0)
        s.m_targetRow = 0;
    MakeTargetVisible();
    MoveUpdate();
    return 0;
}

// Clamps into the scrollable rows and scrolls if CanMoveView agrees; unlike SetLeftCol it calls
// MoveUpdate even for an unchanged row, which still refreshes the scroll bars.
int CGridCtrl::SetTopRow(long row)
{
    CGridSheet& s = *m_sheet;
    row = std::clamp(row, s.m_lockRows, std::max(s.m_lockRows, s.m_maxTopRow));
    if (!CanMoveView(s.m_leftCol, s.m_topRow, s.m_leftCol, row))
        return 2;
    s.m_topRow = row;
    MoveUpdate();
    return 0;
}

int CGridCtrl::SetLeftCol(int column)
{
    CGridSheet& s = *m_sheet;
    column = std::clamp(column, s.m_lockCols, std::max(s.m_lockCols, s.m_maxLeftCol));
    if (column == s.m_leftCol)
        return 0;
    if (!CanMoveView(s.m_leftCol, s.m_topRow, column, s.m_topRow))
        return 2;
    s.m_leftCol = column;
    MoveUpdate();
    return 0;
}

// Counts the rows from `from`, stepping by direction, that fit whole in the unlocked height, at
// least 1. Uniform rows give room over height rounded down; otherwise the count stops before the
// first row that overflows: room 100 and rows of 30 give 3 (90 fits, 120 not). Zero-height rows
// count for free, and the count stops at either end of the sheet.
int CGridCtrl::PageRows(long from, int direction) const
{
    const CGridSheet& s = *m_sheet;
    int room = s.m_areaHeight - s.m_lockRowHeight;
    if (s.m_uniformRowHeight)
        return std::max(1, s.m_defRowHeight > 0 ? room / s.m_defRowHeight : 1);
    int used = 0;
    int count = 0;
    for (long r = from; r >= 0 && r < s.m_numberRows; r += direction)
    {
        used += s.RowHeight(r);
        if (used > room)
            break;
        ++count;
    }
    return std::max(1, count);
}

// Columns are counted the same way as rows of differing heights.
int CGridCtrl::PageCols(int from, int direction) const
{
    const CGridSheet& s = *m_sheet;
    int room = s.m_areaWidth - s.m_lockColWidth;
    int used = 0;
    int count = 0;
    for (int c = from; c >= 0 && c < s.m_numberCols; c += direction)
    {
        used += GetColWidth(c);
        if (used > room)
            break;
        ++count;
    }
    return std::max(1, count);
}

// how is 0 up, 1 down, 2 page up, 3 page down, 4 first row, 5 last row; others return 1. Steps
// start from the target row, and a page counts the target row itself: 4 rows per page take target
// 10 up to 6.
int CGridCtrl::StepCurrentRow(int how)
{
    CGridSheet& s = *m_sheet;
    long row = s.m_targetRow;
    switch (how)
    {
    case 0:
        return GotoRow(row - 1);
    case 1:
        return GotoRow(row + 1);
    case 2:
        return GotoRow(row - PageRows(row, -1));
    case 3:
        return GotoRow(row + PageRows(row, 1));
    case 4:
        return GotoRow(0);
    case 5:
        return GotoRow(s.m_numberRows - 1);
    default:
        return 1;
    }
}

// Same how codes as StepCurrentRow, across columns.
int CGridCtrl::StepCurrentCol(int how)
{
    CGridSheet& s = *m_sheet;
    int column = s.m_targetCol;
    switch (how)
    {
    case 0:
        return GotoCol(column - 1);
    case 1:
        return GotoCol(column + 1);
    case 2:
        return GotoCol(column - PageCols(column, -1));
    case 3:
        return GotoCol(column + PageCols(column, 1));
    case 4:
        return GotoCol(0);
    case 5:
        return GotoCol(s.m_numberCols - 1);
    default:
        return 1;
    }
}

// Same how codes as StepCurrentRow, moving only the view; SetTopRow clamps the result. Single
// steps skip zero-height rows, stopping at the first unlocked row or m_maxTopRow. Page up counts
// the rows fitting above the top, starting just over it; page down counts from the top row, so the
// first row not shown whole becomes the top.
int CGridCtrl::ScrollTopRow(int how)
{
    CGridSheet& s = *m_sheet;
    long top = s.m_topRow;
    switch (how)
    {
    case 0:
        --top;
        while (top > s.m_lockRows && s.RowHeight(top) == 0)
            --top;
        break;
    case 1:
        ++top;
        while (top < s.m_maxTopRow && top < s.m_numberRows && s.RowHeight(top) == 0)
            ++top;
        break;
    case 2:
        top -= PageRows(top - 1, -1);
        break;
    case 3:
        top += PageRows(top, 1);
        break;
    case 4:
        top = s.m_lockRows;
        break;
    case 5:
        top = s.m_maxTopRow;
        break;
    default:
        return 1;
    }
    return SetTopRow(top);
}

// Same as ScrollTopRow for columns, without skipping zero-width columns.
int CGridCtrl::ScrollLeftCol(int how)
{
    CGridSheet& s = *m_sheet;
    int left = s.m_leftCol;
    switch (how)
    {
    case 0:
        --left;
        break;
    case 1:
        ++left;
        break;
    case 2:
        left -= PageCols(left - 1, -1);
        break;
    case 3:
        left += PageCols(left, 1);
        break;
    case 4:
        left = s.m_lockCols;
        break;
    case 5:
        left = s.m_maxLeftCol;
        break;
    default:
        return 1;
    }
    return SetLeftCol(left);
}

// Counts from the target row; GotoRow does the clamping and join handling.
int CGridCtrl::MoveCurrentRow(long n)
{
    return GotoRow(m_sheet->m_targetRow + n);
}

int CGridCtrl::MoveCurrentCol(int n)
{
    return GotoCol(m_sheet->m_targetCol + n);
}

// Editing -------------------------------------------------------------------

int CGridCtrl::StartEdit()
{
    return StartEditAt(m_sheet->m_currentCol, m_sheet->m_currentRow, 0);
}

int CGridCtrl::StartEditWithKey(int key)
{
    return StartEditAt(m_sheet->m_currentCol, m_sheet->m_currentRow, key);
}

// A negative column or row edits a side or top heading cell, but not both at once. Returns 1 when
// an edit is open, the cell is out of range, the type forbids editing, the cell is read-only, or
// the source or CanStartEdit refuses; 2 when the move there is refused; 0 once open. m_editing is
// set early and cleared on each failure.
int CGridCtrl::StartEditAt(int column, long row, int key)
{
    CGridSheet& s = *m_sheet;
    if (m_editing)
        return 1;
    if (column >= s.m_numberCols || row >= s.m_numberRows || (column < 0 && row < 0))
        return 1;
    m_editing = true;
    m_editColumn = column;
    m_editRow = row;
    int left, right;
    long top, bottom;
    // A selection spanning more than one cell is rebuilt as one block over its bounding range; a
    // single-cell selection stays cleared.
    if (s.m_selection->GetBoundingRange(&left, &top, &right, &bottom) == 0)
    {
        s.m_selection->Clear();
        if (left != right || top != bottom)
        {
            s.m_selection->StartBlock(left, top);
            s.m_selection->ExtendBlock(right, bottom);
        }
    }
    // The move runs with the edit already open, so that it leaves the
    // selection kept above as it is.
    if (column >= 0 && row >= 0 && (column != s.m_currentCol || row != s.m_currentRow))
    {
        int moved = GotoCell(column, row);
        if (moved != 0)
        {
            m_editing = false;
            return 2;
        }
    }
    GetCellIndirect(column, row, &m_editCell);
    CGridCellType* type = CellTypeOf(&m_editCell);
    CRect rect;
    m_editSection = row < 0 ? GRID_SECTION_TOPHEADING
                            : (column < 0 ? GRID_SECTION_SIDEHEADING : GRID_SECTION_AREA);
    if (type->m_editAllowed)
    {
        // The rect is worked out only for an editable type; heading cells are offset by the
        // heading height or width and the rect loses a pixel on the right and bottom before the
        // type adjusts it.
        GetCellRect(column, row, &rect);
        if (m_editSection == GRID_SECTION_TOPHEADING)
            rect.OffsetRect(0, s.m_topHeadingHeight);
        else if (m_editSection == GRID_SECTION_SIDEHEADING)
            rect.OffsetRect(s.m_sideHeadingWidth, 0);
        rect.right -= 1;
        rect.bottom -= 1;
        type->AdjustEditRect(&rect);
    }
    if (!type->m_editAllowed || m_editCell.GetReadOnly())
    {
        m_editing = false;
        return 1;
    }
    const char* mask = m_editCell.GetMask();
    // A non-empty mask picks the masked edit window; the source and CanStartEdit get the window by
    // pointer and may swap it. AllowEditStart refuses with 0, whereas the move checks need exactly
    // 1.
    CGridEditWindow* edit = (mask && *mask) ? s.m_maskedEditWindow : s.m_editWindow;
    if (s.m_defaultSource->AllowEditStart(column, row, &edit) == 0 ||
        !CanStartEdit(column, row, &edit))
    {
        m_editing = false;
        RedrawCell(column, row);
        return 1;
    }
    m_editWindow = edit;
    if (m_editCell.GetDataType() == GDT_NUMBER)
        m_editCell.SetPlainNumber(true);
    const char* text = m_editCell.GetText();
    CFont* font = m_editCell.GetFont() ? m_editCell.GetFont() : s.m_defaultFont;
    // If the window was set to null, nothing opens, yet m_editing stays set and 0 is returned.
    if (edit)
        edit->OpenEdit(m_editSection, rect, text ? text : "", font, key, mask ? mask : "");
    return 0;
}

bool CGridCtrl::FilterEditKey(CGridEditWindow* edit, int* key)
{
    // The source must answer 1 and CanAcceptEditKey be nonzero; both get the key by pointer and
    // may change it.
    if (m_sheet->m_defaultSource->CheckEditKey(m_editColumn, m_editRow, edit, key) != 1)
        return false;
    return CanAcceptEditKey(m_editColumn, m_editRow, edit, key) != 0;
}

// With no edit open the call counts as cancelled. A refusal by the source or CanFinishEdit keeps
// an open edit open and returns 0; without an open edit it redraws the cell and returns 1.
// Otherwise the window hides, the text is stored unless cancelled, and 1 is returned.
int CGridCtrl::EditFinished(const char* text, int cancelled, int continueEdit, int nextColumn,
                            long nextRow)
{
    CGridSheet& s = *m_sheet;
    if (!m_editing)
        cancelled = 1;
    int column = m_editColumn;
    long row = m_editRow;
    if (s.m_defaultSource->AllowEditFinish(column, row, m_editWindow, text, cancelled) != 1 ||
        !CanFinishEdit(column, row, m_editWindow, text, cancelled))
    {
        if (m_editing)
            return 0;
        RedrawCell(column, row);
        return 1;
    }
    if (m_editWindow)
        m_editWindow->HideEdit();
    if (!cancelled && m_editing)
    {
        CGridCell cell;
        GetCellIndirect(column, row, &cell);
        // The type read before SetText is written back afterwards when it lies between GDT_NUMBER
        // and GDT_CURRENCY.
        int type = cell.GetDataType();
        cell.SetText(text);
        if (type >= GDT_NUMBER && type <= GDT_CURRENCY)
            cell.SetDataType(type);
        SetCell(column, row, &cell);
        // Text wider than its column runs on into an empty cell to its right.
        if (s.m_textOverlap && column >= 0 && column + 1 < s.m_numberCols && row >= 0)
        {
            CGridCell next;
            GetCellIndirect(column + 1, row, &next);
            const char* nextText = next.GetText();
            if ((!nextText || !*nextText) &&
                MeasureText(text, cell.GetFont()) > GetColWidth(column))
                RedrawAll();
        }
    }
    // Edit state is cleared before any move, so MoveUpdate handles the selection again and
    // StartEditAt on the next cell is not refused as already editing.
    bool wasEditing = m_editing;
    m_editing = false;
    m_editWindow = nullptr;
    // A data-entry grid goes on to the next column whatever key ended the
    // edit; the next cell is edited once something is typed or clicked.
    if (wasEditing && !cancelled && s.m_moveRightAfterEdit && m_editSection == GRID_SECTION_AREA)
    {
        RedrawCell(column, row);
        // At the last column the move wraps to column 0 of the next row; at the sheet's last cell
        // it stays.
        if (column + 1 < s.m_numberCols)
            GotoCell(column + 1, row);
        else if (row + 1 < s.m_numberRows)
            GotoCell(0, row + 1);
        return 1;
    }
    if (wasEditing && continueEdit && m_editSection == GRID_SECTION_AREA)
    {
        // Inside a join, a step right or down starts past the join's last column or row.
        if (s.m_joins)
        {
            int sc = column;
            long sr = row;
            int ec;
            long er;
            if (GetJoinRange(&sc, &sr, &ec, &er) == 0)
            {
                if (nextColumn > column)
                    nextColumn = ec + 1;
                if (nextRow > row)
                    nextRow = er + 1;
            }
        }
        // Off an edge wraps to the other edge without changing the other axis: with 5 columns, 5
        // becomes 0 and -1 becomes 4.
        if (nextColumn < 0)
            nextColumn = s.m_numberCols - 1;
        if (nextColumn >= s.m_numberCols)
            nextColumn = 0;
        if (nextRow < 0)
            nextRow = s.m_numberRows - 1;
        if (nextRow >= s.m_numberRows)
            nextRow = 0;
        // The source must answer 1 and CanContinueEdit agree, and both may change the next cell;
        // the next edit opens only when GotoCell there returns 0.
        if (s.m_defaultSource->AllowEditContinue(column, row, &nextColumn, &nextRow) == 1 &&
            CanContinueEdit(column, row, &nextColumn, &nextRow))
        {
            RedrawCell(column, row);
            if (GotoCell(nextColumn, nextRow) == 0)
                StartEditAt(nextColumn, nextRow, 0);
            return 1;
        }
    }
    RedrawCell(column, row);
    return 1;
}

// Returns 1 without a menu, 2 when CanShowPopupMenu refuses, 3 without windows or for a negative
// menu id, else 0. The join origin cell and section are stored before the window check, so they
// are kept even when 3 is returned; ids below 1000 are not passed on.
int CGridCtrl::ShowPopupMenu(int column, long row, const CPoint& screenPoint, int section)
{
    if (!m_sheet->m_popupMenu)
        return 1;
    JoinOrigin(&column, &row);
    if (!CanShowPopupMenu(column, row, section))
        return 2;
    m_popupColumn = column;
    m_popupRow = row;
    m_popupSection = section;
    if (!m_windows)
        return 3;
    int id = m_windows->TrackPopupMenu(screenPoint);
    if (id < 0)
        return 3;
    if (id >= 1000)
        OnPopupCommand(m_popupColumn, m_popupRow, m_popupSection, id);
    return 0;
}

// Measures on a 1 by 1 image DC in the given font or the sheet default, putting the previous font
// back before the DC goes; null text measures as empty.
int CGridCtrl::MeasureText(const char* text, CFont* font) const
{
    CImageDC dc(1, 1);
    CFont* used = font ? font : m_sheet->m_defaultFont;
    CFont* old = used ? dc.SelectObject(used) : nullptr;
    const int width = static_cast<int>(dc.GetTextExtent(text ? text : "").cx);
    if (old)
        dc.SelectObject(old);
    return width;
}

// True only for an open edit in the area, with m_editGrowth set, whose type CanOverlap; m_scratch
// is overwritten on the way.
bool CGridCtrl::EditMayGrow()
{
    if (!m_editing || m_editSection != GRID_SECTION_AREA || !m_sheet->m_editGrowth)
        return false;
    GetCellIndirect(m_editColumn, m_editRow, &m_scratch);
    return CellTypeOf(&m_scratch)->CanOverlap(&m_scratch);
}

namespace
{
// How far the needed height may exceed the edit's height before it grows.
constexpr int kEditHeightSlack = 4;
} // namespace

// When either dimension does not fit, both the right and bottom edges move to the far edge of the
// next cell right or below, or to the area's edge when no cell is hit. The result is never smaller
// than rect, nor past the area unless rect already is. Example: height 20 with slack 4 still fits
// a needed 24; 25 grows it.
CRect CGridCtrl::GrowEditRect(const CRect& rect, const CSize& needed)
{
    const CGridSheet& s = *m_sheet;
    const int right = std::max(static_cast<int>(rect.right), s.m_areaWidth - 1);
    const int bottom = std::max(static_cast<int>(rect.bottom), s.m_areaHeight - 1);
    CRect grown = rect;
    int column;
    long row;
    CRect cell;
    // Text that does not fit takes a cell more each way; a line may stand
    // a little past the edit's bottom, into its frame.
    if (needed.cx > rect.Width() || needed.cy > rect.Height() + kEditHeightSlack)
    {
        grown.right = GetCellFromPoint(rect.right + 1, rect.top, &column, &row, &cell) == 0
                          ? cell.right
                          : right;
        grown.bottom = GetCellFromPoint(rect.left, rect.bottom + 1, &column, &row, &cell) == 0
                           ? cell.bottom
                           : bottom;
    }
    grown.right = std::clamp(static_cast<int>(grown.right), static_cast<int>(rect.right), right);
    grown.bottom =
        std::clamp(static_cast<int>(grown.bottom), static_cast<int>(rect.bottom), bottom);
    return grown;
}
