/*
 * Checks CGridSelection as a grid hands it out, and checks how CGridPtrList grows. Select with 0
 * starts a selection, and GSEL_SHIFT extends it to a block. IsSelected, GetBlockCount and
 * EnumFirst/EnumNext read the selection back; the enumeration returns 0 for each cell it yields.
 */
#include "grid/GridSelection.h"
#include "grid/GridCtrl.h"
#include "grid/GridPtrList.h"

#include <gtest/gtest.h>

TEST(GridSelection, CtrlToggleInsideABlockUnselectsOneCell)
{
    CGridCtrl grid;
    grid.SetNumberCols(5);
    grid.SetNumberRows(5);
    CGridSelection& selection = *grid.GetSelection();
    selection.Select(1, 1, 0);
    selection.Select(3, 3, GSEL_SHIFT);
    int order;
    EXPECT_TRUE(selection.IsSelected(2, 2, &order));
    // Toggling a cell inside the block (1,1)-(3,3) unselects just that cell and makes the block
    // count 2. A second toggle selects it again.
    selection.Toggle(2, 2);
    EXPECT_FALSE(selection.IsSelected(2, 2, &order));
    EXPECT_TRUE(selection.IsSelected(3, 2, &order));
    EXPECT_EQ(selection.GetBlockCount(), 2);
    selection.Toggle(2, 2);
    EXPECT_TRUE(selection.IsSelected(2, 2, &order));
}

TEST(GridSelection, RowStyleCoversEveryColumn)
{
    CGridCtrl grid;
    grid.SetNumberCols(4);
    grid.SetNumberRows(4);
    // With row highlighting on, starting a block at (2, 1) selects every column of row 1 and
    // nothing of row 2.
    grid.SetHighlightRow(1);
    CGridSelection& selection = *grid.GetSelection();
    selection.StartBlock(2, 1);
    int order;
    EXPECT_TRUE(selection.IsSelected(0, 1, &order));
    EXPECT_TRUE(selection.IsSelected(3, 1, &order));
    EXPECT_FALSE(selection.IsSelected(0, 2, &order));
}

TEST(GridSelection, EnumerationYieldsCellsOrTheCurrentOne)
{
    CGridCtrl grid;
    grid.SetNumberCols(4);
    grid.SetNumberRows(4);
    grid.GotoCell(2, 3);
    CGridSelection& selection = *grid.GetSelection();
    int column;
    long row;
    // With nothing selected, the enumeration yields the current cell set by GotoCell.
    EXPECT_EQ(selection.EnumFirst(&column, &row), 0);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 3);
    selection.Select(0, 0, 0);
    selection.Select(1, 1, GSEL_SHIFT);
    int count = 0;
    for (int r = selection.EnumFirst(&column, &row); r == 0; r = selection.EnumNext(&column, &row))
        ++count;
    EXPECT_EQ(count, 4);
}

TEST(GridPtrList, GrowsByTen)
{
    CGridPtrList list;
    int dummy[12];
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.Add(&dummy[i]), i);
    EXPECT_EQ(list.GetCapacity(), 10);
    EXPECT_EQ(list.Add(&dummy[10]), 10);
    EXPECT_EQ(list.GetCapacity(), 20);
    // Index 15, inside the capacity of 20, answers 2; index 25, beyond it, answers 1. The next Add
    // still gets index 11.
    EXPECT_EQ(list.SetValue(15, 3), 2);
    EXPECT_EQ(list.SetValue(25, 3), 1);
    EXPECT_EQ(list.Add(&dummy[11]), 11);
    EXPECT_EQ(list.GetItem(11), &dummy[11]);
    EXPECT_EQ(list.GetItem(12), nullptr);
}
