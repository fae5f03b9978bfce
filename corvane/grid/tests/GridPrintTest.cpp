/*
 * Checks how CGridCtrl lays a cell range out on printed pages and draws those pages. Each test
 * builds a grid and a device context, either a PDF file in the temp directory or an in-memory
 * image. It then calls PrintInit with the first column, first row, last column and last row, and
 * gets the page count back. Only after that does it read, set or draw pages through GetPrint or
 * PrintPage. The last test reads the PDF's text back with pdftotext to see which rows landed on
 * which page.
 */
#include "gdi/ImageDC.h"
#include "gdi/PdfDC.h"
#include "grid/GridCtrl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace
{
// Returns what pdftotext extracts in layout mode, written to standard output ("-") and read
// through a pipe. pdftotext ends each page with a form feed, which the last test uses to tell
// pages apart. If the pipe cannot open, the result is empty.
std::string PdfText(const std::string& path)
{
    std::string command = "pdftotext -layout '" + path + "' -";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}
} // namespace

TEST(GridPrint, PortraitA4At100PercentIs606By933Pixels)
{
    CGridCtrl grid;
    grid.SetNumberCols(3);
    grid.SetNumberRows(300);
    std::string path = std::filesystem::temp_directory_path() /
                       ("grid-print-" + std::to_string(getpid()) + ".pdf");
    CPdfDC dc;
    CString error;
    // The paper is 210 by 297 mm at 300 dpi; on failure, error holds the reason the assertion
    // prints.
    ASSERT_TRUE(dc.Create(path.c_str(), 210, 297, 300, error)) << error.GetString();
    // Both ends are inclusive, so columns 0 to 2 and rows 0 to 299 cover 3 columns and 300 rows.
    int pages = grid.PrintInit(&dc, 0, 0, 2, 299);
    EXPECT_EQ(grid.GetPrint().GetPrintableWidthPixels(), 606);
    EXPECT_EQ(grid.GetPrint().GetPrintableHeightPixels(), 933);
    // 933 pixels hold 46 rows of 20: 300 rows take 7 pages.
    EXPECT_EQ(pages, 7);
    CGridPrint::Page page;
    grid.GetPrint().GetPage(2, &page);
    // Pages count from 1: page 1 holds rows 0 to 45, so page 2 starts at row 46.
    EXPECT_EQ(page.firstRow, 46);
    // Scales of 0 and 5001 are both refused with 1, and the scale stays at 100.
    EXPECT_EQ(grid.GetPrint().SetPrintScale(0), 1);
    EXPECT_EQ(grid.GetPrint().SetPrintScale(5001), 1);
    EXPECT_EQ(grid.GetPrint().GetPrintScale(), 100);
    std::filesystem::remove(path);
}

TEST(GridPrint, PagesRunDownFirstAndTallRowsStayOnTheirPage)
{
    CGridCtrl grid;
    // Twenty columns need more than one band of pages across, which the across check below relies
    // on.
    grid.SetNumberCols(20);
    grid.SetNumberRows(120);
    // The checks below expect this tall row to close page 1 by itself, so row 11 opens page 2.
    grid.SetRowHeight(10, 2000);
    CPdfDC dc;
    CString error;
    std::string path = std::filesystem::temp_directory_path() /
                       ("grid-print2-" + std::to_string(getpid()) + ".pdf");
    ASSERT_TRUE(dc.Create(path.c_str(), 210, 297, 300, error));
    int pages = grid.PrintInit(&dc, 0, 0, 19, 119);
    CGridPrint& print = grid.GetPrint();
    int down = print.GetPagesDown();
    EXPECT_EQ(pages, down * print.GetPagesAcross());
    CGridPrint::Page first;
    print.GetPage(1, &first);
    EXPECT_EQ(first.lastRow, 10); // the tall row ends its page
    CGridPrint::Page second;
    print.GetPage(2, &second);
    EXPECT_EQ(second.firstRow, 11);
    CGridPrint::Page across;
    // Pages run down first, so page down + 1 is the top of the second band of columns: it starts
    // again at row 0 with a later first column.
    print.GetPage(down + 1, &across);
    EXPECT_EQ(across.firstRow, 0);
    EXPECT_GT(across.firstColumn, 0);
    std::filesystem::remove(path);
}

