/*
 * Derives a sheet's scroll limits and part positions from its column widths and row heights, and
 * writes them back into the sheet's fields. ComputeLockWidths comes first, because
 * ComputeMaxTopRow and ComputeMaxLeftCol subtract the locked sizes from the area and then clamp
 * the sheet's top row and left column to the result. Arrange only reads the sheet and returns
 * rectangles. ColumnLeft and RowTop depend on the locked sizes, the scroll position and the area
 * size having been computed.
 */
#include "grid/GridLayout.h"

#include "grid/GridSheet.h"

#include <algorithm>

int CGridLayout::ColWidth(int column) const
{
    if (column < 0 || column >= m_sheet.m_numberCols)
        return 0;
    return m_sheet.m_colInfo[static_cast<std::size_t>(column)].width;
}

void CGridLayout::ComputeLockWidths()
{
    CGridSheet& s = m_sheet;
    s.m_lockColWidth = 0;
    // Both limits are checked, so a lock count larger than the sheet only sums the columns that
    // exist.
    for (int c = 0; c < s.m_lockCols && c < s.m_numberCols; ++c)
        s.m_lockColWidth += ColWidth(c);
    s.m_lockRowHeight = 0;
    for (long r = 0; r < s.m_lockRows && r < s.m_numberRows; ++r)
        s.m_lockRowHeight += s.RowHeight(r);
}

void CGridLayout::ComputeMaxTopRow()
{
    CGridSheet& s = m_sheet;
    int room = s.m_areaHeight - s.m_lockRowHeight;
    long maxTop = s.m_lockRows;
    if (s.m_numberRows > 0)
    {
        if (s.m_uniformRowHeight)
        {
            // With uniform rows the area holds room / height whole rows, and the top row may go up
            // to the row count less that, with at least one row showing; for example, 100 rows,
            // room 200 and height 20 give fit 10 and maxTop 90.
            long fit = s.m_defRowHeight > 0 ? room / s.m_defRowHeight : s.m_numberRows;
            maxTop = std::max(s.m_lockRows, s.m_numberRows - std::max(1L, fit));
        }
        else
        {
            // Walks back from the last row, adding heights until they overflow the room; the row
            // after the one that overflowed is the lowest top row whose rows still fit.
            long r = s.m_numberRows - 1;
            int used = 0;
            while (r >= s.m_lockRows)
            {
                used += s.RowHeight(r);
                if (used > room)
                    break;
                --r;
            }
            // When every unlocked row fits, r drops below the locked rows and the view cannot
            // scroll past the first unlocked row.
            maxTop = r < s.m_lockRows ? s.m_lockRows : std::min(r + 1, s.m_numberRows - 1);
        }
    }
    s.m_maxTopRow = std::max(s.m_lockRows, maxTop);
    s.m_topRow = std::clamp(s.m_topRow, s.m_lockRows, std::max(s.m_lockRows, s.m_maxTopRow));
}

void CGridLayout::ComputeMaxLeftCol()
{
    CGridSheet& s = m_sheet;
    int room = s.m_areaWidth - s.m_lockColWidth;
    int maxLeft = s.m_lockCols;
    if (s.m_numberCols > 0)
    {
        int c = s.m_numberCols - 1;
        int used = 0;
        while (c >= s.m_lockCols)
        {
            used += ColWidth(c);
            if (used > room)
                break;
            --c;
        }
        maxLeft = c < s.m_lockCols ? s.m_lockCols : std::min(c + 1, s.m_numberCols - 1);
    }
    s.m_maxLeftCol = std::max(s.m_lockCols, maxLeft);
    s.m_leftCol = std::clamp(s.m_leftCol, s.m_lockCols, std::max(s.m_lockCols, s.m_maxLeftCol));
}

