/*
 * Paints the grid's cell area, its top and side headings and the corner, and keeps repaints small
 * after a scroll. A paint pass turns an update rectangle into draw hints: the touched cells,
 * stretched over joined blocks, plus the current cell. It then walks the shown rows and columns
 * (locked ones first, then from the first scrolled one) and draws each hinted cell through its
 * cell type. The scroll updates compare the view's first row and column with those recorded by the
 * last full pass (m_paintedLeft, m_paintedTop, m_paintedSideTop). They then either ask the window
 * to move pixels and redraw the uncovered strips, or invalidate the whole section.
 */
#include "grid/GridCtrl.h"

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"

#include <algorithm>
#include <set>
#include <utility>

// Returns 0 and sets *current to 1 for the current cell, or for every cell of the current row when
// rows are highlighted, so a current cell never reports a selection. A selected cell returns its
// selection order plus one (order 2 gives 3), and any other cell returns 0.
int CGridCtrl::CellSelectionState(int column, long row, int* current)
{
    CGridSheet& s = *m_sheet;
    *current = 0;
    bool isCurrent = s.m_highlightRow ? row == s.m_currentRow
                                      : (column == s.m_currentCol && row == s.m_currentRow);
    if (isCurrent)
    {
        *current = 1;
        return 0;
    }
    int order = 0;
    if (s.m_selection->IsSelected(column, row, &order))
        return order + 1;
    return 0;
}

void CGridCtrl::DrawCellAt(CDC* dc, CRect rect, int column, long row, int selected, int current)
{
    // m_scratch is shared with PaintArea and is overwritten here, so anything read into it earlier
    // is gone after this call.
    GetCellIndirect(column, row, &m_scratch);
    // The cell type may change pens, brushes or clipping; restoring the saved state keeps those
    // changes out of the next cell.
    int saved = dc->SaveDC();
    CellTypeOf(&m_scratch)->OnDraw(dc, &rect, column, row, &m_scratch, selected, current);
    dc->RestoreDC(saved);
}

void CGridCtrl::HintAreaRect(CGridDrawHints& hints, const CRect& rect)
{
    CGridSheet& s = *m_sheet;
    // An empty rectangle stands for the whole area.
    if (rect.IsRectEmpty())
    {
        hints.AddAll();
        return;
    }
    // The columns (rows) the rectangle touches; with locked ones the range
    // also spans the scrolled-off ones between, which are not drawn.
    auto touched = [&](bool columns, long from, long to, long* first, long* last)
    {
        *first = -1;
        *last = -1;
        long position = 0;
        s.WalkShown(columns,
                    [&](long index, int size)
                    {
                        // Half-open overlap test: a column at 40 of width 20 and a rectangle from
                        // 50 to 70 give 60 > 50 and 40 < 70, so it counts.
                        if (position + size > from && position < to)
                        {
                            *first = *first < 0 ? index : std::min(*first, index);
                            *last = std::max(*last, index);
                        }
                        position += size;
                        // Ends the walk once the running position reaches the far edge.
                        return position < to;
                    });
        return *first >= 0;
    };
    long firstCol, lastCol, firstRow, lastRow;
    // If no column or no row is touched, no hint is added.
    if (!touched(true, rect.left, rect.right, &firstCol, &lastCol) ||
        !touched(false, rect.top, rect.bottom, &firstRow, &lastRow))
        return;
    // Only the bottom-right touched cell's join is looked up; when GetJoinRange returns 0, its end
    // cell can push the last column and row further out.
    int joinCol = static_cast<int>(lastCol);
    long joinRow = lastRow;
    int endCol;
    long endRow;
    if (GetJoinRange(&joinCol, &joinRow, &endCol, &endRow) == 0)
    {
        lastCol = std::max(lastCol, static_cast<long>(endCol));
        lastRow = std::max(lastRow, endRow);
    }
    hints.AddRange(static_cast<int>(firstCol), firstRow, static_cast<int>(lastCol), lastRow);
}

void CGridCtrl::HintCurrentCell(CGridDrawHints& hints, int column, long row)
{
    if (row < 0)
        return;
    // With row highlighting the whole row is redrawn; max(0, …) keeps the range valid when there
    // are no columns.
    if (m_sheet->m_highlightRow)
        hints.AddRange(0, row, std::max(0, m_sheet->m_numberCols - 1), row);
    else if (column >= 0)
        hints.AddRange(column, row, column, row);
}