// Pages come only from bands of rows and of columns that have some size:
// a range with no rows (or no columns, or only hidden ones) is no page,
// headings or not.
TEST(GridPrint, ARangeOfNothingPrintsNoPage)
{
    CGridCtrl grid;
    grid.SetNumberCols(3);
    grid.SetNumberRows(10);
    grid.SetRowHeight(9, 0);
    CPdfDC dc;
    CString error;
    std::string path = std::filesystem::temp_directory_path() /
                       ("grid-print-empty-" + std::to_string(getpid()) + ".pdf");
    ASSERT_TRUE(dc.Create(path.c_str(), 210, 297, 300, error));
    // Each case is a range and the page count it must give. Rows 0-9 give one page even though row
    // 9 is hidden. A last row of -1, rows 5 to 4, or a last column of -1 give none. Row 9 alone
    // gives none, while rows 8-9 give one.
    const struct
    {
        int firstColumn;
        long firstRow;
        int lastColumn;
        long lastRow;
        int pages;
    } cases[] = {{0, 0, 2, 9, 1},  {0, 0, 2, -1, 0}, {0, 5, 2, 4, 0},
                 {0, 0, -1, 9, 0}, {0, 9, 2, 9, 0},  {0, 8, 2, 9, 1}};
    // Each case runs with options 1 and 2 both off, then both on (the headings of the last test),
    // so headings alone never make a page.
    for (int headings = 0; headings < 2; ++headings)
    {
        grid.PrintSetOption(1, headings);
        grid.PrintSetOption(2, headings);
        for (const auto& c : cases)
        {
            EXPECT_EQ(grid.PrintInit(&dc, c.firstColumn, c.firstRow, c.lastColumn, c.lastRow),
                      c.pages)
                << c.firstColumn << "," << c.firstRow << " to " << c.lastColumn << "," << c.lastRow
                << (headings ? " with headings" : "");
            if (c.pages == 0)
            {
                // With no pages laid out, printing page 1 fails with 1.
                EXPECT_EQ(grid.PrintPage(&dc, 1), 1);
            }
        }
    }
    std::filesystem::remove(path);
}

TEST(GridPrint, AnyNarrowDeviceStillPrints)
{
    CGridCtrl grid;
    grid.SetNumberCols(2);
    grid.SetNumberRows(3);
    CPdfDC dc;
    CString error;
    std::string path = std::filesystem::temp_directory_path() /
                       ("grid-print3-" + std::to_string(getpid()) + ".pdf");
    // 60 mm at 100 dpi is 236 pixels: fewer than 450.
    ASSERT_TRUE(dc.Create(path.c_str(), 60, 80, 100, error));
    // Even this narrow device lays out a page, keeps a divisor of 1, and draws page 1 with 0.
    EXPECT_GE(grid.PrintInit(&dc, 0, 0, 1, 2), 1);
    EXPECT_EQ(grid.GetPrint().GetDivisor(), 1);
    dc.StartDoc("narrow");
    dc.StartPage();
    EXPECT_EQ(grid.PrintPage(&dc, 1), 0);
    dc.EndPage();
    dc.EndDoc();
    std::filesystem::remove(path);
}

// Every cell is printed by its own cell type: the row heading that marks
// the current row with the side arrow prints the arrow.
TEST(GridPrint, EachCellIsPrintedByItsOwnType)
{
    std::vector<COLORREF> pixels[2];
    for (int marked = 0; marked < 2; ++marked)
    {
        CGridCtrl grid;
        grid.SetNumberCols(2);
        grid.SetNumberRows(3);
        grid.PrintSetOption(1, 1);
        grid.PrintSetOption(2, 1);
        if (marked != 0)
            grid.QuickSetCellType(-1, 1, 3);
        CImageDC dc(400, 300);
        dc.m_bPrinting = TRUE;
        ASSERT_GE(grid.PrintInit(&dc, 0, 0, 1, 2), 1);
        EXPECT_EQ(grid.PrintPage(&dc, 1), 0);
        for (int y = 0; y < dc.GetHeight(); ++y)
            for (int x = 0; x < dc.GetWidth(); ++x)
                pixels[marked].push_back(dc.GetDevicePixel(x, y));
    }
    EXPECT_FALSE(pixels[0] == pixels[1]);
}

