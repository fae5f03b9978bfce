#include "gdi/ImageDC.h"
#include "objects/CsvClipReader.h"
#include "objects/TableObj.h"
#include "objects/TextObj.h"
#include "objects/TlPanel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);

class FakeClipboard : public IClipboardData
{
public:
    std::map<std::string, std::string> formats;
    bool GetData(const char* format, std::string& bytes) const override
    {
        const auto found = formats.find(format);
        if (found == formats.end())
            return false;
        bytes = found->second;
        return true;
    }
};

// A table of the given grid over (0, 0)-(w, h) with a pen of width `pen`.
std::unique_ptr<CTableObj> MakeTable(int cols, int rows, int w, int h, int pen)
{
    CTlPanel::ResetPanels();
    auto table = std::make_unique<CTableObj>();
    table->m_logpen = {PS_INSIDEFRAME, {pen, pen}, RGB(0, 0, 0)};
    table->m_logbrush = {BS_NULL, 0, 0};
    table->m_nCols = cols;
    table->m_nRows = rows;
    table->m_rect = CRect(0, 0, w, h);
    table->SplitEvenly();
    table->RebuildCells();
    table->Layout();
    return table;
}

std::vector<std::string> Cells(const CCsvClipReader& reader)
{
    std::vector<std::string> cells;
    for (int row = 0; row < reader.GetLineCount(); ++row)
        for (int col = 0; col < reader.GetColumnCount(); ++col)
            cells.push_back(std::string(reader.GetCell(row, col)));
    return cells;
}
} // namespace

TEST(TableLayout, EdgesScaleSoTheLastMeetsTheInsetRectangle)
{
    CDWordArray edges;
    for (DWORD e : {0u, 100u, 300u})
        edges.Add(e);
    EXPECT_EQ(CTableObj::ScaledEdges(edges, 301), (std::vector<int>{0, 100, 300}));
    EXPECT_EQ(CTableObj::ScaledEdges(edges, 151), (std::vector<int>{0, 50, 150}));

    // Three columns over 100 units (pen 0): sizes 34, 33, 33, each step
    // adding size - 1; scaled back onto the inset width - 1.
    auto table = MakeTable(3, 2, 100, 60, 0);
    EXPECT_EQ(table->m_colEdges[1], 33u);
    EXPECT_EQ(table->m_colEdges[3], 97u);
    EXPECT_EQ(table->GetCellRect(*table->GetCell(3, 2)).right, 99);
    EXPECT_EQ(table->GetCellRect(*table->GetCell(1, 1)), CRect(0, 0, 34, 30));
    EXPECT_EQ(table->GetContentArea(*table->GetCell(1, 1)), CRect(1, 1, 33, 29));
}

TEST(TableLayout, SpansAreClippedToTheGridAndTurnedTablesAnchorAtTheirCorner)
{
    auto table = MakeTable(2, 2, 200, 100, 0);
    CTableCell* cell = table->GetCell(2, 1);
    cell->m_nColSpan = 5;
    cell->m_nRowSpan = 9;
    const CRect clipped = table->GetCellRect(*cell);
    EXPECT_EQ(clipped.right, 199);
    EXPECT_EQ(clipped.bottom, 99);

    // Turned by 90 degrees, the first column runs down from the top-right.
    auto turned = MakeTable(2, 1, 100, 200, 0);
    turned->m_nRotation = 90;
    turned->SplitEvenly();
    turned->Layout();
    const CRect first = turned->GetCellRect(*turned->GetCell(1, 1));
    EXPECT_EQ(first.right, 100);
    EXPECT_EQ(first.top, 0);
    EXPECT_GT(first.Height(), 90);
    EXPECT_GT(first.Width(), 90);
}

TEST(TableDrawing, NullPensShowGreyLinesOnScreenAndNoneInPrint)
{
    const struct
    {
        UINT flags;
        COLORREF back;
        int wantGrey; // 0 none, else the grey expected
    } cases[] = {
        {0, kWhite, RGB(192, 192, 192)},
        {0, RGB(192, 0, 0), RGB(128, 128, 128)},
        {0x10000, kWhite, 0},
    };
    for (const auto& c : cases)
    {
        auto table = MakeTable(2, 2, 100, 100, 0);
        table->m_logpen.lopnStyle = PS_NULL;
        table->m_crBack = c.back;
        CImageDC dc(120, 120, kWhite);
        table->Draw(&dc, c.flags);
        dc.Flush();
        const COLORREF line = dc.GetDevicePixel(50, 20); // 49 of 98 scaled onto 99
        if (c.wantGrey)
            EXPECT_EQ(line, static_cast<COLORREF>(c.wantGrey)) << c.flags;
        else
            EXPECT_EQ(line, kWhite) << c.flags;
    }
}