void CGridCtrl::PaintArea(CDC* dc, const CRect& update)
{
    CGridDrawHints hints;
    HintAreaRect(hints, update);
    // The current cell is always hinted, because the focus rectangle is drawn only over a hinted
    // current cell.
    HintCurrentCell(hints, m_sheet->m_currentCol, m_sheet->m_currentRow);
    PaintArea(dc, hints);
}

void CGridCtrl::PaintArea(CDC* dc, CGridDrawHints& hints, CDC* screen)
{
    CGridSheet& s = *m_sheet;
    // With painting off, the hints are dropped and nothing is drawn.
    if (!s.m_paintingEnabled)
    {
        hints.Clear();
        return;
    }
    // A cell type that asks for another cell to be drawn while this pass
    // runs (text running on to the right) has it added to the pass.
    CGridDrawHints* outerHints = m_paintHints;
    m_paintHints = &hints;
    CFont* oldFont = s.m_defaultFont ? dc->SelectObject(s.m_defaultFont) : nullptr;
    CFont* oldScreenFont =
        screen && s.m_defaultFont ? screen->SelectObject(s.m_defaultFont) : nullptr;
    if (screen)
        OnPaintDCReady(screen, dc, GRID_SECTION_AREA);
    else
        OnPaintDCReady(dc, nullptr, GRID_SECTION_AREA);
    int width = s.m_areaWidth;
    int height = s.m_areaHeight;
    // Both start at the counts and are lowered to the row or column crossing the area's edge.
    s.m_colPastView = s.m_numberCols;
    s.m_rowPastView = s.m_numberRows;
    int y = 0;
    int usedRight = 0;
    long r = 0;
    m_focusRect.SetRectEmpty();
    for (; r < s.m_numberRows; ++r)
    {
        // After the locked rows the walk jumps to the first scrolled row: with 2 locked rows and
        // top row 10 it draws 0, 1, 10, 11 and so on.
        if (r == s.m_lockRows && r < s.m_topRow)
            r = s.m_topRow;
        if (r >= s.m_numberRows)
            break;
        int h = s.RowHeight(r);
        // Hidden rows take no height and are skipped.
        if (h == 0)
            continue;
        int x = 0;
        for (int c = 0; c < s.m_numberCols; ++c)
        {
            if (c == s.m_lockCols && c < s.m_leftCol)
                c = s.m_leftCol;
            if (c >= s.m_numberCols)
                break;
            int w = GetColWidth(c);
            if (w == 0)
                continue;
            CRect rect(x, y, x + w, y + h);
            int current = 0;
            // Cells outside the hints are not drawn but still advance x and can set the focus
            // rectangle.
            if (hints.IsHinted(c, r))
            {
                int column = c;
                long row = r;
                GetCellIndirect(c, r, &m_scratch);
                bool draw = true;
                // A joined block is drawn once, from its start cell over the whole block
                // rectangle; MarkJoinDrawn returns false when the block was already drawn in this
                // pass.
                if (s.m_joins && m_scratch.IsPropertySet(GCP_JOIN))
                {
                    int ec;
                    long er;
                    if (GetJoinRange(&column, &row, &ec, &er) == 0)
                    {
                        if (!hints.MarkJoinDrawn(column, row))
                            draw = false;
                        else
                            GetRangeRect(column, row, ec, er, &rect);
                    }
                }
                if (draw)
                {
                    int selected = CellSelectionState(column, row, &current);
                    DrawCellAt(dc, rect, column, row, selected, current);
                }
            }
            // The recorded rectangle is the block's only when the block was drawn at this cell;
            // otherwise it is the plain cell.
            if (c == s.m_currentCol && r == s.m_currentRow)
                m_focusRect = rect;
            x += w;
            // The column crossing the right edge is drawn partly; the smallest such column over
            // all rows is kept.
            if (x > width)
            {
                s.m_colPastView = std::min(s.m_colPastView, c);
                break;
            }
        }
        usedRight = std::max(usedRight, x);
        y += h;
        if (y > height)
        {
            s.m_rowPastView = r;
            break;
        }
    }
    // The last known row is painted with room below it: ask for the rows
    // that would fill it (a source that pages grows the grid here).
    if (r >= s.m_numberRows && y <= height && s.m_numberRows > 0 && !m_probing)
    {
        m_probing = true;
        long wanted = (height - y) / std::max(1, s.m_defRowHeight) + 1;
        // Rows found below a last row that ends at the area's bottom are
        // out of view: nothing to draw (an empty rectangle would ask for
        // the whole area, and a wheel step would repaint a page).
        if (ProbeRowsPastEnd(wanted) && m_windows && y < height)
            m_windows->InvalidateAreaRect(CRect(0, y, width, height));
        m_probing = false;
    }
    // Locked areas are parted from the scrolled ones by a black line.
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    // Each line stops one pixel past the painted extent, and sits on the last pixel of the locked
    // width or height.
    CPen* oldPen = dc->SelectObject(&black);
    if (s.m_lockCols > 0)
    {
        dc->MoveTo(s.m_lockColWidth - 1, 0);
        dc->LineTo(s.m_lockColWidth - 1, std::min(y, height) + 1);
    }
    if (s.m_lockRows > 0)
    {
        dc->MoveTo(0, s.m_lockRowHeight - 1);
        dc->LineTo(std::min(usedRight, width) + 1, s.m_lockRowHeight - 1);
    }
    dc->SelectObject(oldPen);
    COLORREF back = GetDefaultBackColor(GRID_SECTION_AREA);
    // The strip right of the columns spans the full height; the strip below the rows stops at
    // usedRight so the two fills do not overlap.
    if (usedRight < width)
        dc->FillSolidRect(CRect(usedRight, 0, width, height), back);
    if (y < height)
        dc->FillSolidRect(CRect(0, y, std::min(usedRight, width), height), back);
    // A negative m_moveLineX means no column is being moved; otherwise a 2-pixel black bar marks
    // the drop place.
    if (m_moveLineX >= 0)
        dc->FillSolidRect(CRect(m_moveLineX - 1, 0, m_moveLineX + 1, height), RGB(0, 0, 0));
    // The focus rectangle is inverted onto the pixels: only over a current
    // cell drawn afresh in this pass.
    bool focus = m_windows && m_windows->AreaHasFocus();
    // With row highlighting the row was hinted from column 0, so the check uses column max(0,
    // current column); the rectangle is then widened to the painted row.
    if (focus && !m_editing && s.m_currentRow >= 0 && !m_focusRect.IsRectEmpty() &&
        hints.IsHinted(s.m_highlightRow ? std::max(0, s.m_currentCol) : s.m_currentCol,
                       s.m_currentRow))
    {
        CRect rect = m_focusRect;
        if (s.m_highlightRow)
        {
            rect.left = 0;
            rect.right = std::min(usedRight, width);
        }
        DrawCurrentCellFocus(dc, &rect);
    }
    if (oldFont)
        dc->SelectObject(oldFont);
    if (oldScreenFont)
        screen->SelectObject(oldScreenFont);
    // The view's first row and column are recorded for the next scroll update, and the hints are
    // cleared for reuse.
    m_paintHints = outerHints;
    m_paintedLeft = s.m_leftCol;
    m_paintedTop = s.m_topRow;
    hints.Clear();
}

