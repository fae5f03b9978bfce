#include "grid/GridCtrl.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/SysColors.h"
#include "grid/GridEllipsisType.h"
#include "grid/GridSystemMetrics.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace
{
// An edit window that records what the grid asks of it.
class FakeEdit : public CGridEditWindow
{
public:
    void OpenEdit(int section, const CRect& rect, const CString& text, CFont*, int firstKey,
                  const CString& mask) override
    {
        open = true;
        m_text = text;
        m_rect = rect;
        m_key = firstKey;
    }
    void HideEdit() override { open = false; }
    CString GetEditText() const override { return m_text; }
    bool open = false;
    CString m_text;
    CRect m_rect;
    int m_key = 0;
};

class TestGrid : public CGridCtrl
{
public:
    int CanMoveCell(int, long, int newColumn, long newRow) override
    {
        ++moveAsks;
        return !(newColumn == refuseColumn && newRow == refuseRow);
    }
    int CanFinishEdit(int, long, CGridEditWindow*, const char* text, int cancelled) override
    {
        return cancelled || CString(text) != "bad";
    }
    void OnRowChanged(long oldRow, long newRow) override { rowChanges.push_back(newRow); }
    int OnCellTypeNotify(int type, int column, long row, long message, long parameter) override
    {
        notes.push_back(message);
        return 1;
    }
    void OnScrollBarMoved(int section, long oldPosition, long newPosition) override
    {
        barMoves.push_back({section, oldPosition, newPosition});
    }
    int CanDropColumn(int from, int to) override
    {
        drops.push_back({from, to});
        return 1;
    }
    void OnColumnMoved(int from, int to) override { moves.push_back({from, to}); }
    int refuseColumn = -5;
    long refuseRow = -5;
    int moveAsks = 0;
    std::vector<long> rowChanges;
    std::vector<long> notes;
    std::vector<std::vector<long>> barMoves;
    std::vector<std::pair<int, int>> drops;
    std::vector<std::pair<int, int>> moves;
};

class GridFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.GetSheet()->m_editWindow = &edit;
        grid.SetNumberCols(5);
        grid.SetNumberRows(50);
        grid.OnAttached(nullptr);
        grid.SetClientSize(400, 300);
    }
    // Every column's cells are drawn and told by the given type.
    void UseTypeInEveryColumn(CGridCellType* type)
    {
        CGridCell cell;
        cell.SetCellType(grid.AddCellType(type));
        for (int c = 0; c < grid.GetNumberCols(); ++c)
            grid.SetColDefault(c, &cell);
    }
    TestGrid grid;
    FakeEdit edit;
};
} // namespace

TEST(GridCtrl, NewGridHasTheDefaultSizes)
{
    CGridCtrl grid;
    grid.SetNumberCols(1);
    grid.SetNumberRows(1);
    EXPECT_EQ(grid.GetColWidth(0), 75);
    EXPECT_EQ(grid.GetRowHeight(0), 20);
    EXPECT_EQ(grid.GetTopHeadingHeight(), 20);
    EXPECT_EQ(grid.GetSideHeadingWidth(), 40);
    EXPECT_EQ(grid.SetNumberCols(32000), 0);
    EXPECT_EQ(grid.SetNumberCols(32001), 1);
    EXPECT_EQ(grid.SetNumberCols(0), 0);
    EXPECT_EQ(grid.GetCurrentCol(), -1);
}

TEST(GridCtrl, ManyRowsSwitchToOneSharedHeight)
{
    CGridCtrl grid;
    grid.SetNumberCols(1);
    grid.SetNumberRows(64000);
    EXPECT_FALSE(grid.GetSheet()->m_uniformRowHeight);
    grid.SetNumberRows(64001);
    EXPECT_TRUE(grid.GetSheet()->m_uniformRowHeight);
    grid.SetRowHeight(5, 31);
    EXPECT_EQ(grid.GetRowHeight(64000), 31);
    grid.SetNumberRows(10);
    EXPECT_TRUE(grid.GetSheet()->m_uniformRowHeight);
}

TEST(GridCtrl, HeadingHeightRescalesItsRows)
{
    CGridCtrl grid;
    grid.SetTopHeadingRows(2);
    grid.SetRowHeight(-1, 20);
    grid.SetRowHeight(-2, 10);
    EXPECT_EQ(grid.SetTopHeadingHeight(1025), 1);
    EXPECT_EQ(grid.SetTopHeadingHeight(60), 0);
    int height = 0;
    grid.GetRowHeight(-1, &height);
    EXPECT_EQ(height, 40);
    grid.GetRowHeight(-2, &height);
    EXPECT_EQ(height, 20);
}

TEST(GridCtrl, QuickTextAndHints)
{
    CGridCtrl grid;
    grid.SetNumberCols(2);
    grid.SetNumberRows(2);
    EXPECT_EQ(grid.QuickGetTextPtr(1, 1), nullptr);
    CString text = "x";
    grid.QuickGetText(1, 1, &text);
    EXPECT_EQ(text, "");
    grid.QuickSetText(-1, -1, "corner");
    grid.QuickSetText(1, -1, "Heading");
    grid.QuickGetText(1, -1, &text);
    EXPECT_EQ(text, "Heading");
    grid.QuickGetText(-1, -1, &text);
    EXPECT_EQ(text, "corner");
    CString hint;
    EXPECT_EQ(grid.GetCellHint(3, 7, 1, hint), 1);
    EXPECT_EQ(hint, "Col:3 Row:7");
}

// Past the last column GetCell reads nothing and answers 1; a hidden column
// the source holds (a list's record key) is read with its effective
// properties.
TEST(GridCtrl, GetCellPastTheLastColumnReadsNothing)
{
    CGridCtrl grid;
    grid.SetNumberCols(2);
    grid.SetNumberRows(2);
    CGridCell stored;
    stored.SetText("key 42");
    ASSERT_EQ(grid.GetSheet()->m_defaultSource->WriteCell(3, 1, &stored), 0);
    CGridCell cell;
    cell.SetText("left over");
    EXPECT_EQ(grid.GetCell(3, 1, &cell), 1);
    EXPECT_EQ(cell.GetPropertyMask(), 0u);
    EXPECT_EQ(grid.GetCell(2, 1, &cell), 1);
    grid.GetCellIndirect(3, 1, &cell);
    EXPECT_STREQ(cell.GetText(), "key 42");
    // Inside the grid the column's cell is read.
    grid.QuickSetText(1, 1, "shown");
    EXPECT_EQ(grid.GetCell(1, 1, &cell), 0);
    EXPECT_STREQ(cell.GetText(), "shown");
}

