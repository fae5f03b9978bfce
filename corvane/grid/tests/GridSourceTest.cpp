#include "grid/GridCtrl.h"
#include "grid/GridMemDataSource.h"

#include <gtest/gtest.h>

namespace
{
CString TextAt(CGridMemDataSource& source, int column, long row)
{
    CGridCell cell;
    cell.SetPropertyMask(0);
    if (source.ReadCell(column, row, &cell) != 0)
        return "<none>";
    const char* text = cell.GetText();
    return text ? text : "";
}

void Put(CGridMemDataSource& source, int column, long row, const char* text)
{
    CGridCell cell;
    cell.SetText(text);
    source.WriteCell(column, row, &cell);
}
} // namespace

TEST(GridMemDataSource, WritingACellCreatesTheRowsBeforeIt)
{
    CGridMemDataSource source;
    EXPECT_EQ(source.RowCount(), 0);
    // Writing (3, 5) alone makes the row count 5, the last row's index, and creates no other cell.
    // Removing row 99, far past the end, still answers 0.
    Put(source, 3, 5, "x");
    // The count is the last row's index.
    EXPECT_EQ(source.RowCount(), 5);
    EXPECT_EQ(TextAt(source, 3, 5), "x");
    EXPECT_EQ(TextAt(source, 2, 5), "<none>");
    EXPECT_EQ(TextAt(source, 0, 4), "<none>");
    EXPECT_EQ(source.RemoveRow(99), 0);
}

TEST(GridMemDataSource, InsertRemoveAndClear)
{
    CGridMemDataSource source;
    for (long r = 0; r < 4; ++r)
        Put(source, 0, r, CString(static_cast<char>('a' + r), 1));
    // Rows 0-3 hold "a" to "d", and inserting at 1 pushes "b" to row 2. Once row 0 is removed, the
    // empty inserted row becomes row 0 and "d" becomes row 3.
    EXPECT_EQ(source.InsertRowAt(1), 0);
    EXPECT_EQ(TextAt(source, 0, 2), "b");
    EXPECT_EQ(source.RemoveRow(0), 0);
    EXPECT_EQ(TextAt(source, 0, 0), "<none>");
    EXPECT_EQ(TextAt(source, 0, 3), "d");
    EXPECT_EQ(source.ClearCell(0, 3), 0);
    EXPECT_EQ(TextAt(source, 0, 3), "<none>");
    // Inserting far past the last row is refused with 1.
    EXPECT_EQ(source.InsertRowAt(40), 1);
    source.ClearAll();
    EXPECT_EQ(source.RowCount(), 0);
}

TEST(GridMemDataSource, SortIsStableAndNumeric)
{
    CGridCtrl grid;
    grid.SetNumberCols(2);
    grid.SetNumberRows(7);
    // Mode 0 gives 1,1,2,2,3,3,10. Tied keys keep their order, and 10 sorts after 3 as a number,
    // not as text. Mode 2 puts r6's 10 first.
    const double keys[] = {3, 1, 2, 1, 3, 2, 10};
    for (int r = 0; r < 7; ++r)
    {
        grid.QuickSetNumber(0, r, keys[r]);
        CString tag;
        tag.Format("r%d", r);
        grid.QuickSetText(1, r, tag);
    }
    auto* source = static_cast<CGridMemDataSource*>(grid.GetDataSource(0));
    EXPECT_EQ(source->SortOnColumn(0, 0), 0);
    const char* expected[] = {"r1", "r3", "r2", "r5", "r0", "r4", "r6"};
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(TextAt(*source, 1, r), expected[r]) << r;
    EXPECT_EQ(source->SortOnColumn(0, 2), 0);
    EXPECT_EQ(TextAt(*source, 1, 0), "r6");
}

TEST(GridMemDataSource, LongSortUsesJumpsAndStaysOrdered)
{
    CGridCtrl grid;
    grid.SetNumberCols(1);
    auto* source = static_cast<CGridMemDataSource*>(grid.GetDataSource(0));
    for (int r = 0; r < 1000; ++r)
    {
        CGridCell cell;
        // 7919 shares no factor with 1000, so the keys are 0 to 999, each once, in scattered
        // order.
        cell.SetNumber((r * 7919) % 1000);
        source->WriteCell(0, r, &cell);
    }
    source->SortOnColumn(0, 0);
    CGridCell cell;
    double last = -1;
    for (int r = 0; r < 1000; ++r)
    {
        cell.SetPropertyMask(0);
        source->ReadCell(0, r, &cell);
        EXPECT_GE(cell.GetNumber(), last);
        last = cell.GetNumber();
    }
}

TEST(GridMemDataSource, ColumnInsertKeepsTheGridShowingTheSameData)
{
    CGridCtrl grid;
    grid.SetNumberCols(3);
    grid.SetNumberRows(1);
    for (int c = 0; c < 3; ++c)
        grid.QuickSetText(c, 0, CString(static_cast<char>('a' + c), 1));
    auto* source = grid.GetDataSource(0);
    // After a column is inserted at 1, "c" shows at column 2; removing that column brings "b" back
    // to column 1.
    EXPECT_EQ(source->InsertColumnAt(1), 0);
    CString text;
    grid.QuickGetText(2, 0, &text);
    EXPECT_EQ(text, "c");
    EXPECT_EQ(source->RemoveColumn(1), 0);
    grid.QuickGetText(1, 0, &text);
    EXPECT_EQ(text, "b");
}

TEST(GridDataSource, AnEmptySourceVetoesNothingAndCannotAddRows)
{
    CGridCtrl grid;
    CGridDataSource nothing;
    // The first source added gets index 1. A bare CGridDataSource refuses sizing (2), appending
    // and deleting rows (-1), and gives no text; the current cell can still move.
    int index = grid.AddDataSource(&nothing);
    ASSERT_EQ(index, 1);
    EXPECT_EQ(grid.SizeToDataSource(index), 2);
    grid.SetNumberCols(2);
    grid.SetNumberRows(3);
    grid.SetDefaultDataSource(index);
    EXPECT_EQ(grid.AppendRow(), -1);
    EXPECT_EQ(grid.DeleteRow(0), -1);
    EXPECT_EQ(grid.GetNumberRows(), 3);
    EXPECT_EQ(grid.GotoCell(1, 2), 0);
    EXPECT_EQ(grid.QuickGetTextPtr(1, 2), nullptr);
}

TEST(GridDataSource, SixtyFourthRegistrationIsRefused)
{
    CGridCtrl grid;
    std::vector<CGridDataSource> sources(64);
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(grid.AddDataSource(&sources[static_cast<std::size_t>(i)]), i + 1);
    EXPECT_EQ(grid.AddDataSource(&sources[63]), -1);
    EXPECT_EQ(sources[63].m_nIndex, -1);
}

// The memory source answers its last row's index for its row count: a
// grid sized by it shows the rows before the last one.
TEST(GridDataSource, TheMemorySourceCountsUpToItsLastIndex)
{
    CGridCtrl grid;
    CGridMemDataSource source;
    int index = grid.AddDataSource(&source);
    CGridCell cell;
    cell.SetText("last");
    source.WriteCell(1, 4, &cell);
    grid.SetDefaultDataSource(index);
    grid.SetNumberCols(2);
    // The cell written at row 4 gives a count of 4, so the grid shows rows 0 to 3 and not the
    // written row.
    EXPECT_EQ(source.RowCount(), 4);
    grid.SetNumberRows(source.RowCount());
    EXPECT_EQ(grid.GetNumberRows(), 4);
    CString text;
    grid.QuickGetText(1, 3, &text);
    EXPECT_EQ(text, "");
}