namespace
{
// The pixels between two first-shown columns (rows), signed: positive when
// the view moved on. Stops counting once past `limit`. The sizes come from
// the grid's checked getters: a row or column the grid no longer holds (the
// picture was painted before the count shrank) is 0 pixels.
template <class SizeOf> long PixelsBetween(long from, long to, long limit, SizeOf sizeOf)
{
    // Example with sizes of 20: from 3 to 5 gives 40, and from 5 to 3 gives -40. Once the sum
    // passes the limit, the loop stops and the result stays past it.
    long sum = 0;
    for (long i = std::min(from, to); i < std::max(from, to) && sum <= limit; ++i)
        sum += sizeOf(i);
    return from <= to ? sum : -sum;
}
} // namespace

void CGridCtrl::UpdateAreaAfterScroll(int oldColumn, long oldRow)
{
    CGridSheet& s = *m_sheet;
    const int oldLeft = m_paintedLeft;
    const long oldTop = m_paintedTop;
    const bool columns = s.m_leftCol != oldLeft;
    const bool rows = s.m_topRow != oldTop;
    const int width = s.m_areaWidth;
    const int height = s.m_areaHeight;
    // The thumb hints sit over the grid while a thumb is dragged, and a
    // move of both ways past locked columns or rows has no one rectangle to
    // scroll: those repaint whole.
    bool scroll = oldLeft >= 0 && oldTop >= 0 && !s.m_vScrollHints && !s.m_hScrollHints &&
                  !(columns && rows && (s.m_lockCols > 0 || s.m_lockRows > 0));
    long dx = 0;
    long dy = 0;
    if (scroll)
    {
        // Example: old top 10, new top 13, row height 20 give dy = -60, so the content moves up 60
        // pixels.
        if (s.m_uniformRowHeight)
            dy = (oldTop - s.m_topRow) * static_cast<long>(s.m_defRowHeight);
        else
            dy = -PixelsBetween(oldTop, s.m_topRow, height,
                                [&](long r) { return static_cast<long>(GetRowHeight(r)); });
        dx = -PixelsBetween(oldLeft, s.m_leftCol, width,
                            [&](long c)
                            { return static_cast<long>(GetColWidth(static_cast<int>(c))); });
        // A move as large as the scrolled part leaves no pixel to reuse.
        scroll =
            std::abs(dx) < width - s.m_lockColWidth && std::abs(dy) < height - s.m_lockRowHeight;
    }
    if (scroll)
    {
        // If only rows moved, the locked rows stay put; if only columns moved, the locked columns
        // stay; if both moved (allowed only with no locks) the whole area moves.
        CRect moved(0, 0, width, height);
        if (!columns)
            moved.top = s.m_lockRowHeight;
        else if (!rows)
            moved.left = s.m_lockColWidth;
        CGridDrawHints hints;
        // The strips the moved pixels uncover.
        if (dy < 0)
            HintAreaRect(hints, CRect(moved.left, static_cast<int>(height + dy), width, height));
        else if (dy > 0)
            HintAreaRect(hints,
                         CRect(moved.left, moved.top, width, static_cast<int>(moved.top + dy)));
        if (dx < 0)
            HintAreaRect(hints, CRect(static_cast<int>(width + dx), moved.top, width, height));
        else if (dx > 0)
            HintAreaRect(hints,
                         CRect(moved.left, moved.top, static_cast<int>(moved.left + dx), height));
        // The old and new current cells are redrawn so the highlight and focus follow the move.
        HintCurrentCell(hints, oldColumn, oldRow);
        HintCurrentCell(hints, s.m_currentCol, s.m_currentRow);
        // When the window cannot scroll, the area is invalidated whole below.
        if (m_windows->ScrollArea(static_cast<int>(dx), static_cast<int>(dy), moved, hints))
        {
            m_paintedLeft = s.m_leftCol;
            m_paintedTop = s.m_topRow;
            return;
        }
    }
    m_windows->Invalidate(GRID_SECTION_AREA);
}