TEST_F(GridFixture, MovesAreClampedVetoedAndNotified)
{
    EXPECT_EQ(grid.GotoRow(49), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 49);
    // No more rows: the move stays on the last row and says so.
    EXPECT_EQ(grid.GotoRow(80), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 49);
    EXPECT_EQ(grid.GotoCol(4), 0);
    EXPECT_EQ(grid.GotoCol(9), 1);

    grid.GotoCell(0, 0);
    grid.refuseColumn = 1;
    grid.refuseRow = 1;
    long top = grid.GetTopRow();
    EXPECT_EQ(grid.GotoCell(1, 1), 2);
    EXPECT_EQ(grid.GetCurrentCol(), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    EXPECT_EQ(grid.GetTopRow(), top);

    grid.rowChanges.clear();
    EXPECT_EQ(grid.MoveCurrentRow(-1), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    EXPECT_TRUE(grid.rowChanges.empty());
}

TEST_F(GridFixture, TheScrollBarsReportEveryMoveOfTheView)
{
    // Attaching and sizing the grid set the vertical range: each told as a
    // move of the bar where it stands.
    EXPECT_EQ(grid.barMoves, (std::vector<std::vector<long>>{{6, 0, 0}, {6, 0, 0}}));
    grid.barMoves.clear();
    grid.SetTopRow(5);
    grid.VScrollCommand(1, 0); // a line down
    grid.GotoRow(1);           // the current cell takes the view along
    grid.VScrollCommand(0, 0);
    grid.VScrollCommand(0, 0); // at the top already: nothing moves, nothing is said
    grid.SetNumberCols(20);
    grid.SetLeftCol(3);
    EXPECT_EQ(grid.barMoves, (std::vector<std::vector<long>>{
                                 {6, 0, 5}, {6, 5, 6}, {6, 6, 1}, {6, 1, 0}, {5, 0, 3}}));
}

TEST_F(GridFixture, KeysMoveAndPageByPixels)
{
    grid.GotoCell(0, 0);
    grid.AreaKeyDown(GRID_VK_DOWN, 0);
    grid.AreaKeyDown(GRID_VK_RIGHT, 0);
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    EXPECT_EQ(grid.GetCurrentCol(), 1);
    int rowsOnScreen = grid.GetSheet()->m_areaHeight / 20;
    grid.AreaKeyDown(GRID_VK_NEXT, 0);
    EXPECT_EQ(grid.GetCurrentRow(), 1 + rowsOnScreen);
    grid.AreaKeyDown(GRID_VK_END, GRID_MK_CONTROL);
    EXPECT_EQ(grid.GetCurrentRow(), 49);
    EXPECT_GT(grid.GetTopRow(), 0);
    // The last row is fully visible.
    EXPECT_LE((49 - grid.GetTopRow() + 1) * 20, grid.GetSheet()->m_areaHeight);
    grid.AreaKeyDown(GRID_VK_HOME, GRID_MK_CONTROL);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    EXPECT_EQ(grid.GetTopRow(), 0);
    grid.AreaMouseWheel(-120);
    EXPECT_EQ(grid.GetTopRow(), 3);
}

TEST_F(GridFixture, KeyAccelerationGrowsTheStep)
{
    // Each key-down steps (repeats / divisor) cubed plus one, the repeat
    // counting this key-down: with divisor 2, 1, 2, 2, 9, 9, 28.
    grid.SetNumberRows(100);
    grid.GetSheet()->m_keyAccelDivisor = 2;
    grid.GotoCell(0, 0);
    std::vector<long> steps;
    long before = grid.GetCurrentRow();
    for (int i = 0; i < 6; ++i)
    {
        grid.AreaKeyDown(GRID_VK_DOWN, 0);
        steps.push_back(grid.GetCurrentRow() - before);
        before = grid.GetCurrentRow();
    }
    EXPECT_EQ(steps, (std::vector<long>{1, 2, 2, 9, 9, 28}));
    grid.AreaKeyUp(GRID_VK_DOWN, 0);
    before = grid.GetCurrentRow();
    grid.AreaKeyDown(GRID_VK_UP, 0);
    EXPECT_EQ(before - grid.GetCurrentRow(), 1);
}

TEST_F(GridFixture, AKeyHeldForMinutesNeverStepsBack)
{
    // About 45 seconds of key repeat with divisor 1: the cube of the count
    // passes what an int holds.
    grid.SetNumberRows(64000);
    grid.GetSheet()->m_keyAccelDivisor = 1;
    grid.GotoCell(0, 0);
    long before = grid.GetCurrentRow();
    for (int i = 0; i < 1400; ++i)
    {
        grid.AreaKeyDown(GRID_VK_DOWN, 0);
        ASSERT_GE(grid.GetCurrentRow(), before) << "key-down " << i;
        before = grid.GetCurrentRow();
    }
    for (int i = 0; i < 1400; ++i)
    {
        grid.AreaKeyDown(GRID_VK_UP, 0);
        ASSERT_LE(grid.GetCurrentRow(), before) << "key-down " << i;
        before = grid.GetCurrentRow();
    }
}

TEST_F(GridFixture, EditStoresTheTextAndTheVetoKeepsItOpen)
{
    grid.QuickSetText(1, 2, "old");
    grid.GotoCell(1, 2);
    EXPECT_EQ(grid.StartEditWithKey('n'), 0);
    EXPECT_TRUE(edit.open);
    EXPECT_EQ(edit.m_text, "old");
    EXPECT_EQ(edit.m_key, 'n');
    EXPECT_EQ(grid.StartEdit(), 1); // one edit at a time
    EXPECT_EQ(grid.EditFinished("bad", 0, 0, 1, 2), 0);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.EditFinished("new", 0, 1, 1, 3), 1);
    CString text;
    grid.QuickGetText(1, 2, &text);
    EXPECT_EQ(text, "new");
    // Continuing went to the next row with the editor open again.
    EXPECT_EQ(grid.GetCurrentRow(), 3);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.EditFinished("ignored", 1, 0, 0, 0), 1);
    grid.QuickGetText(1, 3, &text);
    EXPECT_EQ(text, "");
}