CGridLayout::Parts CGridLayout::Arrange(int width, int height) const
{
    const CGridSheet& s = m_sheet;
    // Whether the rows and columns fit decides which bars show.
    long rowsHeight = 0;
    // Summing stops once it passes the client size, because only whether the rows fit is used.
    for (long r = 0; r < s.m_numberRows && rowsHeight <= height; ++r)
        rowsHeight += s.RowHeight(r);
    long colsWidth = 0;
    for (int c = 0; c < s.m_numberCols && colsWidth <= width; ++c)
        colsWidth += ColWidth(c);
    int vBar = 0;
    int hBar = 0;
    // A second pass catches the case where one bar brings on the other: rows that fit only without
    // a horizontal bar show no vertical bar in pass one, then a horizontal bar is added for wide
    // columns, and pass two adds the vertical bar.
    for (int pass = 0; pass < 2; ++pass)
    {
        vBar = rowsHeight > height - s.m_topHeadingHeight - hBar ? s.m_vScrollWidth : 0;
        hBar = colsWidth > width - s.m_sideHeadingWidth - vBar ? s.m_hScrollHeight : 0;
    }
    Parts parts;
    parts.vScrollShown = vBar > 0;
    parts.hScrollShown = hBar > 0;
    int side = s.m_sideHeadingWidth;
    int top = s.m_topHeadingHeight;
    // The max calls keep the area from turning inside out when the headings and bars exceed the
    // client.
    CRect area(side, top, std::max(side, width - vBar), std::max(top, height - hBar));
    CRect vScroll(width - vBar, 0, width, height - hBar);
    CRect hScroll(0, height - hBar, width - vBar, height);
    if (!vBar)
        vScroll.SetRectEmpty();
    if (!hBar)
        hScroll.SetRectEmpty();
    parts.rects[0] = area;
    parts.rects[1] = CRect(side, 0, area.right, top);
    parts.rects[2] = CRect(0, top, side, area.bottom);
    parts.rects[3] = CRect(0, 0, side, top);
    parts.rects[4] = vScroll;
    parts.rects[5] = hScroll;
    return parts;
}

int CGridLayout::ColumnLeft(int column) const
{
    const CGridSheet& s = m_sheet;
    if (column < 0)
    {
        int x = 0;
        int count = static_cast<int>(s.m_sideHeadingWidths.size());
        // Heading column -1 is the one next to the area: summing the widths at indices above -1 -
        // column and subtracting the total heading width gives its negative left edge.
        for (int i = count - 1; i > -1 - column; --i)
            x += s.m_sideHeadingWidths[static_cast<std::size_t>(i)];
        return x - s.m_sideHeadingWidth;
    }
    if (column < s.m_lockCols)
    {
        int x = 0;
        for (int c = 0; c < column; ++c)
            x += ColWidth(c);
        return x;
    }
    int x = s.m_lockColWidth;
    // The walk stops once it is 10 pixels past the area, so columns further right all get about
    // that position, which is out of view.
    if (column >= s.m_leftCol)
        for (int c = s.m_leftCol; c < column && x <= s.m_areaWidth + 10; ++c)
            x += ColWidth(c);
    else
    {
        // Columns scrolled off to the left are placed 10 pixels before the locked edge, less their
        // widths, so they fall outside the visible area.
        x -= 10;
        for (int c = column; c < s.m_leftCol; ++c)
            x -= ColWidth(c);
    }
    return x;
}

long CGridLayout::RowTop(long row) const
{
    const CGridSheet& s = m_sheet;
    if (row < 0)
    {
        int y = 0;
        int count = static_cast<int>(s.m_topHeadingHeights.size());
        for (int i = count - 1; i > -1 - row; --i)
            y += s.m_topHeadingHeights[static_cast<std::size_t>(i)];
        return static_cast<long>(y - s.m_topHeadingHeight);
    }
    if (row < s.m_lockRows)
    {
        long y = 0;
        for (long r = 0; r < row; ++r)
            y += s.RowHeight(r);
        return y;
    }
    long y = s.m_lockRowHeight;
    // Uniform rows are placed by multiplying instead of walking, which keeps this cheap on long
    // sheets.
    if (row >= s.m_topRow)
    {
        if (s.m_uniformRowHeight)
            y += (row - s.m_topRow) * s.m_defRowHeight;
        else
            for (long r = s.m_topRow; r < row && y <= s.m_areaHeight + 10; ++r)
                y += s.RowHeight(r);
    }
    else
        y -= 10 + (s.m_topRow - row) * s.m_defRowHeight;
    return y;
}