void CGridCtrl::DrawCurrentCellFocus(CDC* dc, RECT* rect)
{
    CGridCell cell;
    GetCellIndirect(m_sheet->m_currentCol, m_sheet->m_currentRow, &cell);
    // A cell type that draws its own focus returns true and skips the default rectangle.
    if (CellTypeOf(&cell)->DrawFocus(dc, rect, m_sheet->m_currentCol, m_sheet->m_currentRow))
        return;
    CRect r(*rect);
    // Shrunk by one pixel so the dotted rectangle stays inside the cell's right and bottom edges.
    r.right -= 1;
    r.bottom -= 1;
    dc->DrawFocusRect(r);
}

void CGridCtrl::PaintTopHeading(CDC* dc)
{
    PaintHeading(dc, true);
}

void CGridCtrl::PaintSideHeading(CDC* dc)
{
    PaintHeading(dc, false);
}

// A null hints pointer draws every heading cell.
void CGridCtrl::PaintHeading(CDC* dc, bool top, const CGridDrawHints* hints)
{
    CGridSheet& s = *m_sheet;
    if (!s.m_paintingEnabled)
        return;
    int section = top ? GRID_SECTION_TOPHEADING : GRID_SECTION_SIDEHEADING;
    CFont* oldFont = s.m_defaultFont ? dc->SelectObject(s.m_defaultFont) : nullptr;
    OnPaintDCReady(dc, nullptr, section);
    // Along the heading: the columns (rows) as the area shows them; across
    // it: the heading rows (columns) from the outermost in.
    const CRect& window = s.m_rects[top ? 1 : 2];
    const int extent = top ? window.Width() : window.Height();
    const std::vector<int>& across = top ? s.m_topHeadingHeights : s.m_sideHeadingWidths;
    // A joined block of heading cells is drawn once, over the whole block.
    CGridDrawHints blocks;
    int along = 0;
    s.WalkShown(top,
                [&](long index, int size)
                {
                    int offset = 0;
                    // Heading levels run from the outermost in: with two heading rows, i = 1 (row
                    // -2) sits at offset 0 and i = 0 (row -1) sits below it.
                    for (int i = static_cast<int>(across.size()) - 1; i >= 0; --i)
                    {
                        const int thickness = across[static_cast<std::size_t>(i)];
                        int column = top ? static_cast<int>(index) : -1 - i;
                        long row = top ? -1 - i : index;
                        CRect rect = top ? CRect(along, offset, along + size, offset + thickness)
                                         : CRect(offset, along, offset + thickness, along + size);
                        offset += thickness;
                        // The offset is advanced before this skip, so skipped cells keep later
                        // levels in place.
                        if (hints && !hints->IsHinted(column, row))
                            continue;
                        int startColumn = column;
                        long startRow = row;
                        int endColumn;
                        long endRow;
                        if (GetJoinRange(&startColumn, &startRow, &endColumn, &endRow) == 0)
                        {
                            if (!blocks.MarkJoinDrawn(startColumn, startRow))
                                continue;
                            column = startColumn;
                            row = startRow;
                            rect = HeadingRect(top, column, row, endColumn, endRow);
                        }
                        // The column being moved is drawn as selected.
                        DrawCellAt(dc, rect, column, row, top && column == m_moveColumn ? 1 : 0, 0);
                    }
                    along += size;
                    // The walk continues while the position is within the heading's extent, so the
                    // cell crossing the end is drawn partly.
                    return along <= extent;
                });
    if (along < extent)
    {
        CRect rest = top ? CRect(along, 0, extent, s.m_topHeadingHeight)
                         : CRect(0, along, s.m_sideHeadingWidth, extent);
        dc->FillSolidRect(rest, GetDefaultBackColor(section));
    }
    if (oldFont)
        dc->SelectObject(oldFont);
    // Only a full side-heading paint records its top row, since a hinted pass may not cover every
    // row.
    if (!top && !hints)
        m_paintedSideTop = s.m_topRow;
}

