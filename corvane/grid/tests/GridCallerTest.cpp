// What the program's lists ask of the grid: a list with a hidden deleted
// flag drawn struck out, the current row marked and highlighted, rows
// appended and deleted, item data kept with cells, and hooks that veto.
#include "gdi/Font.h"
#include "gdi/ImageDC.h"
#include "gdi/SysColors.h"
#include "grid/GridCtrl.h"

#include <gtest/gtest.h>

namespace
{
class ListGrid : public CGridCtrl
{
public:
    void OnGridSetup() override
    {
        int normal = AddFont("Liberation Sans", -13, 400);
        SetDefFontByIndex(normal);
        m_strikeOut = AddFont(-13, 0, 0, 0, 400, 0, 0, 1, 0, 0, 0, 0, 0, "Liberation Sans");
        SetNumberCols(3);
        SetNumberRows(4);
        SetHighlightRow(1);
        EnableJoins(0);
        EnableTextOverlap(0);
        EnableDefaultBorders(0);
        SetUniformRowHeight(1);
        for (long r = 0; r < 4; ++r)
        {
            CString serial;
            serial.Format("SN%ld", r);
            QuickSetText(0, r, serial);
            QuickSetText(1, r, "Owner");
            // The deleted flag sits past the visible columns.
            QuickSetText(2, r, r == 2 ? "1" : "0");
        }
        SetNumberCols(2);
    }
    void OnCellFetched(int column, long row, CGridCell* cell) override
    {
        if (column < 0 || row < 0 || column == 2)
            return;
        CGridCell flag;
        GetCellIndirect(2, row, &flag);
        const char* text = flag.GetText();
        if (text && CString(text) == "1")
            cell->SetFont(GetFont(m_strikeOut));
        if (column == 1 && row == 1)
            cell->SetBackColor(RGB(255, 255, 0));
    }
    int CanStartEdit(int column, long row, CGridEditWindow**) override { return column != 1; }
    int m_strikeOut = -1;
};
} // namespace

TEST(GridCallers, DeletedRowsAreStruckOutAndColoursComeFromTheHook)
{
    ListGrid grid;
    grid.OnAttached(nullptr);
    grid.SetClientSize(300, 200);
    CGridCell cell;
    grid.GetCellIndirect(0, 2, &cell);
    ASSERT_NE(cell.GetFont(), nullptr);
    LOGFONT lf{};
    cell.GetFont()->GetLogFont(&lf);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    grid.GetCellIndirect(0, 1, &cell);
    EXPECT_EQ(cell.GetFont(), nullptr); // drawn in the grid's default font
    grid.GetCellIndirect(1, 1, &cell);
    EXPECT_EQ(cell.GetBackColor(), RGB(255, 255, 0));
    // The hidden flag is still read past the visible columns.
    EXPECT_EQ(grid.GetNumberCols(), 2);
}

TEST(GridCallers, EqualFontsAreSharedAndCounted)
{
    CGridCtrl grid;
    int a = grid.AddFont("Liberation Sans", -13, 400);
    int b = grid.AddFont("Liberation Sans", -13, 400);
    int c = grid.AddFont("Liberation Sans", -13, 700);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // A face name of 32 characters or more is not a face name.
    int d = grid.AddFont("An exceedingly long face name of forty", -13, 400);
    EXPECT_GE(d, 0);
}

TEST(GridCallers, HighlightedRowPaintsAcrossWithItsMarker)
{
    ListGrid grid;
    grid.OnAttached(nullptr);
    grid.SetClientSize(300, 200);
    grid.GotoRow(1);
    CImageDC area(grid.GetSheet()->m_areaWidth, grid.GetSheet()->m_areaHeight);
    grid.PaintArea(&area, CRect(0, 0, 1000, 1000));
    // Both cells of the current row are in the highlight colour, the one
    // the hook coloured too: the current row wins.
    COLORREF highlight = CGridCell().GetHighlightBackColor();
    EXPECT_EQ(area.GetDevicePixel(70, 30), highlight);
    EXPECT_EQ(area.GetDevicePixel(110, 30), highlight);
    EXPECT_NE(area.GetDevicePixel(70, 50), highlight);
}