// A joined block cut at a page's edge is drawn over the rows the page
// has of it, its text at the page's scale like every other cell.
TEST(GridPrint, AJoinedBlockCutAtThePageKeepsTheScaleOfItsText)
{
    // Draws nothing; it records, under each cell it is asked to draw, the m_printScale it had at
    // that moment.
    class ScaleType : public CGridCellType
    {
    public:
        void OnDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell, int selected,
                    int current) override
        {
            scales[{column, row}] = m_printScale;
        }
        std::map<std::pair<int, long>, double> scales;
    };
    CGridCtrl grid;
    ScaleType type;
    CGridCell cell;
    // Both columns default to this cell, so every cell is drawn by ScaleType.
    cell.SetCellType(grid.AddCellType(&type));
    grid.SetNumberCols(2);
    grid.SetNumberRows(4);
    grid.SetColDefault(0, &cell);
    grid.SetColDefault(1, &cell);
    // Column 0, rows 0 to 3, become one joined block; 0 means the join was made.
    ASSERT_EQ(grid.JoinCells(0, 0, 0, 3), 0);
    CImageDC dc(400, 300);
    ASSERT_GE(grid.PrintInit(&dc, 0, 0, 1, 3), 1);
    // A page of the first two rows only: the block runs past its bottom.
    grid.GetPrint().SetPage(1, CGridPrint::Page{0, 0, 1, 1});
    ASSERT_EQ(grid.PrintPage(&dc, 1), 0);
    const std::pair<int, long> block{0, 0};
    const std::pair<int, long> plain{1, 0};
    ASSERT_EQ(type.scales.count(block), 1u);
    ASSERT_EQ(type.scales.count(plain), 1u);
    EXPECT_NEAR(type.scales[block], type.scales[plain], 0.05 * type.scales[plain]);
}

TEST(GridPrint, ThreeHundredRowsWithHeadingsToPdf)
{
    CGridCtrl grid;
    grid.SetNumberCols(3);
    grid.SetNumberRows(300);
    grid.SetDefFontByIndex(grid.AddFont("Liberation Sans", -13, 400));
    // Row -1 holds the column headings; the count below finds "Serial" once on each page.
    grid.QuickSetText(0, -1, "Serial");
    grid.QuickSetText(1, -1, "Owner");
    grid.QuickSetText(2, -1, "Result");
    for (int r = 0; r < 300; ++r)
    {
        CString serial;
        serial.Format("SN%05d", r);
        grid.QuickSetText(0, r, serial);
        grid.QuickSetText(1, r, "Shop");
        grid.QuickSetText(2, r, r % 2 ? "Pass" : "Fail");
    }
    grid.PrintSetOption(1, 1);
    grid.PrintSetOption(2, 1);
    std::string path = std::filesystem::temp_directory_path() /
                       ("grid-print4-" + std::to_string(getpid()) + ".pdf");
    {
        CPdfDC dc;
        CString error;
        ASSERT_TRUE(dc.Create(path.c_str(), 210, 297, 300, error));
        int pages = grid.PrintInit(&dc, 0, 0, 2, 299);
        // The heading row takes one row's room on every page: 45 rows a page.
        EXPECT_EQ(pages, 7);
        dc.StartDoc("grid");
        for (int page = 1; page <= pages; ++page)
        {
            dc.StartPage();
            EXPECT_EQ(grid.PrintPage(&dc, page), 0);
            dc.EndPage();
        }
        // Page 99 lies past the 7 pages laid out and is refused with 1.
        EXPECT_EQ(grid.PrintPage(&dc, 99), 1);
        dc.EndDoc();
    }
    std::string text = PdfText(path);
    std::size_t headings = 0;
    for (std::size_t at = text.find("Serial"); at != std::string::npos;
         at = text.find("Serial", at + 1))
        ++headings;
    EXPECT_EQ(headings, 7u);
    EXPECT_NE(text.find("SN00000"), std::string::npos);
    EXPECT_NE(text.find("SN00299"), std::string::npos);
    // Page 1 holds rows 0 to 44, so SN00044 falls before the first form feed and SN00045 after it.
    EXPECT_LT(text.find("SN00044"), text.find("\f"));
    EXPECT_GT(text.find("SN00045"), text.find("\f"));
    std::filesystem::remove(path);
}