// Hints every side-heading column (-columns to -1) of each shown row that overlaps the pixel span
// from top to bottom, end excluded.
void CGridCtrl::HintHeadingRows(CGridDrawHints& hints, int top, int bottom) const
{
    const CGridSheet& s = *m_sheet;
    const int columns = GetSideHeadingCols();
    long position = 0;
    s.WalkShown(false,
                [&](long row, int size)
                {
                    if (position + size > top && position < bottom)
                        hints.AddRange(-columns, row, -1, row);
                    position += size;
                    return position < bottom;
                });
}

void CGridCtrl::UpdateSideHeadingAfterScroll(long oldRow)
{
    // The row heading moves its pixels with the rows and draws only the
    // strip they uncover, the row left and the row reached; a move past
    // its height draws it whole.
    CGridSheet& s = *m_sheet;
    const long oldTop = m_paintedSideTop;
    const int height = s.m_areaHeight;
    // A heading not painted yet has no pixels to move: it is drawn whole.
    long dy = height;
    if (oldTop >= 0 && s.m_uniformRowHeight)
        dy = (oldTop - s.m_topRow) * static_cast<long>(s.m_defRowHeight);
    else if (oldTop >= 0)
        dy = -PixelsBetween(oldTop, s.m_topRow, height,
                            [&](long r) { return static_cast<long>(GetRowHeight(r)); });
    // A dy of 0 gives an empty strip, so only the old and current rows are hinted.
    if (std::abs(dy) < height - s.m_lockRowHeight)
    {
        CGridDrawHints hints;
        const int moved = s.m_lockRowHeight;
        if (dy < 0)
            HintHeadingRows(hints, static_cast<int>(height + dy), height);
        else
            HintHeadingRows(hints, moved, static_cast<int>(moved + dy));
        const int columns = GetSideHeadingCols();
        if (oldRow >= 0)
            hints.AddRange(-columns, oldRow, -1, oldRow);
        if (s.m_currentRow >= 0)
            hints.AddRange(-columns, s.m_currentRow, -1, s.m_currentRow);
        // When the window cannot scroll the heading, it is invalidated whole below.
        if (m_windows->ScrollSideHeading(static_cast<int>(dy), moved, hints))
        {
            m_paintedSideTop = s.m_topRow;
            return;
        }
    }
    m_windows->Invalidate(GRID_SECTION_SIDEHEADING);
}

void CGridCtrl::PaintCorner(CDC* dc)
{
    CGridSheet& s = *m_sheet;
    if (!s.m_paintingEnabled)
        return;
    // The corner uses the top heading's set-up, and cell (-1, -1) is drawn over the full corner
    // rectangle.
    OnPaintDCReady(dc, nullptr, GRID_SECTION_TOPHEADING);
    CGridCell cell;
    GetCellIndirect(-1, -1, &cell);
    CFont* oldFont = s.m_defaultFont ? dc->SelectObject(s.m_defaultFont) : nullptr;
    CRect rect(0, 0, s.m_sideHeadingWidth, s.m_topHeadingHeight);
    CellTypeOf(&cell)->OnDraw(dc, &rect, -1, -1, &cell, 0, 0);
    if (oldFont)
        dc->SelectObject(oldFont);
}