TEST(GridCallers, RowsAppendAndDeleteOnTheMemorySource)
{
    ListGrid grid;
    grid.OnAttached(nullptr);
    EXPECT_EQ(grid.AppendRow(), 0);
    EXPECT_EQ(grid.GetNumberRows(), 5);
    EXPECT_EQ(grid.DeleteRow(0), 0);
    EXPECT_EQ(grid.GetNumberRows(), 4);
    CString text;
    grid.QuickGetText(0, 0, &text);
    EXPECT_EQ(text, "SN1");
    EXPECT_EQ(grid.DeleteRow(9), 1);
}

TEST(GridCallers, ItemDataTravelsWithTheCell)
{
    CGridCtrl grid;
    grid.SetNumberCols(1);
    grid.SetNumberRows(1);
    int record = 7;
    CGridCell cell;
    grid.GetCell(0, 0, &cell);
    cell.SetItemData(&record);
    grid.SetCell(0, 0, &cell);
    CGridCell back;
    grid.GetCellIndirect(0, 0, &back);
    EXPECT_EQ(back.GetItemData(), &record);
}

TEST(GridCallers, CanStartEditRefusesAColumn)
{
    class NoEdit : public CGridEditWindow
    {
        void OpenEdit(int, const CRect&, const CString&, CFont*, int, const CString&) override {}
        void HideEdit() override {}
        CString GetEditText() const override { return {}; }
    } edit;
    ListGrid grid;
    grid.OnAttached(nullptr);
    grid.GetSheet()->m_editWindow = &edit;
    grid.GotoCell(1, 0);
    EXPECT_EQ(grid.StartEdit(), 1);
    EXPECT_FALSE(grid.IsEditing());
    grid.GotoCell(0, 0);
    EXPECT_EQ(grid.StartEdit(), 0);
    EXPECT_TRUE(grid.IsEditing());
}

TEST(GridCallers, SheetsKeepTheirOwnState)
{
    class Sheets : public CGridCtrl
    {
    public:
        void OnSheetSetup(int sheet) override
        {
            SetNumberCols(sheet + 1);
            SetNumberRows(10 * (sheet + 1));
        }
    } grid;
    class Edit : public CGridEditWindow
    {
    public:
        void OpenEdit(int, const CRect&, const CString&, CFont*, int, const CString&) override
        {
            ++opened;
        }
        void HideEdit() override {}
        CString GetEditText() const override { return {}; }
        int opened = 0;
    } edit;
    grid.SetEditWindows(&edit, &edit);
    grid.OnAttached(nullptr);
    EXPECT_EQ(grid.SetSheetCount(3), 0);
    // Every sheet edits in the grid's edit window.
    grid.SetSheetNumber(1);
    EXPECT_EQ(grid.StartEdit(), 0);
    EXPECT_EQ(edit.opened, 1);
    grid.EditFinished("", 1, 0, 0, 0);
    EXPECT_EQ(grid.SetSheetCount(1025), 1);
    grid.SetSheetNumber(2);
    EXPECT_EQ(grid.GetNumberCols(), 3);
    EXPECT_EQ(grid.GetNumberRows(), 30);
    grid.QuickSetText(0, 0, "third");
    grid.SetSheetNumber(0);
    EXPECT_EQ(grid.GetNumberCols(), 1);
    EXPECT_EQ(grid.QuickGetTextPtr(0, 0), nullptr);
    grid.SetSheetCount(2);
    EXPECT_EQ(grid.GetSheetNumber(), 0);
}

