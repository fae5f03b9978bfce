#pragma once
// CGridLayout: the geometry of a grid sheet, apart from any window: the
// sizes of the locked columns and rows, how far the view may scroll, where
// the area, the headings and the bars lie in the client, and where a column
// or row starts in the area. It reads and sets the sheet's sizes only; when
// to lay out again or redraw is the grid's to decide.

#include "base/Rect.h"

class CGridSheet;

class CGridLayout
{
public:
    // The area, column heading, row heading, corner and the two bars, in the
    // order the sheet keeps them, and which bars are shown.
    struct Parts
    {
        CRect rects[6];
        bool vScrollShown = false;
        bool hScrollShown = false;
    };

    explicit CGridLayout(CGridSheet& sheet) : m_sheet(sheet) {}

    // The width of an area column; 0 for a heading column or one past the
    // sheet.
    int ColWidth(int column) const;

    // Sums the locked columns' widths and the locked rows' heights.
    void ComputeLockWidths();

    // The last top row (left column) with which the rows (columns) still
    // fill the area; the view's top row (left column) is held within it.
    void ComputeMaxTopRow();
    void ComputeMaxLeftCol();

    // Lays a client of this size out. Whether the rows and columns fit
    // decides which bars show, and a bar shown takes room from the other
    // direction, hence the two passes.
    Parts Arrange(int width, int height) const;

    // Where a column (row) starts, relative to the area: heading columns
    // (rows) are negative and start left of (above) it; columns scrolled out
    // of view start before the locked ones.
    int ColumnLeft(int column) const;
    long RowTop(long row) const;

private:
    CGridSheet& m_sheet;
};