TEST(TableDrawing, LinesFollowThePenAndCellsTheirFill)
{
    auto table = MakeTable(2, 1, 100, 40, 10);
    table->m_logpen.lopnColor = RGB(0, 0, 255);
    table->GetCell(2, 1)->m_fill = {3, RGB(255, 0, 0), 1};
    CImageDC dc(120, 60, kWhite);
    table->Draw(&dc, 0);
    dc.Flush();
    // Wide pens draw bars centred on the lines: the middle line is about
    // ten units wide.
    int bar = 0;
    for (int x = 30; x < 70; ++x)
        bar += dc.GetDevicePixel(x, 20) == RGB(0, 0, 255);
    EXPECT_NEAR(bar, 10, 1);
    EXPECT_EQ(dc.GetDevicePixel(75, 20), RGB(255, 0, 0)); // the filled cell
    EXPECT_EQ(dc.GetDevicePixel(25, 20), kWhite);
}

TEST(CsvClipboard, ReadsQuotedFieldsLineFeedsAndDoubledQuotes)
{
    const struct
    {
        const char* text;
        int columns, lines;
        std::vector<std::string> cells;
    } cases[] = {
        {"a,b\r\nc,d\r\n", 2, 2, {"a", "b", "c", "d"}},
        {"\"x\ny\",z\n", 2, 1, {"x", "z"}}, // quoted line feed: one row, cut there
        {"\"say \"\"hi\"\"\",2\n", 2, 1, {"say \"hi\"", "2"}},
        {"lead\"q\"tail,b\n", 2, 1, {"q", "b"}},
        {"a,\"open\n", 2, 1, {"a", "open"}}, // a missing closing quote ends the line
        {"a,b\nc\n", 2, 2, {"a", "b", "c", ""}},
    };
    for (const auto& c : cases)
    {
        CCsvClipReader reader;
        reader.Parse(c.text);
        EXPECT_EQ(reader.GetColumnCount(), c.columns) << c.text;
        EXPECT_EQ(reader.GetLineCount(), c.lines) << c.text;
        EXPECT_EQ(Cells(reader), c.cells) << c.text;
    }
}

TEST(CsvClipboard, PasteFillsANewTableAndWithoutCsvChangesNothing)
{
    auto table = MakeTable(1, 1, 0, 0, 0);
    table->m_rect = CRect(1000, 1000, 1000, 1000);
    FakeClipboard clipboard;
    clipboard.formats["Text"] = "no grid here";
    EXPECT_FALSE(table->PasteFromClipboard(clipboard, true));
    EXPECT_EQ(table->m_nCols, 1);

    clipboard.formats["Csv"] = std::string("Size,Serial,Date\n10L,\"A,17\",\n", 27) + '\0' + "junk";
    ASSERT_TRUE(table->PasteFromClipboard(clipboard, true));
    EXPECT_EQ(table->m_nCols, 3);
    EXPECT_EQ(table->m_nRows, 2);
    EXPECT_EQ(table->GetNormalRect(), CRect(280, 280, 1720, 1720));
    EXPECT_EQ(table->GetCells().size(), 6u);
    const CTableCell* serial = table->GetCell(2, 2);
    ASSERT_NE(serial->m_pContent, nullptr);
    EXPECT_EQ(std::string(serial->m_pContent->GetText()), "A,17");
    EXPECT_EQ(table->GetCell(3, 2)->m_pContent, nullptr); // empty string: no text
    // The text sits in its cell's content area.
    const CRect area = table->GetContentArea(*serial);
    const CRect text = serial->m_pContent->GetNormalRect();
    EXPECT_EQ(text.left, area.left);
    EXPECT_EQ(text.top, area.top);
}

TEST(TableLayout, MovedLinesKeepTheMinimumCellAndCtrlMovesTheRest)
{
    // Pen 10: the minimum cell is 2 x (5 + 30) + 2 = 72.
    const struct
    {
        int line, offset;
        bool ctrl;
        std::vector<DWORD> want;
        int width;
    } cases[] = {
        {1, 50, false, {0, 348, 596}, 607},
        {1, 500, false, {0, 524, 596}, 607}, // stops a minimum short of the next line
        {1, -500, false, {0, 72, 596}, 607},
        {1, 100, true, {0, 398, 696}, 707}, // the next column keeps its width
        {0, 40, false, {0, 258, 556}, 567}, // the first line moves the table
        {0, -40, false, {0, 338, 636}, 647},
    };
    for (const auto& c : cases)
    {
        auto table = MakeTable(2, 1, 608, 200, 10);
        // Even columns: 299 units each, every step adding size - 1; the
        // rectangle is then rebuilt from the last edge and the pen.
        ASSERT_EQ(table->m_colEdges[2], 596u);
        EXPECT_TRUE(table->MoveLine(true, c.line, c.offset, c.ctrl)) << c.line << " " << c.offset;
        std::vector<DWORD> edges;
        for (int i = 0; i < table->m_colEdges.GetSize(); ++i)
            edges.push_back(table->m_colEdges[i]);
        EXPECT_EQ(edges, c.want) << c.line << " " << c.offset;
        EXPECT_EQ(table->GetNormalRect().Width(), c.width) << c.line << " " << c.offset;
        EXPECT_EQ(table->GetNormalRect().left, c.line == 0 ? c.offset : 0);
    }
    auto table = MakeTable(2, 1, 608, 200, 10);
    EXPECT_EQ(table->GetHandleCount(1), 8 + 2 + 1 + 2);
    EXPECT_FALSE(table->MoveLine(true, 1, 0, false));
    EXPECT_FALSE(table->MoveLine(true, 3, 10, false));
}