TEST(GridCallers, LockedRowsAndColumnsNeverScroll)
{
    CGridCtrl grid;
    grid.SetNumberCols(20);
    grid.SetNumberRows(100);
    grid.OnAttached(nullptr);
    grid.SetClientSize(300, 200);
    EXPECT_EQ(grid.SetLockRows(2), 0);
    EXPECT_EQ(grid.SetLockCols(1), 0);
    EXPECT_EQ(grid.SetLockCols(21), 1);
    grid.GotoCell(10, 60);
    EXPECT_GE(grid.GetTopRow(), 2);
    EXPECT_GE(grid.GetLeftCol(), 1);
    int column;
    long row;
    CRect rect;
    ASSERT_EQ(grid.GetCellFromPoint(5, 5, &column, &row, &rect), 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    ASSERT_EQ(grid.GetCellFromPoint(80, 45, &column, &row, &rect), 0);
    EXPECT_EQ(row, grid.GetTopRow());
    EXPECT_EQ(column, grid.GetLeftCol());
    grid.SetTopRow(0);
    EXPECT_EQ(grid.GetTopRow(), 2);
    // Locking more starts the scrolled part right after the locked part.
    grid.GotoCell(10, 60);
    EXPECT_EQ(grid.SetLockCols(2), 0);
    EXPECT_EQ(grid.GetLeftCol(), 2);
    EXPECT_EQ(grid.SetLockRows(3), 0);
    EXPECT_EQ(grid.GetTopRow(), 3);
}

TEST(GridCallers, CompareCellsOrdersNumbersTextAndEmpties)
{
    CGridCell one, two, text, empty;
    one.SetNumber(1);
    two.SetNumber(2);
    text.SetText("b");
    EXPECT_EQ(CGridCtrl::DefaultCompareCells(&one, &two, 0), -1);
    EXPECT_EQ(CGridCtrl::DefaultCompareCells(&one, &two, 2), 1);
    EXPECT_EQ(CGridCtrl::DefaultCompareCells(nullptr, &two, 0), 1);
    EXPECT_EQ(CGridCtrl::DefaultCompareCells(nullptr, nullptr, 0), 0);
    EXPECT_EQ(CGridCtrl::DefaultCompareCells(&text, nullptr, 0), -1);
    EXPECT_EQ(CGridCtrl::DefaultCompareCells(&empty, &text, 0), 1);
    // Texts compare by their bytes: capitals before small letters, accented
    // letters after both.
    CGridCell zebra, apple, eclair;
    zebra.SetText("Zebra");
    apple.SetText("apple");
    eclair.SetText("\xE9"
                   "clair");
    EXPECT_EQ(CGridCtrl::DefaultCompareCells(&zebra, &apple, 0), -1);
    EXPECT_EQ(CGridCtrl::DefaultCompareCells(&eclair, &apple, 0), 1);
}

// A colour scheme change reaches every registered cell type and gives the
// headings the button face again; a message for a cell type reaches the
// one registered under its index, the normal type for any other index.
TEST(GridCallers, CellTypesHearColourChangesAndTheirMessages)
{
    class Listening : public CGridCellType
    {
    public:
        int OnSystemColorChange() override
        {
            ++colourChanges;
            return 0;
        }
        long OnMessage(long value) override { return value * 2; }
        int colourChanges = 0;
    } first, second;
    CGridCtrl grid;
    const int firstIndex = grid.AddCellType(&first);
    grid.AddCellType(&second);
    CGridCell heading;
    grid.GetHeadingDefault(&heading);
    heading.SetBackColor(RGB(255, 0, 0));
    grid.SetHeadingDefault(&heading);

    grid.OnSysColorChange();
    EXPECT_EQ(first.colourChanges, 1);
    EXPECT_EQ(second.colourChanges, 1);
    grid.GetHeadingDefault(&heading);
    EXPECT_EQ(heading.GetBackColor(), GetSysColor(COLOR_BTNFACE));

    EXPECT_EQ(grid.SendCellTypeMessage(firstIndex, 21), 42);
    EXPECT_EQ(grid.SendCellTypeMessage(99, 21), 0);
    EXPECT_EQ(grid.SendCellTypeMessage(0, 21), 0);
}