TEST_F(GridFixture, AnEditOpenedOnAnotherCellKeepsTheSelection)
{
    grid.SetMultiSelectMode(1);
    grid.SelectRange(0, 0, 2, 2);
    ASSERT_EQ(grid.StartEditAt(1, 1, 0), 0);
    EXPECT_EQ(grid.GetCurrentCol(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    int order;
    EXPECT_TRUE(grid.GetSelection()->IsSelected(2, 2, &order));
    EXPECT_TRUE(grid.GetSelection()->IsSelected(0, 0, &order));
    grid.EditFinished("x", 1, 0, 0, 0);
    // A refused move closes the edit again.
    grid.refuseColumn = 3;
    grid.refuseRow = 3;
    EXPECT_EQ(grid.StartEditAt(3, 3, 0), 2);
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(GridFixture, ReadOnlyAndNonEditableTypesDoNotOpen)
{
    CGridCell cell;
    cell.SetReadOnly(1);
    grid.SetCell(0, 0, &cell);
    grid.GotoCell(0, 0);
    EXPECT_EQ(grid.StartEdit(), 1);
    grid.QuickSetCellType(1, 0, 2);
    grid.GotoCell(1, 0);
    EXPECT_EQ(grid.StartEdit(), 1);
    EXPECT_FALSE(edit.open);
}

TEST_F(GridFixture, CheckBoxTogglesUnlessReadOnly)
{
    grid.QuickSetCellType(2, 1, 2);
    CGridCheckBoxType* box = static_cast<CGridCheckBoxType*>(grid.GetCellType(2));
    grid.AreaChar(' ', 0); // current cell is (0,0): normal type, nothing
    std::vector<int> values;
    for (int i = 0; i < 3; ++i)
    {
        box->Toggle(2, 1);
        CGridCell cell;
        grid.GetCellIndirect(2, 1, &cell);
        values.push_back(static_cast<int>(cell.GetNumber()));
    }
    EXPECT_EQ(values, (std::vector<int>{1, 0, 1}));
    CGridCell styled;
    grid.GetCell(2, 1, &styled);
    styled.SetCellTypeEx(GCB_THREESTATE);
    grid.SetCell(2, 1, &styled);
    box->Toggle(2, 1);
    CGridCell cell;
    grid.GetCellIndirect(2, 1, &cell);
    EXPECT_EQ(cell.GetNumber(), 2);
    EXPECT_EQ(grid.notes, (std::vector<long>{53, 53, 53, 53}));
    cell.SetReadOnly(1);
    grid.SetCell(2, 1, &cell);
    EXPECT_FALSE(box->Toggle(2, 1));
    EXPECT_EQ(grid.notes.size(), 4u);
    EXPECT_TRUE(CGridCheckBoxType::BoxRect(CRect(0, 0, 50, 10), 0, 1).IsRectEmpty());
    EXPECT_EQ(CGridCheckBoxType::BoxRect(CRect(0, 0, 50, 30), 0, 1).Width(), 12);
}

TEST_F(GridFixture, HitTestingFollowsLockedAndScrolledColumns)
{
    grid.SetNumberCols(10);
    grid.SetLockCols(1);
    grid.SetLeftCol(3);
    int column;
    long row;
    CRect rect;
    ASSERT_EQ(grid.GetCellFromPoint(10, 25, &column, &row, &rect), 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 1);
    ASSERT_EQ(grid.GetCellFromPoint(80, 5, &column, &row, &rect), 0);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(rect.left, 75);
    EXPECT_EQ(grid.GetCellFromPoint(-1, 5, &column, &row, &rect), 1);
    CRect cellRect;
    grid.GetCellRect(3, 1, &cellRect);
    EXPECT_EQ(cellRect, CRect(75, 20, 150, 40));
}

// The headings find their columns and rows themselves: a joined block in
// the cells never widens a heading cell, and a point on a joined heading
// block is a point on the block's start cell, with the block's rectangle.
TEST_F(GridFixture, HeadingPointsFindTheirOwnCellsAndJoinedHeadingBlocks)
{
    ASSERT_EQ(grid.JoinCells(0, 0, 2, 0), 0);
    ASSERT_EQ(grid.JoinCells(0, 2, 0, 4), 0);
    int column;
    int headingRow;
    CRect rect;
    ASSERT_EQ(grid.GetTopHeadingCellFromPoint(160, 5, &column, &headingRow, &rect), 0);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(headingRow, -1);
    EXPECT_EQ(rect, CRect(150, 0, 225, 20));
    int headingColumn;
    long row;
    ASSERT_EQ(grid.GetSideHeadingCellFromPoint(5, 70, &headingColumn, &row, &rect), 0);
    EXPECT_EQ(headingColumn, -1);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(rect, CRect(0, 60, 25, 80));

    ASSERT_EQ(grid.JoinCells(1, -1, 3, -1), 0);
    ASSERT_EQ(grid.GetTopHeadingCellFromPoint(160, 5, &column, &headingRow, &rect), 0);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(headingRow, -1);
    EXPECT_EQ(rect, CRect(75, 0, 300, 20));
    EXPECT_EQ(grid.GetTopHeadingCellFromPoint(310, 25, &column, &headingRow, &rect), 1);
    EXPECT_EQ(column, -1);
    // A block reaches no further than its own heading.
    EXPECT_EQ(grid.JoinCells(0, -1, 0, 0), 1);
}

// A column moved takes its caption along: captions are read and written
// in the source column that the grid column shows, as its cells are.
TEST_F(GridFixture, CaptionsTravelWithTheirColumns)
{
    const auto text = [&](int column, long row)
    {
        CString value;
        grid.QuickGetText(column, row, &value);
        return value;
    };
    for (int c = 0; c < 3; ++c)
    {
        grid.QuickSetText(c, -1, CString("H") + CString(static_cast<char>('0' + c)));
        grid.QuickSetText(c, 0, CString("D") + CString(static_cast<char>('0' + c)));
    }
    ASSERT_EQ(grid.MoveColumn(0, 2, 0), 0);
    EXPECT_EQ(text(0, -1), "H1");
    EXPECT_EQ(text(0, 0), "D1");
    EXPECT_EQ(text(3, -1), "H0");
    EXPECT_EQ(text(3, 0), "D0");
    grid.QuickSetText(3, -1, "Moved");
    CGridCell cell;
    ASSERT_EQ(grid.GetCell(3, -1, &cell), 0);
    EXPECT_STREQ(cell.GetText(), "Moved");
    EXPECT_EQ(text(0, -1), "H1");
}

// A drag from a scrolled cell onto the locked column goes back one column
// at a time, scrolling the columns between into view, and only then onto
// the locked one.
TEST_F(GridFixture, ADragOntoLockedColumnsStepsBackThroughTheScrolledOnes)
{
    grid.SetNumberCols(20);
    grid.SetLockCols(1);
    grid.SetLeftCol(5);
    grid.AreaLButtonDown(CPoint(160, 45), GRID_MK_LBUTTON);
    ASSERT_EQ(grid.GetCurrentCol(), 6);
    std::vector<int> columns;
    std::vector<int> lefts;
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(grid.AreaMouseMove(CPoint(10, 45), GRID_MK_LBUTTON), i < 6 ? 1 : 0);
        columns.push_back(grid.GetCurrentCol());
        lefts.push_back(grid.GetLeftCol());
        EXPECT_EQ(grid.GetCurrentRow(), 2);
    }
    EXPECT_EQ(columns, (std::vector<int>{5, 4, 3, 2, 1, 0, 0}));
    EXPECT_EQ(lefts, (std::vector<int>{5, 4, 3, 2, 1, 1, 1}));
    grid.AreaLButtonUp(CPoint(10, 45), 0);
}

TEST_F(GridFixture, JoinedCellsMoveAsOneBlock)
{
    EXPECT_EQ(grid.JoinCells(1, 1, 2, 2), 0);
    int column = 2;
    long row = 2;
    EXPECT_EQ(grid.GetJoinStartCell(&column, &row), 0);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 1);
    grid.GotoCell(2, 2);
    EXPECT_EQ(grid.GetCurrentCol(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    grid.AreaKeyDown(GRID_VK_DOWN, 0);
    EXPECT_EQ(grid.GetCurrentRow(), 3);
    // Up from below keeps the row asked for, inside the block; up again
    // leaves the block, onto the first row when the block starts on the
    // second. Columns alike.
    EXPECT_EQ(grid.GotoRow(2), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 2);
    EXPECT_EQ(grid.GotoRow(1), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    grid.GotoCell(3, 1);
    EXPECT_EQ(grid.GotoCol(2), 0);
    EXPECT_EQ(grid.GetCurrentCol(), 2);
    EXPECT_EQ(grid.GotoCol(1), 0);
    EXPECT_EQ(grid.GetCurrentCol(), 0);
    CRect rect;
    grid.GetCellRect(1, 1, &rect);
    EXPECT_EQ(rect.Width(), 150);
    EXPECT_EQ(rect.Height(), 40);
    EXPECT_EQ(grid.JoinCells(2, 2, 1, 1), 1);
}

TEST_F(GridFixture, BestFitMeasuresHeadingsAndCells)
{
    grid.QuickSetText(0, -1, "A much longer heading text");
    grid.QuickSetText(0, 3, "x");
    grid.BestFitColumns(0, 0, 0, 1);
    int withHeading = grid.GetColWidth(0);
    grid.BestFitColumns(0, 0, 0, 0);
    EXPECT_GT(withHeading, grid.GetColWidth(0));
    EXPECT_GE(grid.GetColWidth(0), 5);
    EXPECT_EQ(grid.BestFitColumns(0, 9, 0, 0), 2);
    EXPECT_EQ(grid.BestFitColumns(2, 1, 0, 0), 3);
}

// Best fit over heading columns gives the row heading the width of the
// heading columns it fitted.
TEST_F(GridFixture, BestFitOfHeadingColumnsMakesTheRowHeadingTheirWidth)
{
    ASSERT_EQ(grid.SetSideHeadingCols(2), 0);
    grid.QuickSetText(-1, 0, "A rather long row heading");
    ASSERT_EQ(grid.BestFitColumns(-1, -1, 0, 0), 0);
    int fitted = 0;
    grid.GetColWidth(-1, &fitted);
    EXPECT_GT(fitted, 25);
    EXPECT_EQ(grid.GetSideHeadingWidth(), fitted);
}

// A font is shared only when every one of its numbers and its face agree.
TEST(GridCtrl, FontsAreSharedOnlyWhenAllTheirFieldsAgree)
{
    CGridCtrl grid;
    const auto add = [&](int outPrecision, int clipPrecision, int quality)
    {
        return grid.AddFont(-13, 0, 0, 0, 400, 0, 0, 0, 0, outPrecision, clipPrecision, quality, 0,
                            "DejaVu Sans");
    };
    const int first = add(0, 0, 0);
    ASSERT_GE(first, 0);
    EXPECT_EQ(add(0, 0, 0), first);
    EXPECT_NE(add(3, 0, 0), first);
    EXPECT_NE(add(0, 2, 0), first);
    EXPECT_NE(add(0, 0, 4), first);
}

TEST_F(GridFixture, HeadingDragSizesColumnsNeverBelowZero)
{
    CPoint border(75, 10);
    EXPECT_EQ(grid.TopHeadingMouseMove(border, 0), 1);
    grid.TopHeadingLButtonDown(border, GRID_MK_LBUTTON);
    grid.TopHeadingMouseMove(CPoint(120, 10), GRID_MK_LBUTTON);
    EXPECT_EQ(grid.GetColWidth(0), 120);
    grid.TopHeadingMouseMove(CPoint(-40, 10), GRID_MK_LBUTTON);
    grid.TopHeadingLButtonUp(CPoint(-40, 10), 0);
    EXPECT_EQ(grid.GetColWidth(0), 0);
    grid.SetUserSizingMode(0);
    EXPECT_EQ(grid.TopHeadingMouseMove(CPoint(150, 10), 0), 0);
}

TEST_F(GridFixture, SharedRowHeightDragDividesByTheRowsAbove)
{
    grid.SetUniformRowHeight(1);
    EXPECT_EQ(grid.SideHeadingMouseMove(CPoint(10, 101), 0), 2);
    grid.SideHeadingLButtonDown(CPoint(10, 101), GRID_MK_LBUTTON);
    grid.SideHeadingMouseMove(CPoint(10, 150), GRID_MK_LBUTTON);
    grid.SideHeadingLButtonUp(CPoint(10, 150), 0);
    EXPECT_EQ(grid.GetRowHeight(0), 30);
    EXPECT_EQ(grid.GetRowHeight(40), 30);
}

TEST_F(GridFixture, ColumnDragSwapsColumns)
{
    grid.EnableColSwap(1);
    grid.QuickSetText(0, 0, "first");
    grid.TopHeadingLButtonDown(CPoint(20, 10), GRID_MK_LBUTTON);
    grid.TopHeadingMouseMove(CPoint(200, 10), GRID_MK_LBUTTON);
    grid.TopHeadingLButtonUp(CPoint(200, 10), 0);
    CString text;
    // Dropped on the right half of column 2: it lands after that column.
    grid.QuickGetText(2, 0, &text);
    EXPECT_EQ(text, "first");
}

TEST(GridCtrlScroll, LargeRowCountsMapOntoAThousandPositions)
{
    CGridCtrl grid;
    grid.SetNumberCols(1);
    grid.SetNumberRows(250000 + 10);
    grid.OnAttached(nullptr);
    grid.SetClientSize(200, 20 + 200 + 16);
    CGridCtrl::ScrollState state = grid.GetVScrollState();
    EXPECT_EQ(state.maximum, 1000);
    EXPECT_EQ(state.page, 1);
    grid.VScrollCommand(4, 500);
    EXPECT_NEAR(grid.GetTopRow(), 125000, 10);
    grid.SetVScrollMode(2);
    EXPECT_EQ(grid.GetVScrollState().position, 1);
}

// The row a dragged thumb stands for (the thumb hint's row): on a bar of
// rows the position is the row; the positions of a scaled bar and of the
// three-position bar count from the locked rows.
TEST(GridCtrlScroll, TheThumbsRowCountsTheLockedRowsWhereThePositionsDoNot)
{
    const struct
    {
        long rows;
        int mode;
        long position;
    } cases[] = {{100, 1, 20}, {250010, 1, 500}, {100, 2, 2}, {250010, 2, 0}};
    for (const auto& c : cases)
    {
        CGridCtrl grid;
        grid.SetNumberCols(1);
        grid.SetNumberRows(c.rows);
        grid.OnAttached(nullptr);
        grid.SetClientSize(200, 20 + 200 + 16);
        grid.SetLockRows(3);
        grid.SetVScrollMode(c.mode);
        const CGridCtrl::ScrollState state = grid.GetVScrollState();
        const bool rowsBar = c.mode != 2 && state.rowsPerPosition == 1.0;
        grid.VScrollCommand(5, c.position);
        EXPECT_EQ(grid.m_vThumbRow,
                  static_cast<long>(c.position * state.rowsPerPosition) + (rowsBar ? 0 : 3))
            << c.rows << " rows, mode " << c.mode;
    }
}

TEST(GridCtrlPaint, EveryCellTypePaints)
{
    CGridCtrl grid;
    CGridEllipsisType ellipsis;
    int ellipsisType = grid.AddCellType(&ellipsis);
    grid.SetNumberCols(5);
    grid.SetNumberRows(6);
    int font = grid.AddFont("Liberation Sans", -13, 400);
    grid.SetDefFontByIndex(font);
    grid.OnAttached(nullptr);
    grid.SetClientSize(440, 200);
    const char* headings[] = {"Text", "Number", "Check", "Drop list", "Ellipsis"};
    for (int c = 0; c < 5; ++c)
        grid.QuickSetText(c, -1, headings[c]);
    for (int r = 0; r < 6; ++r)
    {
        grid.QuickSetText(0, r, "Cylinder");
        grid.QuickSetNumber(1, r, 1234.5 * r);
        grid.QuickSetCellType(2, r, 2);
        grid.QuickSetNumber(2, r, r % 3);
        CGridCell styled;
        grid.GetCell(2, r, &styled);
        styled.SetCellTypeEx(GCB_THREESTATE);
        grid.SetCell(2, r, &styled);
        grid.QuickSetCellType(3, r, 1);
        grid.QuickSetLabelText(3, r, "No\nYes\n");
        grid.QuickSetText(3, r, r % 2 ? "Yes" : "No");
        grid.QuickSetCellType(4, r, ellipsisType);
        grid.QuickSetText(4, r, "more");
    }
    grid.QuickSetBackColor(0, 2, RGB(255, 200, 200));
    grid.QuickSetCellType(-1, 3, 3);
    CImageDC area(grid.GetSheet()->m_areaWidth, grid.GetSheet()->m_areaHeight);
    grid.PaintArea(&area, CRect(0, 0, 2000, 2000));
    // The coloured cell shows its colour; the checked box has ink.
    EXPECT_EQ(area.GetDevicePixel(40, 2 * 20 + 3), RGB(255, 200, 200));
    bool ink = false;
    for (int x = 150; x < 170 && !ink; ++x)
        for (int y = 20; y < 40 && !ink; ++y)
            ink = area.GetDevicePixel(x, y) == RGB(0, 0, 0);
    EXPECT_TRUE(ink);
    // The indeterminate box of row 2 is half-tone: button face and
    // highlight pixels in turn.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF a = area.GetDevicePixel(157, 48);
    const COLORREF b = area.GetDevicePixel(158, 48);
    EXPECT_TRUE((a == face && b == light) || (a == light && b == face)) << a << " " << b;
    EXPECT_EQ(area.GetDevicePixel(157, 49), b);
    CImageDC top(grid.GetSheet()->m_rects[1].Width(), 20);
    grid.PaintTopHeading(&top);
    CImageDC side(40, grid.GetSheet()->m_areaHeight);
    grid.PaintSideHeading(&side);
}

// The grid's own lines edge every cell in the grid-line colour, whatever
// pen the cell gives its own sides.
TEST(GridCtrlPaint, TheGridsLinesEdgeEveryCellWhateverPenItsSidesHave)
{
    CGridCtrl grid;
    grid.SetNumberCols(2);
    grid.SetNumberRows(2);
    grid.OnAttached(nullptr);
    grid.SetClientSize(300, 200);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CGridCell cell;
    grid.GetCell(0, 0, &cell);
    cell.SetBorder(GBORDER_LEFT);
    cell.SetBorderPen(&red);
    grid.SetCell(0, 0, &cell);
    CImageDC area(grid.GetSheet()->m_areaWidth, grid.GetSheet()->m_areaHeight);
    grid.PaintArea(&area, CRect());
    EXPECT_EQ(area.GetDevicePixel(0, 10), RGB(255, 0, 0));
    EXPECT_EQ(area.GetDevicePixel(74, 10), RGB(220, 220, 220));
    EXPECT_EQ(area.GetDevicePixel(30, 19), RGB(220, 220, 220));
}

// On paper a check box cell is laid out as on screen: the box, then the
// cell's text after it, never under it.
TEST(GridCtrlPaint, ACheckBoxOnPaperHasItsTextAfterTheBox)
{
    CGridCtrl grid;
    grid.SetNumberCols(1);
    grid.SetNumberRows(1);
    grid.SetDefFontByIndex(grid.AddFont("Liberation Sans", -13, 400));
    grid.OnAttached(nullptr);
    grid.SetColWidth(0, 150);
    grid.QuickSetCellType(0, 0, 2);
    grid.QuickSetText(0, 0, "WWWWWW");
    CGridCell cell;
    grid.GetCellIndirect(0, 0, &cell);
    CImageDC paper(150, 20);
    paper.m_bPrinting = TRUE;
    CRect rect(0, 0, 150, 20);
    grid.GetCellType(2)->OnDraw(&paper, &rect, 0, 0, &cell, 0, 0);
    const CRect box = CGridCheckBoxType::BoxRect(rect, 0, GALIGN_LEFT);
    int inkInBox = 0;
    int inkAfter = 0;
    for (int y = box.top + 2; y < box.bottom - 2; ++y)
        for (int x = 0; x < 150; ++x)
        {
            const bool ink = paper.GetDevicePixel(x, y) != RGB(255, 255, 255);
            inkInBox += ink && x > box.left + 1 && x < box.right - 2;
            inkAfter += ink && x >= box.right;
        }
    EXPECT_EQ(inkInBox, 0);
    EXPECT_GT(inkAfter, 20);
}

// A drop list's lines are as high as the cell's font: its height in pixels,
// either way a font gives it; without a font, the system font's points at
// the screen's pixels per inch. Twenty choices show fifteen lines.
TEST(GridDropList, ItsLinesAreAsHighAsTheFont)
{
    CFont pixels;
    LOGFONT lf{};
    lf.lfHeight = -17;
    pixels.CreateFontIndirect(&lf);
    CFont cellHeight;
    lf.lfHeight = 15;
    cellHeight.CreateFontIndirect(&lf);
    EXPECT_EQ(CGridDropListType::LineHeight(&pixels, 9, 96), 17);
    EXPECT_EQ(CGridDropListType::LineHeight(&cellHeight, 9, 96), 15);
    EXPECT_EQ(CGridDropListType::LineHeight(nullptr, 9, 96), 12);
    EXPECT_EQ(CGridDropListType::LineHeight(nullptr, 10, 120), 17);
    const CRect area(0, 0, 400, 1000);
    EXPECT_EQ(CGridDropListType::ListRect(CRect(20, 40, 120, 60), 20, 17, area),
              CRect(30, 60, 130, 60 + 15 * 17 + 6));
    EXPECT_EQ(CGridDropListType::ListRect(CRect(20, 40, 120, 60), 2, 17, area).Height(),
              2 * 17 + 6);
}

// The drop-list and ellipsis buttons are as wide as the system's vertical
// scroll bar.
TEST(GridCtrlPaint, CellButtonsAreAsWideAsTheSystemsScrollBar)
{
    const int saved = GridSystemMetrics::VScrollWidth();
    GridSystemMetrics::VScrollWidth() = 21;
    CGridEllipsisType ellipsis;
    CRect rect(0, 0, 100, 20);
    ellipsis.AdjustEditRect(&rect);
    EXPECT_EQ(rect.right, 100 - 22);
    EXPECT_EQ(CGridDropListType::ButtonWidth(), 21);
    CGridCtrl grid;
    EXPECT_EQ(grid.GetVScrollWidth(), 21);
    GridSystemMetrics::VScrollWidth() = saved;
}

namespace
{
// Windows that record what the grid asks of them.
class RecordingWindows : public CGridWindows
{
public:
    void MoveChildren(const CRect*) override {}
    void Invalidate(int section) override { invalidated.push_back(section); }
    void InvalidateAreaRect(const CRect& rect) override { areaRects.push_back(rect); }
    bool ScrollArea(int dx, int dy, const CRect& moved, CGridDrawHints& hints) override
    {
        scrolls.push_back({dx, dy, moved});
        last = hints;
        return true;
    }
    void UpdateNow() override {}
    void UpdateScrollBars() override {}
    void FocusArea() override {}
    bool AreaHasFocus() const override { return false; }
    int TrackPopupMenu(const CPoint&) override { return 0; }
    void OpenDropList(int, const CRect&, const std::vector<CString>&, CFont*) override {}
    void CloseDropList() override {}
    void SetRightToLeft(bool) override {}

    struct Scroll
    {
        int dx;
        int dy;
        CRect moved;
    };
    std::vector<Scroll> scrolls;
    std::vector<int> invalidated;
    std::vector<CRect> areaRects;
    CGridDrawHints last;
};

class CountingType : public CGridCellType
{
public:
    void OnDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell, int selected,
                int current) override
    {
        drawn.push_back({column, row});
        CGridCellType::OnDraw(dc, rect, column, row, cell, selected, current);
    }
    std::vector<std::pair<int, long>> drawn;
};
} // namespace

TEST(GridDrawHints, CellsAreHintedByTheirRangesOnly)
{
    CGridDrawHints hints;
    EXPECT_FALSE(hints.IsHinted(0, 0));
    hints.AddRange(1, 2, 3, 4);
    hints.AddRange(10, 10, 10, 10);
    struct
    {
        int column;
        long row;
        bool hinted;
    } cases[] = {{1, 2, true},
                 {3, 4, true},
                 {2, 3, true},
                 {0, 3, false},
                 {5, 5, false} /* inside the bounds, in no range */,
                 {10, 10, true}};
    for (const auto& c : cases)
        EXPECT_EQ(hints.IsHinted(c.column, c.row), c.hinted) << c.column << "," << c.row;
    hints.WidenFirst(0, 2, 3, 4);
    EXPECT_TRUE(hints.IsHinted(0, 3));
    EXPECT_TRUE(hints.MarkJoinDrawn(1, 2));
    EXPECT_FALSE(hints.MarkJoinDrawn(1, 2));
    hints.Clear();
    EXPECT_FALSE(hints.IsHinted(1, 2));
    EXPECT_TRUE(hints.MarkJoinDrawn(1, 2));
    hints.AddAll();
    EXPECT_TRUE(hints.IsHinted(-1, 100000));
}

TEST_F(GridFixture, PaintDrawsTheHintedCellsAndAJoinedBlockOnce)
{
    CountingType counting;
    int type = grid.AddCellType(&counting);
    CGridCell cell;
    cell.SetCellType(type);
    for (int c = 0; c < 5; ++c)
        grid.SetColDefault(c, &cell);
    grid.JoinCells(1, 1, 2, 2);
    CImageDC dc(grid.GetSheet()->m_areaWidth, grid.GetSheet()->m_areaHeight);
    CGridDrawHints hints;
    hints.AddRange(0, 0, 0, 0);
    hints.AddRange(1, 1, 2, 2);
    grid.PaintArea(&dc, hints);
    EXPECT_EQ(counting.drawn, (std::vector<std::pair<int, long>>{{0, 0}, {1, 1}}));
    EXPECT_TRUE(hints.IsEmpty());
    // A rectangle hints the cells under it, widened to a joined block.
    CRect joined;
    grid.GetCellRect(2, 2, &joined);
    grid.HintAreaRect(hints, CRect(0, 0, joined.left + 1, joined.top + 1));
    EXPECT_TRUE(hints.IsHinted(2, 2));
    EXPECT_FALSE(hints.IsHinted(3, 0));
    // No rows: only the background.
    counting.drawn.clear();
    grid.SetNumberRows(0);
    grid.PaintArea(&dc, CRect());
    EXPECT_TRUE(counting.drawn.empty());
    EXPECT_EQ(dc.GetDevicePixel(10, 10), grid.GetDefaultBackColor(1));
}

TEST_F(GridFixture, ScrollingMovesThePixelsByTheRowsAndColumnsPassed)
{
    RecordingWindows windows;
    grid.SetWindows(&windows);
    grid.SetRowHeight(1, 35);
    grid.SetLockRows(1);
    int height = grid.GetSheet()->m_areaHeight;
    int width = grid.GetSheet()->m_areaWidth;
    int lockedHeight = grid.GetSheet()->m_lockRowHeight;
    // The pixels move from where the picture was last painted.
    CImageDC dc(width, height);
    grid.PaintArea(&dc, CRect());
    grid.SetTopRow(4); // rows 1 to 3 pass: 35 + 20 + 20
    ASSERT_EQ(windows.scrolls.size(), 1u);
    EXPECT_EQ(windows.scrolls[0].dy, -75);
    EXPECT_EQ(windows.scrolls[0].dx, 0);
    // Only the rows move; the locked row stays.
    EXPECT_EQ(windows.scrolls[0].moved, CRect(0, lockedHeight, width, height));
    // The uncovered strip at the bottom is drawn, the rows above it not.
    long lastRow = grid.GetRowPastView();
    EXPECT_TRUE(windows.last.IsHinted(0, lastRow));
    EXPECT_FALSE(windows.last.IsHinted(0, 6));
    // Back up one row: a strip at the top, under the locked row.
    grid.SetTopRow(3);
    ASSERT_EQ(windows.scrolls.size(), 2u);
    EXPECT_EQ(windows.scrolls[1].dy, 20);
    EXPECT_TRUE(windows.last.IsHinted(2, 3));
    EXPECT_FALSE(windows.last.IsHinted(2, 5));
    grid.SetLeftCol(1);
    ASSERT_EQ(windows.scrolls.size(), 3u);
    EXPECT_EQ(windows.scrolls[2].dx, -75);
    // Past a screen: the area repaints whole and nothing is scrolled.
    windows.invalidated.clear();
    grid.SetTopRow(40);
    EXPECT_EQ(windows.scrolls.size(), 3u);
    EXPECT_NE(std::find(windows.invalidated.begin(), windows.invalidated.end(), 1),
              windows.invalidated.end());
    grid.SetWindows(nullptr);
}

// The view moved back after the rows shrank: the rows between the painted
// top row and the new one that the grid no longer holds are no pixels, and
// what is left of the distance is scrolled.
TEST_F(GridFixture, RowsTheGridNoLongerHoldsAreNoPixelsOfAScroll)
{
    grid.SetClientSize(400, 305);
    grid.SetNumberRows(200);
    for (long r = 100; r < 200; ++r)
        grid.SetRowHeight(r, 200);
    grid.SetTopRow(150);
    ASSERT_EQ(grid.GetTopRow(), 150);
    RecordingWindows windows;
    grid.SetWindows(&windows);
    CImageDC dc(grid.GetSheet()->m_areaWidth, grid.GetSheet()->m_areaHeight);
    grid.PaintArea(&dc, CRect());
    grid.SetNumberRows(100);
    const long top = grid.GetTopRow();
    const long held = (100 - top) * 20;
    ASSERT_LT(held, grid.GetSheet()->m_areaHeight);
    ASSERT_EQ(windows.scrolls.size(), 1u);
    EXPECT_EQ(windows.scrolls[0].dy, held);
    grid.SetWindows(nullptr);
}

TEST_F(GridFixture, AnEditGrowsCellByCellInsideTheArea)
{
    grid.QuickSetText(1, 2, "text");
    grid.GotoCell(1, 2);
    ASSERT_EQ(grid.StartEdit(), 0);
    EXPECT_TRUE(grid.EditMayGrow());
    CRect cell;
    grid.GetCellRect(1, 2, &cell);
    CRect next;
    grid.GetCellRect(2, 3, &next);
    int areaRight = grid.GetSheet()->m_areaWidth - 1;
    CRect edge;
    grid.GetCellRect(3, 2, &edge); // the next column runs past the area
    struct
    {
        const char* what;
        CRect from;
        CSize needed;
        CRect grown;
    } cases[] = {
        {"fits", cell, CSize(10, 10), cell},
        {"wider", cell, CSize(cell.Width() + 1, 10),
         CRect(cell.left, cell.top, next.right, next.bottom)},
        {"a line in the frame", cell, CSize(10, cell.Height() + 4), cell},
        {"taller", cell, CSize(10, cell.Height() + 5),
         CRect(cell.left, cell.top, next.right, next.bottom)},
        {"both", cell, CSize(500, 500), CRect(cell.left, cell.top, next.right, next.bottom)},
        {"at the area's edge", edge, CSize(500, 10),
         CRect(edge.left, edge.top, areaRight, edge.bottom + 20)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.GrowEditRect(c.from, c.needed), c.grown) << c.what;
    grid.EditFinished("text", 1, 0, 0, 0);
    // A check box cannot run text on, so its edit would not grow.
    grid.QuickSetCellType(0, 0, 2);
    grid.GotoCell(0, 0);
    EXPECT_FALSE(grid.EditMayGrow());
}

TEST_F(GridFixture, AHeldDropListButtonLooksPressedWhileThePointerIsOnIt)
{
    // A read-only list never opens, so the button stays held.
    grid.QuickSetCellType(3, 1, 1);
    grid.QuickSetLabelText(3, 1, "No\nYes\n");
    CGridCell cell;
    grid.GetCell(3, 1, &cell);
    cell.SetReadOnly(1);
    grid.SetCell(3, 1, &cell);
    CRect rect;
    grid.GetCellRect(3, 1, &rect);
    CPoint button(rect.right - 6, rect.top + 8);
    CPoint off(rect.left + 5, rect.top + 8);
    // The button's top edge: the highlight when raised, the shadow when pressed.
    auto topEdge = [&]
    {
        CImageDC dc(grid.GetSheet()->m_areaWidth, grid.GetSheet()->m_areaHeight);
        grid.PaintArea(&dc, CRect());
        return dc.GetDevicePixel(rect.right - 8, rect.top);
    };
    COLORREF raised = topEdge();
    grid.AreaLButtonDown(button, GRID_MK_LBUTTON);
    COLORREF pressed = topEdge();
    EXPECT_NE(pressed, raised);
    EXPECT_EQ(pressed, GetSysColor(COLOR_BTNSHADOW));
    grid.AreaMouseMove(off, GRID_MK_LBUTTON);
    EXPECT_EQ(topEdge(), raised);
    grid.AreaMouseMove(button, GRID_MK_LBUTTON);
    EXPECT_EQ(topEdge(), pressed);
    grid.AreaLButtonUp(button, 0);
    EXPECT_EQ(topEdge(), raised);
    EXPECT_TRUE(grid.notes.empty()); // never opened
}

TEST_F(GridFixture, DataEntryOptionsEditOnAClickAndMoveRightAfterAnEdit)
{
    const auto click = [&](int column, long row)
    {
        CRect rect;
        grid.GetCellRect(column, row, &rect);
        grid.AreaLButtonDown(rect.CenterPoint(), 0);
        grid.AreaLButtonUp(rect.CenterPoint(), 0);
    };
    // Off by default: a click only moves, and a finished edit stays put.
    click(1, 2);
    EXPECT_FALSE(grid.IsEditing());
    ASSERT_EQ(grid.StartEdit(), 0);
    EXPECT_EQ(grid.EditFinished("a", 0, 0, 1, 3), 1);
    EXPECT_EQ(grid.GetCurrentCol(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 2);

    grid.EnableEditOnClick(1);
    grid.EnableMoveRightAfterEdit(1);
    click(3, 1);
    EXPECT_TRUE(grid.IsEditing());
    // Enter would continue down; the option moves right instead, not editing.
    EXPECT_EQ(grid.EditFinished("b", 0, 1, 3, 2), 1);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetCurrentCol(), 4);
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    // From the last column to the first column of the next row.
    ASSERT_EQ(grid.StartEdit(), 0);
    EXPECT_EQ(grid.EditFinished("c", 0, 0, 4, 1), 1);
    EXPECT_EQ(grid.GetCurrentCol(), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 2);
    // A refused or cancelled edit stays where it is.
    ASSERT_EQ(grid.StartEdit(), 0);
    EXPECT_EQ(grid.EditFinished("bad", 0, 0, 0, 2), 0);
    EXPECT_EQ(grid.EditFinished("x", 1, 0, 0, 2), 1);
    EXPECT_EQ(grid.GetCurrentCol(), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 2);
    CString text;
    grid.QuickGetText(3, 1, &text);
    EXPECT_EQ(text, "b");
    // A read-only cell is not opened by a click.
    CGridCell cell;
    cell.SetReadOnly(1);
    grid.SetCell(2, 4, &cell);
    click(2, 4);
    EXPECT_FALSE(grid.IsEditing());
}

namespace
{
// Rows found as the paint reaches the end of those known, as a query read
// row by row finds them.
class PagingGrid : public CGridCtrl
{
public:
    int OnRowsPastEnd(long rowCount, long wanted, long) override
    {
        SetNumberRows(rowCount + wanted, 0);
        return 0;
    }
};

// The area's picture kept as the window keeps it: a scroll draws its hints
// at once; rectangles asked for are recorded.
class PictureWindows : public RecordingWindows
{
public:
    explicit PictureWindows(CGridCtrl& grid) : m_grid(grid) {}
    void InvalidateAreaRect(const CRect& rect) override { rects.push_back(rect); }
    bool ScrollArea(int dx, int dy, const CRect& moved, CGridDrawHints& hints) override
    {
        RecordingWindows::ScrollArea(dx, dy, moved, hints);
        m_grid.PaintArea(&picture, hints);
        return true;
    }
    CImageDC picture{400, 300};
    std::vector<CRect> rects;

private:
    CGridCtrl& m_grid;
};
} // namespace

TEST(GridCtrlPaint, RowsFoundBelowAFullAreaAskForNoRepaint)
{
    PagingGrid grid;
    grid.SetNumberCols(3);
    grid.SetNumberRows(1);
    grid.SetUniformRowHeight(1);
    grid.OnAttached(nullptr);
    grid.SetClientSize(400, 300);
    // The area's height made a whole number of rows: the last row known
    // ends at the bottom.
    const CGridSheet& sheet = *grid.GetSheet();
    grid.SetClientSize(400, 300 - sheet.m_areaHeight % sheet.m_defRowHeight);
    ASSERT_EQ(sheet.m_areaHeight % sheet.m_defRowHeight, 0);
    grid.SetNumberRows(sheet.m_areaHeight / sheet.m_defRowHeight);
    PictureWindows windows(grid);
    grid.SetWindows(&windows);
    grid.PaintArea(&windows.picture, CRect());
    // A scroll by a line finds a row past the end while it draws its strip.
    const long known = grid.GetNumberRows();
    grid.SetTopRow(1);
    EXPECT_EQ(windows.scrolls.size(), 1u);
    EXPECT_GT(grid.GetNumberRows(), known);
    // An empty rectangle would ask for the whole area: each scroll a page.
    for (const CRect& rect : windows.rects)
        EXPECT_FALSE(rect.IsRectEmpty()) << rect.top << " to " << rect.bottom;
    grid.SetWindows(nullptr);
}

namespace
{
class MovedType : public CGridCellType
{
public:
    void OnCellMoved(int column, long row, CGridCell*) override { moved.push_back({column, row}); }
    std::vector<std::pair<int, long>> moved;
};
} // namespace

// A scroll tells the cell types at the edges of the view that their cells
// moved, then the current cell's type: the first and last row of every
// visible column when the rows scrolled, the first and last column of every
// visible row when only the columns did.
TEST_F(GridFixture, AScrollTellsTheCellsAlongTheEdgesThatTheyMoved)
{
    grid.SetNumberCols(20);
    MovedType moved;
    CGridCell cell;
    cell.SetCellType(grid.AddCellType(&moved));
    for (int c = 0; c < 20; ++c)
        grid.SetColDefault(c, &cell);
    ASSERT_EQ(grid.GotoCell(1, 2), 0);
    const CGridSheet& s = *grid.GetSheet();
    const int columnsInView = (s.m_areaWidth + 74) / 75;
    const long rowsInView = (s.m_areaHeight + 19) / 20;
    ASSERT_GT(columnsInView, 1);
    ASSERT_GT(rowsInView, 1);

    moved.moved.clear();
    ASSERT_EQ(grid.SetTopRow(10), 0);
    std::vector<std::pair<int, long>> expected;
    for (int c = 0; c < columnsInView; ++c)
    {
        expected.push_back({c, 10});
        expected.push_back({c, 10 + rowsInView - 1});
    }
    expected.push_back({1, 2});
    EXPECT_EQ(moved.moved, expected);

    moved.moved.clear();
    ASSERT_EQ(grid.SetLeftCol(3), 0);
    expected.clear();
    for (long r = 10; r < 10 + rowsInView; ++r)
    {
        expected.push_back({3, r});
        expected.push_back({3 + columnsInView - 1, r});
    }
    expected.push_back({1, 2});
    EXPECT_EQ(moved.moved, expected);

    // A move that scrolls nothing tells only the current cell.
    moved.moved.clear();
    ASSERT_EQ(grid.GotoCell(4, 11), 0);
    EXPECT_EQ(moved.moved, (std::vector<std::pair<int, long>>{{4, 11}}));
}

// Text runs on into the empty cells right of it: drawing the filled cell
// draws them again, each one that shows the run drawing the next, and a
// changed text redraws the empty cells it may have covered. A filled cell
// draws the one right of it again whether or not that one is empty.
TEST_F(GridFixture, TextRunningOnIsDrawnAgainInEveryCellItCovers)
{
    CountingType counting;
    UseTypeInEveryColumn(&counting);
    grid.QuickSetText(0, 5, "A text long enough to run on over three columns and more");
    CImageDC dc(grid.GetSheet()->m_areaWidth, grid.GetSheet()->m_areaHeight);
    CGridDrawHints hints;
    hints.AddRange(0, 5, 0, 5);
    grid.PaintArea(&dc, hints);
    EXPECT_EQ(counting.drawn,
              (std::vector<std::pair<int, long>>{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}}));

    grid.QuickSetText(0, 7, "a");
    grid.QuickSetText(1, 7, "b");
    counting.drawn.clear();
    hints.Clear();
    hints.AddRange(0, 7, 0, 7);
    grid.PaintArea(&dc, hints);
    // The empty cell after "b" shows no run and asks for nothing further.
    EXPECT_EQ(counting.drawn, (std::vector<std::pair<int, long>>{{0, 7}, {1, 7}, {2, 7}}));

    RecordingWindows windows;
    grid.SetWindows(&windows);
    grid.QuickSetText(2, 6, "x");
    windows.areaRects.clear();
    grid.QuickSetText(0, 6, "short");
    // The cell itself and the empty one right of it, up to the filled one.
    CRect first, second;
    grid.GetCellRect(0, 6, &first);
    grid.GetCellRect(1, 6, &second);
    EXPECT_EQ(windows.areaRects, (std::vector<CRect>{first, second}));
    grid.SetWindows(nullptr);
}

// An edit that ends beside an empty cell repaints the area only when its
// text is wider than its column and so runs on.
TEST_F(GridFixture, AnEditedTextRepaintsTheAreaOnlyWhenItRunsOn)
{
    RecordingWindows windows;
    grid.SetWindows(&windows);
    struct
    {
        const char* text;
        bool repainted;
    } cases[] = {{"ab", false}, {"A text long enough to run on over the next column", true}};
    for (const auto& c : cases)
    {
        grid.GotoCell(0, 8);
        ASSERT_EQ(grid.StartEdit(), 0);
        windows.invalidated.clear();
        ASSERT_EQ(grid.EditFinished(c.text, 0, 0, 0, 8), 1);
        bool repainted = std::find(windows.invalidated.begin(), windows.invalidated.end(), 0) !=
                         windows.invalidated.end();
        EXPECT_EQ(repainted, c.repainted) << c.text;
    }
    grid.SetWindows(nullptr);
}

namespace
{
class SizedType : public CGridCellType
{
public:
    void OnColumnWidth(int column, long row, int* width) override { widths.push_back(*width); }
    void OnRowHeight(int column, long row, int* height) override { heights.push_back(*height); }
    std::vector<int> widths;
    std::vector<int> heights;
};
} // namespace

namespace
{
class SizedWhereType : public CGridCellType
{
public:
    void OnColumnWidth(int column, long row, int* width) override { rows.push_back(row); }
    void OnRowHeight(int column, long row, int* height) override { columns.push_back(column); }
    std::vector<long> rows;
    std::vector<int> columns;
};
} // namespace

// A size set in code reaches the types of the cells in view along the
// column or row: the locked ones and the scrolled ones shown, none above
// or below them.
TEST_F(GridFixture, ASizeChangeTellsTheLockedAndTheShownCells)
{
    grid.SetNumberCols(12);
    SizedWhereType sized;
    UseTypeInEveryColumn(&sized);
    RecordingWindows windows;
    grid.SetWindows(&windows);
    grid.SetLockRows(2);
    grid.SetLockCols(1);
    grid.SetTopRow(20);
    grid.SetLeftCol(6);
    // Below the locked rows the area shows 11 rows of 20 pixels and part of
    // a 12th; right of the locked column, 3 columns of 75 and part of a 4th.
    const CGridSheet& sheet = *grid.GetSheet();
    ASSERT_EQ((sheet.m_areaHeight - 40 + 19) / 20, 12);
    ASSERT_EQ((sheet.m_areaWidth - 75 + 74) / 75, 4);
    grid.SetColWidth(3, 80);
    std::vector<long> rows{0, 1};
    for (long r = 20; r <= 31; ++r)
        rows.push_back(r);
    EXPECT_EQ(sized.rows, rows);
    grid.SetRowHeight(25, 30);
    EXPECT_EQ(sized.columns, (std::vector<int>{0, 6, 7, 8, 9}));
    grid.SetWindows(nullptr);
}

// A border dragged with the tracking line (sizing mode 1) redraws only the
// heading and moves the line over the area; other modes redraw the whole
// grid at each step. The visible cells' types hear of every step and of
// the end, as the hooks do.
TEST_F(GridFixture, ADraggedBorderShowsATrackingLineAndTellsTheCellTypes)
{
    SizedType sized;
    UseTypeInEveryColumn(&sized);
    RecordingWindows windows;
    grid.SetWindows(&windows);

    CPoint border(75, 10);
    ASSERT_EQ(grid.TopHeadingMouseMove(border, 0), 1);
    grid.TopHeadingLButtonDown(border, GRID_MK_LBUTTON);
    windows.invalidated.clear();
    windows.areaRects.clear();
    grid.TopHeadingMouseMove(CPoint(100, 10), GRID_MK_LBUTTON);
    grid.TopHeadingMouseMove(CPoint(110, 10), GRID_MK_LBUTTON);
    EXPECT_EQ(grid.m_sizeLineX, 110);
    EXPECT_EQ(windows.invalidated,
              (std::vector<int>{GRID_SECTION_TOPHEADING, GRID_SECTION_TOPHEADING}));
    // The line's strips: where it came, where it left, where it came.
    const int height = grid.GetSheet()->m_areaHeight;
    EXPECT_EQ(windows.areaRects,
              (std::vector<CRect>{CRect(99, 0, 101, height), CRect(99, 0, 101, height),
                                  CRect(109, 0, 111, height)}));
    EXPECT_FALSE(sized.widths.empty());
    EXPECT_EQ(sized.widths.back(), 110);
    sized.widths.clear();
    grid.TopHeadingLButtonUp(CPoint(110, 10), 0);
    EXPECT_EQ(grid.m_sizeLineX, -1);
    EXPECT_EQ(grid.GetColWidth(0), 110);
    EXPECT_FALSE(sized.widths.empty());

    // Live sizing of a row: the whole grid at each step, no line.
    grid.SetUserSizingMode(2);
    CPoint bottom(10, 20);
    ASSERT_EQ(grid.SideHeadingMouseMove(bottom, 0), 2);
    grid.SideHeadingLButtonDown(bottom, GRID_MK_LBUTTON);
    windows.invalidated.clear();
    grid.SideHeadingMouseMove(CPoint(10, 32), GRID_MK_LBUTTON);
    EXPECT_EQ(windows.invalidated, (std::vector<int>{0}));
    EXPECT_EQ(grid.m_sizeLineY, -1);
    EXPECT_EQ(grid.GetRowHeight(0), 32);
    EXPECT_EQ(sized.heights.back(), 32);
    grid.SideHeadingLButtonUp(CPoint(10, 32), 0);
    EXPECT_EQ(grid.GetRowHeight(0), 32);
    grid.SetWindows(nullptr);
}

// With column moving on, a press and release on a heading without a move
// offers the drop at -1, which moves nothing, and repaints the heading alone.
TEST_F(GridFixture, AHeadingClickWithoutAMoveRepaintsOnlyTheHeading)
{
    grid.EnableColSwap(1);
    RecordingWindows windows;
    grid.SetWindows(&windows);
    grid.QuickSetText(0, 0, "first");
    windows.invalidated.clear();
    grid.TopHeadingLButtonDown(CPoint(20, 10), GRID_MK_LBUTTON);
    grid.TopHeadingLButtonUp(CPoint(20, 10), 0);
    EXPECT_EQ(grid.drops, (std::vector<std::pair<int, int>>{{0, -1}}));
    EXPECT_EQ(grid.moves, (std::vector<std::pair<int, int>>{{0, -1}}));
    EXPECT_EQ(windows.invalidated, (std::vector<int>{GRID_SECTION_TOPHEADING}));
    EXPECT_STREQ(grid.QuickGetTextPtr(0, 0), "first");
    grid.SetWindows(nullptr);
}

namespace
{
// A grid that records the hooks the moves, the paints and the headings
// call.
class HookGrid : public CGridCtrl
{
public:
    int CanMoveView(int, long, int, long) override
    {
        ++viewAsks;
        return 1;
    }
    int CanMoveCell(int oldColumn, long oldRow, int, long) override
    {
        movedFrom = {oldColumn, oldRow};
        return 1;
    }
    void OnPaintDCReady(CDC* dc, CDC* second, int section) override
    {
        ready.push_back({dc, second, section});
    }
    void OnColumnResized(int column, int* width, int byUser) override
    {
        resized.push_back({column, *width, byUser});
    }
    void OnTopHeadingDoubleClick(int, int, RECT*, POINT*, int) override { ++headingDoubleClicks; }
    void OnScrollBarMoved(int section, long oldPosition, long newPosition) override
    {
        barMoves.push_back({section, oldPosition, newPosition});
    }
    void OnCellRightClick(int column, long row, int down, RECT*, POINT*, int) override
    {
        rightClicks.push_back({column, static_cast<int>(row), down});
    }
    struct Ready
    {
        CDC* dc;
        CDC* second;
        int section;
    };
    int viewAsks = 0;
    std::pair<int, long> movedFrom{-9, -9};
    std::vector<Ready> ready;
    std::vector<std::vector<int>> resized;
    int headingDoubleClicks = 0;
    std::vector<std::vector<long>> barMoves;
    std::vector<std::vector<int>> rightClicks;
};

class HookFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.SetNumberCols(20);
        grid.SetNumberRows(50);
        grid.OnAttached(nullptr);
        grid.SetClientSize(400, 300);
    }
    HookGrid grid;
};
} // namespace

// The view is asked for even when it would not move; a keyboard move (no
// Shift, no Ctrl) starts from the selection's start cell.
TEST_F(HookFixture, MovesAskTheViewAndStartFromTheSelection)
{
    grid.viewAsks = 0;
    EXPECT_EQ(grid.SetTopRow(0), 0);
    EXPECT_EQ(grid.viewAsks, 1);
    EXPECT_EQ(grid.SetLeftCol(0), 0);
    EXPECT_EQ(grid.viewAsks, 1);

    grid.GotoCell(0, 0);
    grid.SelectRange(2, 3, 3, 4);
    EXPECT_EQ(grid.GotoCol(1), 0);
    EXPECT_EQ(grid.movedFrom, (std::pair<int, long>{2, 3}));
    grid.SetMultiSelectMode(1);
    grid.GotoCell(0, 0);
    grid.SelectRange(4, 6, 5, 7);
    EXPECT_EQ(grid.GotoRow(2), 0);
    EXPECT_EQ(grid.movedFrom, (std::pair<int, long>{4, 6}));
}

// A corner dragged past what a heading takes leaves the heading as it was.
TEST_F(HookFixture, ACornerDraggedTooFarLeavesTheHeading)
{
    const int width = grid.GetSideHeadingWidth();
    ASSERT_EQ(grid.CornerMouseMove(CPoint(width, 5), 0), 1);
    grid.CornerLButtonDown(CPoint(width, 5));
    grid.CornerMouseMove(CPoint(300, 5), GRID_MK_LBUTTON);
    EXPECT_EQ(grid.GetSideHeadingWidth(), 300);
    grid.CornerMouseMove(CPoint(1100, 5), GRID_MK_LBUTTON);
    EXPECT_EQ(grid.GetSideHeadingWidth(), 300);
    grid.CornerLButtonUp(CPoint(1100, 5));
}

// The cells are drawn with the window's context and the picture's: the
// hook gets both; a selected cell is drawn selected whatever the mode.
TEST_F(HookFixture, ThePaintHookGetsTheScreenAndThePicture)
{
    CImageDC screen(200, 200);
    CImageDC picture(grid.GetSheet()->m_areaWidth, grid.GetSheet()->m_areaHeight);
    CGridDrawHints hints;
    hints.AddAll();
    grid.ready.clear();
    grid.PaintArea(&picture, hints, &screen);
    ASSERT_EQ(grid.ready.size(), 1u);
    EXPECT_EQ(grid.ready[0].dc, &screen);
    EXPECT_EQ(grid.ready[0].second, &picture);
    EXPECT_EQ(grid.ready[0].section, 1);

    grid.GotoCell(0, 0);
    grid.SelectRange(2, 2, 2, 2);
    CImageDC area(grid.GetSheet()->m_areaWidth, grid.GetSheet()->m_areaHeight);
    grid.PaintArea(&area, CRect());
    EXPECT_EQ(area.GetDevicePixel(160, 45), GetSysColor(COLOR_HIGHLIGHT));
}

// Right button: the press holds the button as the left one does, and its
// release is told like the left one's, after a press in the area only.
TEST_F(HookFixture, TheRightButtonIsPressedAndReleasedAsTheLeftOne)
{
    grid.AreaRButtonUp(CPoint(80, 25), 0);
    EXPECT_TRUE(grid.rightClicks.empty());
    grid.AreaRButtonDown(CPoint(80, 25), CPoint(0, 0), 0);
    EXPECT_TRUE(grid.m_areaButtonDown);
    grid.AreaRButtonUp(CPoint(80, 25), 0);
    EXPECT_FALSE(grid.m_areaButtonDown);
    EXPECT_EQ(grid.rightClicks, (std::vector<std::vector<int>>{{1, 1, 1}, {1, 1, 0}}));
}

// A drag that rests on the last column (row) the area shows moves the view
// on, as one outside the area does.
TEST_F(HookFixture, ADragOnTheLastVisibleColumnMovesTheView)
{
    grid.SetMultiSelectMode(1);
    grid.AreaLButtonDown(CPoint(80, 10), GRID_MK_LBUTTON);
    ASSERT_EQ(grid.GetSelection()->GetBlockCount(), 1);
    // The area is 344 pixels wide: column 4 is the last it shows.
    EXPECT_EQ(grid.AreaMouseMove(CPoint(320, 10), GRID_MK_LBUTTON), 1);
    EXPECT_TRUE(grid.AreaAutoScroll(CPoint(320, 10)));
    EXPECT_EQ(grid.GetCurrentCol(), 5);
    EXPECT_GT(grid.GetLeftCol(), 0);
    grid.AreaLButtonUp(CPoint(320, 10), 0);
}

// A held key whose step has not started to grow waits the key pause.
TEST_F(HookFixture, HeldKeysWaitTheKeyPauseUntilTheirStepGrows)
{
    std::vector<int> pauses;
    grid.m_pause = [&](int ms) { pauses.push_back(ms); };
    grid.GetSheet()->m_keyAccelDivisor = 4;
    grid.GotoCell(0, 0);
    for (int i = 0; i < 4; ++i)
        grid.AreaKeyDown(GRID_VK_DOWN, 0);
    // Repeats 2 and 3 step by one and wait; the 4th steps by 2.
    EXPECT_EQ(pauses, (std::vector<int>{200, 200}));
    EXPECT_EQ(grid.GetCurrentRow(), 1 + 1 + 1 + 2);
}

// A border dragged sets each width through SetColWidth, whose hook says
// it is no user's; the release and a double click on the border tell the
// user's width once. A double click on an armed border is no click on a
// heading cell.
TEST_F(HookFixture, ColumnSizingTellsEachStepAndTheUsersWidthOnce)
{
    CPoint border(75, 10);
    ASSERT_EQ(grid.TopHeadingMouseMove(border, 0), 1);
    grid.TopHeadingLButtonDown(border, GRID_MK_LBUTTON);
    grid.resized.clear();
    grid.TopHeadingMouseMove(CPoint(100, 10), GRID_MK_LBUTTON);
    EXPECT_EQ(grid.resized, (std::vector<std::vector<int>>{{0, 100, 0}}));
    grid.TopHeadingLButtonUp(CPoint(100, 10), 0);
    EXPECT_EQ(grid.resized.back(), (std::vector<int>{0, 100, 1}));

    grid.QuickSetText(0, 5, "A cell text far wider than its column");
    grid.resized.clear();
    ASSERT_EQ(grid.TopHeadingMouseMove(CPoint(100, 10), 0), 1);
    grid.TopHeadingLButtonDblClk(CPoint(100, 10), 0);
    int users = 0;
    for (const std::vector<int>& r : grid.resized)
        users += r[2];
    EXPECT_EQ(users, 1);
    EXPECT_GT(grid.GetColWidth(0), 100);
    EXPECT_EQ(grid.headingDoubleClicks, 0);

    // The heading row's lower border is armed: no click on a cell either.
    ASSERT_EQ(grid.TopHeadingMouseMove(CPoint(30, 20), 0), 2);
    grid.TopHeadingLButtonDblClk(CPoint(30, 20), 0);
    EXPECT_EQ(grid.headingDoubleClicks, 0);
    ASSERT_EQ(grid.TopHeadingMouseMove(CPoint(30, 8), 0), 0);
    grid.TopHeadingLButtonDblClk(CPoint(30, 8), 0);
    EXPECT_EQ(grid.headingDoubleClicks, 1);
}

// A joined block of heading cells is drawn once, over the whole block.
TEST_F(HookFixture, AJoinedHeadingBlockIsDrawnOnce)
{
    CountingType counting;
    CGridCell heading;
    grid.GetHeadingDefault(&heading);
    heading.SetCellType(grid.AddCellType(&counting));
    grid.SetHeadingDefault(&heading);
    ASSERT_EQ(grid.JoinCells(1, -1, 3, -1), 0);
    CImageDC top(grid.GetSheet()->m_rects[1].Width(), 20);
    counting.drawn.clear();
    grid.PaintTopHeading(&top);
    // Columns 0 to 4 show: 0, the block, 4.
    EXPECT_EQ(counting.drawn, (std::vector<std::pair<int, long>>{{0, -1}, {1, -1}, {4, -1}}));
}

// The bars tell a range set anew as a move of their own; a scroll command
// leaves the selection alone until the next press or key, moves a bar of
// three positions by its thumb too, and repaints the row heading whatever
// moved.
TEST_F(HookFixture, TheBarsFollowTheirRangesAndCommands)
{
    RecordingWindows windows;
    grid.SetWindows(&windows);
    grid.barMoves.clear();
    grid.SetLockRows(2);
    EXPECT_EQ(grid.barMoves, (std::vector<std::vector<long>>{{6, 0, 2}}));
    grid.barMoves.clear();
    grid.SetVScrollMode(2);
    ASSERT_EQ(grid.barMoves.size(), 1u);
    EXPECT_EQ(grid.barMoves[0][0], 6);
    EXPECT_EQ(grid.barMoves[0][2], 2);

    windows.invalidated.clear();
    grid.VScrollCommand(4, 20);
    EXPECT_EQ(grid.GetTopRow(), 20);
    EXPECT_EQ(grid.GetSheet()->m_selectMode, 4);
    ASSERT_FALSE(windows.invalidated.empty());
    EXPECT_EQ(windows.invalidated.back(), GRID_SECTION_SIDEHEADING);
    grid.VScrollCommand(6, 0);
    ASSERT_EQ(grid.GetTopRow(), 2);
    // At the top already: nothing moves, and the row heading is repainted.
    windows.invalidated.clear();
    grid.VScrollCommand(6, 0);
    EXPECT_EQ(windows.invalidated, (std::vector<int>{GRID_SECTION_SIDEHEADING}));
    grid.AreaKeyDown(GRID_VK_RIGHT, 0);
    EXPECT_EQ(grid.GetSheet()->m_selectMode, 0);
    grid.SetWindows(nullptr);
}
