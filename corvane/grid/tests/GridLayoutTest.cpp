#include "grid/GridLayout.h"
#include "grid/GridSheet.h"

#include <vector>

#include <gtest/gtest.h>

namespace
{
// A sheet with these column widths and row heights, locked columns and rows
// and the view scrolled to a left column and top row.
struct Shape
{
    std::vector<int> widths;
    std::vector<int> heights;
    int lockCols = 0;
    long lockRows = 0;
    int leftCol = 0;
    long topRow = 0;
};

class GridLayoutTest : public ::testing::Test
{
protected:
    void Make(const Shape& shape, int areaWidth = 200, int areaHeight = 200)
    {
        m_sheet.m_numberCols = static_cast<int>(shape.widths.size());
        m_sheet.m_colInfo.resize(shape.widths.size());
        for (std::size_t i = 0; i < shape.widths.size(); ++i)
            m_sheet.m_colInfo[i].width = shape.widths[i];
        m_sheet.m_numberRows = static_cast<long>(shape.heights.size());
        m_sheet.m_rowHeights = shape.heights;
        m_sheet.m_lockCols = shape.lockCols;
        m_sheet.m_lockRows = shape.lockRows;
        m_sheet.m_leftCol = shape.leftCol;
        m_sheet.m_topRow = shape.topRow;
        m_sheet.m_areaWidth = areaWidth;
        m_sheet.m_areaHeight = areaHeight;
        m_layout.ComputeLockWidths();
    }

    CGridSheet m_sheet{nullptr};
    CGridLayout m_layout{m_sheet};
};

TEST_F(GridLayoutTest, LockedSizesCountOnlyTheSheetsColumnsAndRows)
{
    Make({.widths = {30, 0, 40}, .heights = {20, 25}, .lockCols = 2, .lockRows = 2});
    EXPECT_EQ(m_sheet.m_lockColWidth, 30);
    EXPECT_EQ(m_sheet.m_lockRowHeight, 45);
    EXPECT_EQ(m_layout.ColWidth(1), 0);
    EXPECT_EQ(m_layout.ColWidth(3), 0);  // past the sheet
    EXPECT_EQ(m_layout.ColWidth(-1), 0); // a heading column
}

// Columns start after the locked ones from the left column on; those
// scrolled out of view start before the locked ones, 10 pixels beyond them.
TEST_F(GridLayoutTest, ColumnStartsWithLockedHiddenAndScrolledColumns)
{
    struct Case
    {
        int leftCol;
        int column;
        int left;
    };
    const Case cases[] = {
        {2, 0, 0},   // locked
        {2, 2, 30},  // the left column follows the locked one
        {2, 3, 70},  //
        {2, 4, 120}, //
        {2, 1, 20},  // hidden (zero width) and scrolled out
        {3, 3, 30},  // scrolled one on
        {3, 4, 80},  //
        {3, 2, -20}, // scrolled out: before the locked column
        {4, 1, -70}, // three scrolled out, the hidden one adds nothing
    };
    for (const Case& c : cases)
    {
        Make({.widths = {30, 0, 40, 50, 60}, .heights = {}, .lockCols = 1, .leftCol = c.leftCol});
        EXPECT_EQ(m_layout.ColumnLeft(c.column), c.left)
            << "left column " << c.leftCol << ", column " << c.column;
    }
}

TEST_F(GridLayoutTest, HeadingColumnsAndRowsStartLeftOfAndAboveTheArea)
{
    Make({.widths = {30}, .heights = {20}});
    m_sheet.m_sideHeadingWidths = {15, 25};
    m_sheet.m_sideHeadingWidth = 40;
    m_sheet.m_topHeadingHeights = {12, 8};
    m_sheet.m_topHeadingHeight = 20;
    EXPECT_EQ(m_layout.ColumnLeft(-1), -15);
    EXPECT_EQ(m_layout.ColumnLeft(-2), -40);
    EXPECT_EQ(m_layout.RowTop(-1), -12);
    EXPECT_EQ(m_layout.RowTop(-2), -20);
}

TEST_F(GridLayoutTest, RowStartsWithLockedHiddenScrolledAndUniformRows)
{
    struct Case
    {
        bool uniform;
        long topRow;
        long row;
        long top;
    };
    // Rows scrolled out step back by the default height, whatever theirs.
    const Case cases[] = {
        {false, 3, 0, 0},   {false, 3, 3, 20},         {false, 3, 4, 50}, {false, 3, 1, -30},
        {false, 3, 2, -10}, {true, 2, 5, 18 + 3 * 18}, {true, 2, 0, 0},   {true, 2, 1, -10},
    };
    for (const Case& c : cases)
    {
        Make({.widths = {}, .heights = {20, 25, 0, 30, 35, 40}, .lockRows = 1, .topRow = c.topRow});
        m_sheet.m_defRowHeight = c.uniform ? 18 : 20;
        m_sheet.m_uniformRowHeight = c.uniform;
        m_layout.ComputeLockWidths();
        EXPECT_EQ(m_layout.RowTop(c.row), c.top) << (c.uniform ? "uniform" : "own heights")
                                                 << ", top row " << c.topRow << ", row " << c.row;
    }
}

// The furthest the view scrolls is the first column (row) from which the
// rest fit the room the locked ones leave; the view is held within it.
TEST_F(GridLayoutTest, ScrollLimitsAndTheViewHeldWithinThem)
{
    struct Case
    {
        std::vector<int> sizes;
        int lock;
        int area;
        int view;
        int max;
        int heldView;
    };
    const Case cases[] = {
        {{30, 40, 50, 60}, 1, 130, 5, 3, 3},   // only the last fits beside the locked
        {{30, 40, 50, 60}, 1, 140, 0, 2, 1},   // the last two fit; the view not before the lock
        {{30, 40, 0, 0, 60}, 1, 130, 4, 1, 1}, // hidden columns take no room: all fit
        {{10, 10}, 0, 100, 1, 0, 0},           // everything fits
        {{}, 0, 100, 0, 0, 0},                 // an empty sheet
    };
    for (const Case& c : cases)
    {
        Make({.widths = c.sizes,
              .heights = c.sizes,
              .lockCols = c.lock,
              .lockRows = c.lock,
              .leftCol = c.view,
              .topRow = c.view},
             c.area, c.area);
        m_layout.ComputeMaxLeftCol();
        m_layout.ComputeMaxTopRow();
        EXPECT_EQ(m_sheet.m_maxLeftCol, c.max) << "area " << c.area;
        EXPECT_EQ(m_sheet.m_leftCol, c.heldView) << "area " << c.area;
        EXPECT_EQ(m_sheet.m_maxTopRow, c.max) << "area " << c.area;
        EXPECT_EQ(m_sheet.m_topRow, c.heldView) << "area " << c.area;
    }
}

TEST_F(GridLayoutTest, UniformRowsScrollByWholeRowsThatFit)
{
    Make({.widths = {}, .heights = std::vector<int>(10, 0)}, 200, 75);
    m_sheet.m_defRowHeight = 20;
    m_sheet.m_uniformRowHeight = true;
    m_layout.ComputeMaxTopRow();
    EXPECT_EQ(m_sheet.m_maxTopRow, 7); // three rows of 20 fit in 75
}

// A bar shows when the rows (columns) do not fit; a bar shown takes room
// from the other direction, which may then need its bar too.
TEST_F(GridLayoutTest, ArrangeChoosesTheBarsAndPlacesTheParts)
{
    struct Case
    {
        const char* name;
        int columns; // of 50 pixels
        int rowsHeight;
        CRect area;
        CRect vScroll;
        CRect hScroll;
    };
    const Case cases[] = {
        {"all fit", 2, 60, {40, 20, 300, 200}, {}, {}},
        {"rows overflow", 2, 400, {40, 20, 284, 200}, {284, 0, 300, 200}, {}},
        {"columns overflow", 6, 60, {40, 20, 300, 184}, {}, {0, 184, 300, 200}},
        {"the column bar pushes the rows over",
         6,
         170,
         {40, 20, 284, 184},
         {284, 0, 300, 184},
         {0, 184, 284, 200}},
    };
    for (const Case& c : cases)
    {
        Make({.widths = std::vector<int>(static_cast<std::size_t>(c.columns), 50),
              .heights = {c.rowsHeight}});
        m_sheet.m_sideHeadingWidth = 40;
        m_sheet.m_topHeadingHeight = 20;
        m_sheet.m_vScrollWidth = 16;
        m_sheet.m_hScrollHeight = 16;
        const CGridLayout::Parts parts = m_layout.Arrange(300, 200);
        const CRect& area = parts.rects[0];
        EXPECT_EQ(area, c.area) << c.name;
        EXPECT_EQ(parts.rects[1], CRect(40, 0, area.right, 20)) << c.name;
        EXPECT_EQ(parts.rects[2], CRect(0, 20, 40, area.bottom)) << c.name;
        EXPECT_EQ(parts.rects[3], CRect(0, 0, 40, 20)) << c.name;
        EXPECT_EQ(parts.rects[4], c.vScroll) << c.name;
        EXPECT_EQ(parts.rects[5], c.hScroll) << c.name;
        EXPECT_EQ(parts.vScrollShown, !c.vScroll.IsRectEmpty()) << c.name;
        EXPECT_EQ(parts.hScrollShown, !c.hScroll.IsRectEmpty()) << c.name;
    }
}
} // namespace
