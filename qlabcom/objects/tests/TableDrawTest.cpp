#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/Pen.h"
#include "objects/CsvClipReader.h"
#include "objects/PicturePattern.h"
#include "objects/RectObj.h"
#include "objects/TableObj.h"
#include "objects/TextObj.h"
#include "objects/TlPanel.h"
#include "objects/tests/LabelBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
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
    // adding size - 1; laid out, they are scaled onto the inset width - 1
    // and the scaled edges replace them.
    auto table = MakeTable(3, 2, 100, 60, 0);
    table->SplitEvenly();
    EXPECT_EQ(table->m_colEdges[1], 33u);
    EXPECT_EQ(table->m_colEdges[3], 97u);
    table->Layout();
    EXPECT_EQ(table->m_colEdges[1], 34u);
    EXPECT_EQ(table->m_colEdges[3], 99u);
    EXPECT_EQ(table->GetNormalRect(), CRect(0, 0, 100, 60));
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

// A top-down 24-bit packed picture of 3 x 2 pixels.
static std::vector<BYTE> ThreeByTwo(const COLORREF (&pixels)[2][3])
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = 3;
    header.biHeight = -2;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::vector<BYTE> dib(sizeof(header) + 2 * 12, 0);
    std::memcpy(dib.data(), &header, sizeof(header));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            BYTE* at = dib.data() + sizeof(header) + y * 12 + x * 3;
            at[0] = GetBValue(pixels[y][x]);
            at[1] = GetGValue(pixels[y][x]);
            at[2] = GetRValue(pixels[y][x]);
        }
    return dib;
}

TEST(TableDrawing, PicturePatternsTileFromTheTablesCornerAndUnknownPicturesPaintNothing)
{
    const COLORREF tile[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                 {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)}};
    const ULONG_PTR picture = CPicturePattern::Add(ThreeByTwo(tile));
    ASSERT_NE(picture, 0u);
    // The picture's pixel at a device point, tiled from `origin`.
    const auto expected = [&tile](int x, int y, POINT origin)
    { return tile[((y - origin.y) % 2 + 2) % 2][((x - origin.x) % 3 + 3) % 3]; };

    for (int style : {5, 6})
    {
        for (int shift : {0, 1})
        {
            auto table = MakeTable(2, 1, 100, 40, 0);
            table->MoveBy(shift, 0);
            table->GetCell(1, 1)->m_fill = {static_cast<UINT>(style), 0, picture};
            CImageDC dc(120, 60, kWhite);
            table->Draw(&dc, 0);
            dc.Flush();
            const POINT corner{100 + shift, 40}; // the table's bottom-right
            for (int y = 10; y < 14; ++y)
                for (int x = 10; x < 16; ++x)
                    EXPECT_EQ(dc.GetDevicePixel(x, y), expected(x, y, corner))
                        << style << " " << shift << " " << x << "," << y;
            EXPECT_EQ(dc.GetDevicePixel(75, 20), kWhite); // the cell without a fill
        }
    }

    // A picture brush of the table fills every cell without a fill of its
    // own; a cell's own pattern fill still wins.
    auto table = MakeTable(2, 1, 100, 40, 0);
    table->m_logbrush = {6, 0, picture};
    table->GetCell(1, 1)->m_fill = {3, RGB(0, 0, 0), 1};
    CImageDC dc(120, 60, kWhite);
    table->Draw(&dc, 0);
    dc.Flush();
    EXPECT_EQ(dc.GetDevicePixel(25, 20), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetDevicePixel(75, 20), expected(75, 20, {100, 40}));

    // A hatch value read from a file names no picture held here: nothing is
    // painted and nothing is followed as a pointer.
    CPicturePattern::Remove(picture);
    for (ULONG_PTR stale : {picture, ULONG_PTR{0x7FFE1234}})
    {
        table->m_logbrush = {5, 0, stale};
        table->GetCell(1, 1)->m_fill = {6, 0, stale};
        CImageDC blank(120, 60, kWhite);
        table->Draw(&blank, 0);
        blank.Flush();
        EXPECT_EQ(blank.GetDevicePixel(25, 20), kWhite);
        EXPECT_EQ(blank.GetDevicePixel(75, 20), kWhite);
    }
}

TEST(PicturePatterns, OnlyWholePicturesAreHeld)
{
    const COLORREF tile[2][3] = {};
    std::vector<BYTE> whole = ThreeByTwo(tile);
    std::vector<BYTE> cut(whole.begin(), whole.end() - 1);
    std::vector<BYTE> header(whole.begin(), whole.begin() + 20);
    std::vector<BYTE> noDepth = whole;
    noDepth[14] = 7; // biBitCount
    EXPECT_EQ(CPicturePattern::Add(cut), 0u);
    EXPECT_EQ(CPicturePattern::Add(header), 0u);
    EXPECT_EQ(CPicturePattern::Add(noDepth), 0u);
    const ULONG_PTR held = CPicturePattern::Add(whole);
    EXPECT_TRUE(CPicturePattern::Holds(held));
    CPicturePattern::Remove(held);
    EXPECT_FALSE(CPicturePattern::Holds(held));
}

TEST(TableDrawing, ThinLinesWidenByOneOnPrintersThatAskForIt)
{
    // The picture of a 2 x 2 table with a pen of the width, as 0/1 ink.
    const auto picture = [](int pen, bool printing, UINT flags)
    {
        auto table = MakeTable(2, 2, 100, 60, pen);
        CImageDC dc(120, 80, kWhite);
        dc.m_bPrinting = printing;
        table->Draw(&dc, flags);
        dc.Flush();
        std::string ink;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x)
                ink += dc.GetDevicePixel(x, y) == kWhite ? '.' : '#';
        return ink;
    };
    const struct
    {
        int pen;
        bool printing;
        UINT flags;
        int drawnAs; // the pen width the lines are drawn with
    } cases[] = {
        {3, false, 0, 3},    {3, true, 0, 3},     {3, false, 0x800, 3}, {1, true, 0x800, 2},
        {3, true, 0x800, 4}, {5, true, 0x800, 6}, {6, true, 0x800, 6},
    };
    for (const auto& c : cases)
    {
        const std::string drawn = picture(c.pen, c.printing, c.flags);
        EXPECT_EQ(drawn, picture(c.drawnAs, false, 0))
            << c.pen << " " << c.printing << " " << c.flags;
        if (c.drawnAs != c.pen)
        {
            EXPECT_NE(drawn, picture(c.pen, false, 0)) << c.pen;
        }
    }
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

    std::string csv("Size,Serial,Date\n10L,\"A,17\",\n", 27);
    csv.push_back('\0');
    csv.append("junk");
    clipboard.formats["Csv"] = csv;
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
        {1, 50, false, {0, 349, 597}, 608},
        {1, 500, false, {0, 525, 597}, 608}, // stops a minimum short of the next line
        {1, -500, false, {0, 72, 597}, 608},
        {1, 100, true, {0, 399, 697}, 708}, // the next column keeps its width
        {0, 40, false, {0, 259, 557}, 568}, // the first line moves the table
        {0, -40, false, {0, 339, 637}, 648},
    };
    for (const auto& c : cases)
    {
        auto table = MakeTable(2, 1, 608, 200, 10);
        // Laid out, the edges run over the inset width (598 units); the
        // rectangle is rebuilt from the last edge and the pen.
        ASSERT_EQ(table->m_colEdges[2], 597u);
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

namespace
{
// A content of a fixed size: it keeps its rectangle when the table tries to
// fit it, as a text that cannot shrink does.
class FixedContent : public CTlObj
{
public:
    FixedContent(int width, int height) { m_rect = CRect(0, 0, width, height); }
    BOOL SetRect(const RECT&) override { return FALSE; }
};

// A content that answers the INI kind it is given and records the section
// it was asked to write into.
class IniProbe : public CTlObj
{
public:
    IniProbe(int kind, std::vector<std::string>& log, bool ok = true, bool empty = false)
        : m_kind(kind), m_log(log), m_ok(ok)
    {
        // An object without extent counts as empty.
        if (!empty)
            m_rect = CRect(0, 0, 10, 10);
    }
    int QueryState(int code, int arg, void* out) override
    {
        return code == 30 ? m_kind : CTlObj::QueryState(code, arg, out);
    }
    BOOL WriteIni(BOOL, LPCSTR, LPCSTR section, IniExportContext&) override
    {
        m_log.push_back(section);
        return m_ok ? TRUE : FALSE;
    }

private:
    int m_kind;
    std::vector<std::string>& m_log;
    bool m_ok;
};

std::unique_ptr<CTableObj> MakeTableAt(int cols, int rows, CRect rect, int pen, int rotation = 0)
{
    CTlPanel::ResetPanels();
    auto table = std::make_unique<CTableObj>();
    table->m_logpen = {PS_INSIDEFRAME, {pen, pen}, RGB(0, 0, 0)};
    table->m_logbrush = {BS_NULL, 0, 0};
    table->m_nCols = cols;
    table->m_nRows = rows;
    table->m_nRotation = rotation;
    table->m_rect = rect;
    table->SplitEvenly();
    table->RebuildCells();
    table->Layout();
    return table;
}

std::vector<DWORD> EdgesOf(const CDWordArray& edges)
{
    std::vector<DWORD> out;
    for (INT_PTR i = 0; i < edges.GetSize(); ++i)
        out.push_back(edges[i]);
    return out;
}
} // namespace

TEST(TableSizing, ColumnsAndRowsFollowWhatTheCellsHold)
{
    // 2 x 2 over 1000 x 400 units: laid out empty, the edges are
    // 0, 500, 999 and 0, 200, 399 (the scaled even split).
    const struct
    {
        const char* what;
        int autoSize, pen;
        int col, row, colSpan;
        int width, height;
        std::vector<DWORD> cols, rows;
    } cases[] = {
        // Measured: the first column and row shrink to the content plus
        // one; the others keep their extent.
        {"measured", 1, 0, 1, 1, 1, 300, 100, {0, 301, 800}, {0, 101, 300}},
        // A pen adds 2 x (half the pen + 10) around the content.
        {"measured, pen 10", 1, 10, 1, 1, 1, 300, 100, {0, 331, 830}, {0, 131, 330}},
        // Growing never shrinks a column; a wide content widens it.
        {"growing, small", 0, 0, 1, 1, 1, 100, 50, {0, 500, 999}, {0, 200, 399}},
        {"growing, wide", 0, 0, 1, 1, 1, 800, 50, {0, 801, 1300}, {0, 200, 399}},
        // A span beyond the grid is clipped to it: the cell ends in the
        // last column.
        {"span clipped", 1, 0, 2, 1, 5, 300, 100, {0, 500, 801}, {0, 101, 300}},
    };
    for (const auto& c : cases)
    {
        auto table = MakeTableAt(2, 2, CRect(0, 0, 1000, 400), c.pen);
        table->m_bAutoSize = c.autoSize;
        table->Layout(); // the pen's inset rescales the empty grid
        table->m_colEdges.SetAt(1, 500);
        table->m_colEdges.SetAt(2, 999);
        table->m_rowEdges.SetAt(1, 200);
        table->m_rowEdges.SetAt(2, 399);
        const int inset = (c.pen + 1) / 2;
        table->m_rect = CRect(0, 0, 1000 + 2 * inset, 400 + 2 * inset);
        CTableCell* cell = table->GetCell(c.col, c.row);
        cell->m_nColSpan = c.colSpan;
        cell->m_pContent = std::make_unique<FixedContent>(c.width, c.height);
        table->Layout();
        EXPECT_EQ(EdgesOf(table->m_colEdges), c.cols) << c.what;
        EXPECT_EQ(EdgesOf(table->m_rowEdges), c.rows) << c.what;
        // The rectangle is rebuilt from the last edges and the pen.
        EXPECT_EQ(table->GetNormalRect(),
                  CRect(0, 0, static_cast<int>(c.cols.back()) + 1 + 2 * inset,
                        static_cast<int>(c.rows.back()) + 1 + 2 * inset))
            << c.what;
    }
}

// The other ways to split: every column and row the smallest cell size
// (pen 10: 2 x (5 + 30) + 2 = 72, each step adding size - 1), or the sizes
// of one column and row copied to the ones after them. A roomy content
// area keeps 31 units beside the pen instead of 11.
TEST(TableLayout, SmallestAndCopiedSplitsAndTheRoomyContentArea)
{
    auto table = MakeTable(3, 2, 1000, 600, 10);
    table->SplitSmallest();
    EXPECT_EQ(EdgesOf(table->m_colEdges), (std::vector<DWORD>{0, 71, 142, 213}));
    EXPECT_EQ(EdgesOf(table->m_rowEdges), (std::vector<DWORD>{0, 71, 142}));

    table->SplitEvenly();
    table->m_colEdges[1] = 400;
    table->m_rowEdges[1] = 100;
    table->CopySizesFrom(1, 1);
    EXPECT_EQ(EdgesOf(table->m_colEdges), (std::vector<DWORD>{0, 400, 800, 1200}));
    EXPECT_EQ(EdgesOf(table->m_rowEdges), (std::vector<DWORD>{0, 100, 200}));
    // The last column or a column beyond the grid has none after it.
    table->CopySizesFrom(3, 0);
    EXPECT_EQ(table->m_colEdges[3], 1200u);

    table->SplitEvenly();
    table->Layout();
    CRect narrow = table->GetContentArea(*table->GetCell(1, 1));
    const CRect roomy = table->GetContentArea(*table->GetCell(1, 1), true);
    narrow.DeflateRect(20, 20);
    EXPECT_EQ(roomy, narrow);
}

TEST(TableSizing, ColumnsWhereNoCellEndsShareTheSpaceEvenly)
{
    auto table = MakeTableAt(3, 1, CRect(0, 0, 900, 100), 0);
    table->m_bAutoSize = 1;
    CTableCell* cell = table->GetCell(1, 1);
    cell->m_nColSpan = 3;
    table->RebuildCells();
    ASSERT_EQ(table->GetCells().size(), 1u);
    cell->m_pContent = std::make_unique<FixedContent>(300, 50);
    table->Layout();
    // 301 units over three columns, the remainder to the first.
    EXPECT_EQ(EdgesOf(table->m_colEdges), (std::vector<DWORD>{0, 101, 201, 301}));
}

// Every cell ending in a column asks for room after its own start, an
// empty one for its margins alone: the empty cell after two wide contents
// holds the last column's end beyond them, though a narrow content spanning
// the whole row ends there too. Read back, the table is as it was written.
TEST(TableSizing, AnEmptyCellAfterWideOnesHoldsItsColumnsEnd)
{
    auto table = MakeTableAt(3, 2, CRect(0, 0, 900, 200), 0);
    table->m_bAutoSize = 1;
    table->GetCell(1, 1)->m_nColSpan = 3;
    table->RebuildCells();
    ASSERT_EQ(table->GetCells().size(), 4u);
    const auto box = [](int width)
    {
        auto content = std::make_unique<CRectObj>();
        content->m_rect = CRect(0, 0, width, 50);
        return content;
    };
    table->GetCell(1, 1)->m_pContent = box(100);
    table->GetCell(1, 2)->m_pContent = box(800);
    table->GetCell(2, 2)->m_pContent = box(800);
    table->Layout();
    EXPECT_EQ(EdgesOf(table->m_colEdges), (std::vector<DWORD>{0, 801, 1602, 1603}));
    EXPECT_EQ(EdgesOf(table->m_rowEdges), (std::vector<DWORD>{0, 51, 102}));
    EXPECT_EQ(table->GetNormalRect(), CRect(0, 0, 1604, 103));

    const Bytes written = ObjectBytes(*table);
    const auto back = ReadObjectBytes(written);
    auto* read = dynamic_cast<CTableObj*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(EdgesOf(read->m_colEdges), EdgesOf(table->m_colEdges));
    EXPECT_EQ(read->GetNormalRect(), table->GetNormalRect());
    EXPECT_EQ(ObjectBytes(*read), written);
    // Laid out again, it stays so.
    read->Layout();
    EXPECT_EQ(EdgesOf(read->m_colEdges), EdgesOf(table->m_colEdges));
}

TEST(TableSizing, TurnedTablesMeasureAcrossAndKeepTheirStartingCorner)
{
    // A table that grows keeps the corner its rotation starts from.
    const struct
    {
        int rotation;
        CRect want;
    } cases[] = {
        {0, CRect(1000, 1000, 1802, 1400)},
        {90, CRect(1000, 1000, 1600, 1802)},
        {180, CRect(798, 1000, 1600, 1400)},
        {270, CRect(1000, 598, 1600, 1400)},
    };
    for (const auto& c : cases)
    {
        const bool turned = c.rotation == 90 || c.rotation == 270;
        auto table = MakeTableAt(1, 1, CRect(1000, 1000, 1600, 1400), 0, c.rotation);
        table->m_bAutoSize = 1;
        // Along the columns a turned table measures its content's height;
        // across, the content fills the row as it is.
        auto content = turned ? std::make_unique<FixedContent>(598, 800)
                              : std::make_unique<FixedContent>(800, 398);
        table->GetCell(1, 1)->m_pContent = std::move(content);
        table->Layout();
        EXPECT_EQ(table->m_colEdges[1], 801u) << c.rotation;
        EXPECT_EQ(table->GetNormalRect(), c.want) << c.rotation;
    }
}

TEST(TableHandles, LinesAndCellsHaveHandlesOfTheirOwn)
{
    // 2 x 2, pen 0, over (0, 0)-(200, 100): edges 0, 100, 199 and 0, 50, 99.
    auto table = MakeTableAt(2, 2, CRect(0, 0, 200, 100), 0);
    ASSERT_EQ(EdgesOf(table->m_colEdges), (std::vector<DWORD>{0, 100, 199}));
    const struct
    {
        int handle;
        POINT point;
    } points[] = {
        {9, {0, 49}},     // column line 0 at the table's mid height
        {10, {100, 49}},  // column line 1
        {11, {199, 49}},  // the last column line
        {12, {99, 0}},    // row line 0 (m_nCols + 10)
        {13, {99, 50}},   // row line 1
        {1024, {50, 25}}, // cell (1, 1): the centre of its area
        {1027, {149, 74}},
    };
    for (const auto& p : points)
    {
        const POINT got = table->GetHandlePoint(p.handle, 2);
        EXPECT_EQ(got.x, p.point.x) << p.handle;
        EXPECT_EQ(got.y, p.point.y) << p.handle;
    }
    EXPECT_TRUE(table->IsCellHandle(1027));
    EXPECT_FALSE(table->IsCellHandle(1028));
    // A line's band runs along the whole line, 10 units either side.
    EXPECT_EQ(CRect(table->GetHandleRect(10, SIZE{3, 3}, 2)), CRect(90, 0, 110, 98));

    const SIZE half{3, 3};
    const struct
    {
        POINT point;
        int mode, want;
    } hits[] = {
        {{105, 30}, 2, 10},   // near the middle column line
        {{30, 30}, 2, 1024},  // inside cell (1, 1)
        {{170, 80}, 2, 1027}, // inside cell (2, 2)
        {{300, 30}, 2, 0},    // outside
        {{100, 30}, 1, 1},    // mode 1: the body
        {{200, 100}, 1, 8},   // mode 1: the bottom-right handle
    };
    for (const auto& h : hits)
        EXPECT_EQ(table->HitTest(h.point, half, h.mode), h.want)
            << h.point.x << "," << h.point.y << " mode " << h.mode;

    // Inside a merged cell's content the cell wins over the line through it.
    table->GetCell(1, 1)->m_nColSpan = 2;
    table->RebuildCells();
    table->Layout();
    EXPECT_EQ(table->HitTest(POINT{105, 30}, half, 2), 1024);
    EXPECT_EQ(table->HitTest(POINT{105, 70}, half, 2), 10);
}

TEST(TableHandles, DraggingALineHandleMovesItAndTheTableSideItLiesOn)
{
    // The first column line moved 100 units into the table: the table's
    // side it lies on in the page decides whether the table moves.
    const struct
    {
        int rotation;
        CRect want;
    } cases[] = {
        {0, CRect(100, 0, 600, 300)},  // left side: the table moves right
        {90, CRect(0, 100, 300, 600)}, // top side: down
        {180, CRect(0, 0, 500, 300)},  // right side: only narrower
        {270, CRect(0, 0, 300, 500)},  // bottom side: only shorter
    };
    for (const auto& c : cases)
    {
        const bool turned = c.rotation == 90 || c.rotation == 270;
        auto table = MakeTableAt(2, 1, turned ? CRect(0, 0, 300, 600) : CRect(0, 0, 600, 300), 0,
                                 c.rotation);
        ASSERT_TRUE(table->MoveLine(true, 0, 100, false)) << c.rotation;
        EXPECT_EQ(table->GetNormalRect(), c.want) << c.rotation;
    }

    // Through the handle: the point is turned back into the table's frame.
    auto table = MakeTableAt(2, 1, CRect(0, 0, 300, 600), 0, 90);
    const POINT line = table->GetHandlePoint(10, 2);
    ASSERT_TRUE(table->MoveHandleTo(10, line.x, line.y + 50));
    EXPECT_EQ(table->m_colEdges[1], 350u);
    EXPECT_FALSE(table->MoveHandleTo(1024, 0, 0));
}

TEST(TableHandles, DraggingShowsTheMovedLineAndOutlineAndLeavesTheTableAsItWas)
{
    // What tracking reports is where dropping the handle there would put
    // the table, at either angle and with Ctrl (the table grows).
    for (int rotation : {0, 90})
        for (bool ctrl : {false, true})
        {
            const CRect rect = rotation == 0 ? CRect(10, 10, 310, 210) : CRect(10, 10, 210, 310);
            auto table = MakeTableAt(3, 2, rect, 0, rotation);
            auto dropped = MakeTableAt(3, 2, rect, 0, rotation);
            const std::vector<DWORD> edges = EdgesOf(table->m_colEdges);
            const POINT line = table->GetHandlePoint(10, 2);
            const POINT to{line.x + (rotation == 0 ? 40 : 0), line.y + (rotation == 0 ? 0 : 40)};
            CTableObj::CtrlKeyState() = [ctrl] { return ctrl; };
            RECT out{};
            table->TrackHandle(nullptr, 10, to.x, to.y, 2, &out);
            ASSERT_TRUE(dropped->MoveHandleTo(10, to.x, to.y));
            CTableObj::CtrlKeyState() = [] { return false; };
            EXPECT_EQ(CRect(out), dropped->GetNormalRect()) << rotation << ctrl;
            EXPECT_EQ(CRect(out).Width() > rect.Width() || CRect(out).Height() > rect.Height(),
                      ctrl);
            EXPECT_EQ(table->GetNormalRect(), rect);
            EXPECT_EQ(EdgesOf(table->m_colEdges), edges);
        }

    // Drawn inverted at a unit a pixel: the line where it would go, across
    // the whole table, and the outline; the second drawing takes both away.
    auto table = MakeTableAt(3, 2, CRect(10, 10, 310, 210), 0);
    CImageDC dc(400, 300, kWhite);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.SetROP2(R2_NOT);
    const POINT line = table->GetHandlePoint(10, 2);
    RECT out{};
    table->TrackHandle(&dc, 10, line.x + 40, line.y, 2, &out);
    auto dark = [&dc](int x, int y) { return dc.GetDevicePixel(x, y) != kWhite; };
    for (int y = 20; y < 200; y += 10)
    {
        EXPECT_TRUE(dark(line.x + 40, y)) << y; // the moved line
        EXPECT_FALSE(dark(line.x, y)) << y;     // not where it was
        EXPECT_TRUE(dark(10, y)) << y;          // the outline's sides
        EXPECT_TRUE(dark(out.right, y)) << y;
    }
    EXPECT_TRUE(dark(250, 10)); // the outline's top, away from the line
    table->TrackHandle(&dc, 10, line.x + 40, line.y, 2, &out);
    int left = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            left += dark(x, y) ? 1 : 0;
    EXPECT_EQ(left, 0);

    // A cell handle shows its content's shape centred on the point.
    CTableCell* cell = table->GetCell(1, 1);
    ASSERT_NE(cell, nullptr);
    cell->m_pContent = std::make_unique<CRectObj>(CRect(20, 20, 60, 40));
    cell->m_pContent->m_rect = CRect(20, 20, 60, 40);
    table->TrackHandle(&dc, table->CellHandle(1, 1), 200, 100, 2, &out);
    EXPECT_EQ(CRect(out), CRect(180, 90, 220, 110));
    EXPECT_TRUE(dark(180, 100));
    dc.SelectObject(old);
}

TEST(TableLayout, TurningATableTurnsItsContentsAndKeepsThemInTheirCells)
{
    auto table = MakeTableAt(2, 1, CRect(0, 0, 2000, 600), 0);
    CTableCell* cell = table->GetCell(2, 1);
    ASSERT_NE(cell, nullptr);
    auto text = std::make_unique<CTextObj>();
    text->m_rect = table->GetContentArea(*cell);
    text->m_logpen.lopnStyle = 5;
    text->m_nRotation = 270;
    ASSERT_TRUE(text->SetPlainText("4711"));
    CTextObj* content = text.get();
    cell->m_pContent = std::move(text);
    for (int turn : {90, 180, 270, 0})
    {
        ASSERT_TRUE(table->SetRotation(turn));
        EXPECT_EQ(content->m_nRotation, (270 + turn) % 360) << turn;
        for (const auto& run : content->GetRuns())
            EXPECT_EQ(run->m_nRotation, content->m_nRotation * 10) << turn;
        CRect common;
        EXPECT_TRUE(common.IntersectRect(content->GetNormalRect(), table->GetCellRect(*cell)))
            << turn;
    }
    EXPECT_FALSE(table->SetRotation(0));
    // The numbering step reaches the texts in the cells.
    content->m_ranges = {{0, 4}};
    table->Notify(1);
    EXPECT_EQ(std::string(content->GetText()), "4712");
}

TEST(TableIni, EachContentWritesItsOwnNumberedSection)
{
    auto table = MakeTableAt(9, 1, CRect(0, 0, 900, 100), 0);
    std::vector<std::string> log;
    const int kinds[] = {1, 2, 1, 7, 0, 4, 1026, 1024};
    for (int col = 1; col <= 8; ++col)
        table->GetCell(col, 1)->m_pContent = std::make_unique<IniProbe>(kinds[col - 1], log);
    // An empty content writes nothing and counts no section.
    table->GetCell(9, 1)->m_pContent = std::make_unique<IniProbe>(1, log, true, true);

    IniExportContext context;
    context.text = 4; // sections the export already wrote
    EXPECT_TRUE(table->WriteIni(TRUE, "x.ini", "Table1", context));
    // Kind 7 reuses the previous section, kind 0 is skipped, kind 4 writes
    // into the empty section.
    EXPECT_EQ(log, (std::vector<std::string>{"Text5", "Image1", "Text6", "Text6", "", "2DBarcode1",
                                             "Barcode1"}));
    EXPECT_EQ(context.text, 6);
    // The next table of the same export numbers on.
    log.clear();
    auto next = MakeTableAt(1, 1, CRect(0, 0, 100, 100), 0);
    next->GetCell(1, 1)->m_pContent = std::make_unique<IniProbe>(1024, log);
    EXPECT_TRUE(next->WriteIni(TRUE, "x.ini", "Table2", context));
    EXPECT_EQ(log, std::vector<std::string>{"Barcode2"});

    // Any content's failed write fails the table's, the rest still write.
    std::vector<std::string> second;
    auto failing = MakeTableAt(2, 1, CRect(0, 0, 200, 100), 0);
    failing->GetCell(1, 1)->m_pContent = std::make_unique<IniProbe>(1, second, false);
    failing->GetCell(2, 1)->m_pContent = std::make_unique<IniProbe>(1, second);
    IniExportContext fresh;
    EXPECT_FALSE(failing->WriteIni(TRUE, "x.ini", "Table1", fresh));
    EXPECT_EQ(second, (std::vector<std::string>{"Text1", "Text2"}));
}

TEST(TableFit, ByEdgesStretchesTheGridAndNeverShrinksWhatTheCellsHold)
{
    const struct
    {
        const char* what;
        CRect asked;
        int anchor;
        CRect want;
    } cases[] = {
        // Larger: the grid stretches in proportion and fills the rectangle.
        {"larger", CRect(0, 0, 400, 200), 0, CRect(0, 0, 400, 200)},
        // Smaller than the content: the edges scaled to 60 x 20 are
        // 0, 30, 59 and 0, 10, 19; the first column grows to the content
        // plus one (81), the second keeps its 30 after it (110); the rows
        // likewise (31, then 40). The table grows from its top-left corner.
        {"smaller", CRect(10, 10, 70, 30), 0, CRect(10, 10, 10 + 111, 10 + 41)},
        // An anchor handle changes nothing: the grown table still starts
        // from the corner its turn starts from.
        {"anchored", CRect(10, 10, 70, 30), 8, CRect(10, 10, 10 + 111, 10 + 41)},
    };
    for (const auto& c : cases)
    {
        auto table = MakeTableAt(2, 2, CRect(0, 0, 200, 100), 0);
        CTableCell* cell = table->GetCell(1, 1);
        cell->m_pContent = std::make_unique<FixedContent>(80, 30);
        table->Layout();
        EXPECT_TRUE(table->FitToRect(c.asked, 2, c.anchor));
        EXPECT_EQ(table->GetNormalRect(), c.want) << c.what;
        // The content keeps its size and sits centred in its cell.
        const CRect content = cell->m_pContent->GetNormalRect();
        EXPECT_EQ(content.Size(), CSize(80, 30)) << c.what;
        const CRect area = table->GetContentArea(*cell);
        EXPECT_NEAR(content.CenterPoint().x, area.CenterPoint().x, 1) << c.what;
        EXPECT_NEAR(content.CenterPoint().y, area.CenterPoint().y, 1) << c.what;
    }

    // Other modes take the rectangle as SetRect does: the contents are
    // fitted into their cells.
    auto table = MakeTableAt(2, 2, CRect(0, 0, 200, 100), 0);
    table->GetCell(1, 1)->m_pContent = std::make_unique<FixedContent>(80, 30);
    auto reference = MakeTableAt(2, 2, CRect(0, 0, 200, 100), 0);
    reference->GetCell(1, 1)->m_pContent = std::make_unique<FixedContent>(80, 30);
    table->FitToRect(CRect(0, 0, 300, 150), 3);
    reference->SetRect(CRect(0, 0, 300, 150));
    EXPECT_EQ(table->GetNormalRect(), reference->GetNormalRect());
    EXPECT_EQ(EdgesOf(table->m_colEdges), EdgesOf(reference->m_colEdges));
}

TEST(TableCells, ANewGridDropsCoveredAndOutlyingCellsAndFillsFreePositions)
{
    auto table = MakeTableAt(3, 2, CRect(0, 0, 300, 200), 0);
    // Cell (1, 1) now spans two columns: its neighbour (2, 1) is covered.
    table->GetCell(1, 1)->m_nColSpan = 2;
    table->GetCell(3, 2)->m_pContent = std::make_unique<FixedContent>(10, 10);
    const auto positions = [&table]
    {
        std::vector<std::pair<int, int>> at;
        for (const auto& cell : table->GetCells())
            at.emplace_back(cell->m_nCol, cell->m_nRow);
        std::sort(at.begin(), at.end());
        return at;
    };

    table->m_nCols = 2;
    table->RebuildCells();
    EXPECT_EQ(positions(), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 2}}));

    // Growing again: the span still covers (2, 1); every other position
    // gets an empty 1 x 1 cell.
    table->m_nCols = 4;
    table->RebuildCells();
    EXPECT_EQ(positions(), (std::vector<std::pair<int, int>>{
                               {1, 1}, {1, 2}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}}));
    for (int col : {3, 4})
    {
        const CTableCell* cell = table->GetCell(col, 2);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->m_pContent, nullptr);
        EXPECT_EQ(cell->m_nColSpan, 1);
        EXPECT_EQ(cell->m_nRowSpan, 1);
    }
}

TEST(TableAttributes, GridAndFlagsTravelBetweenTablesAndPanelsAndCopiesKeepTheirCells)
{
    auto source = MakeTableAt(3, 2, CRect(0, 0, 300, 200), 4);
    source->m_logpen.lopnStyle = PS_DASH;
    source->m_bAutoSize = 0;
    source->m_bKeepSize = 0;
    auto shape = std::make_unique<CRectObj>();
    shape->m_rect = CRect(0, 0, 20, 10);
    source->GetCell(2, 1)->m_pContent = std::move(shape);
    source->m_nCurrentCell = source->CellHandle(2, 1);

    const struct
    {
        UINT mask;
        bool penCopied;
    } cases[] = {{tlattr::kPen, true},
                 {tlattr::kAll, true},
                 {tlattr::kRop, false},
                 {tlattr::kAllPanel, false}};
    for (const auto& c : cases)
    {
        auto target = MakeTableAt(1, 1, CRect(0, 0, 100, 100), 0);
        EXPECT_TRUE(target->CopyAttributes(source.get(), c.mask));
        // The grid and flags come whatever the mask; a dashed pen becomes
        // an inside-frame one.
        EXPECT_EQ(target->m_nCols, 3) << c.mask;
        EXPECT_EQ(target->m_nRows, 2) << c.mask;
        EXPECT_EQ(target->GetCells().size(), 6u) << c.mask;
        EXPECT_EQ(target->m_bAutoSize, 0) << c.mask;
        EXPECT_EQ(target->m_bKeepSize, 0) << c.mask;
        EXPECT_EQ(target->m_logpen.lopnStyle, PS_INSIDEFRAME) << c.mask;
        EXPECT_EQ(target->m_logpen.lopnWidth.x, c.penCopied ? 4 : 0) << c.mask;
    }

    CTablePanel panel;
    source->StoreToPanel(tlattr::kAllPanel, 0, &panel);
    EXPECT_EQ(panel.m_nNumClm, 3);
    EXPECT_EQ(panel.m_nNumRow, 2);
    EXPECT_EQ(panel.m_nAutoSize, 0);
    EXPECT_EQ(panel.m_nKeepSize, 0);
    CTablePanel untouched;
    source->StoreToPanel(tlattr::kPen, 0, &untouched);
    EXPECT_EQ(untouched.m_nNumClm, CTablePanel().m_nNumClm);

    std::unique_ptr<CTlObj> copy(source->Clone());
    auto* table = dynamic_cast<CTableObj*>(copy.get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_nCurrentCell, source->m_nCurrentCell);
    ASSERT_NE(table->GetCell(2, 1)->m_pContent, nullptr);
    EXPECT_NE(dynamic_cast<CRectObj*>(table->GetCell(2, 1)->m_pContent.get()), nullptr);
    EXPECT_NE(table->GetCell(2, 1)->m_pContent.get(), source->GetCell(2, 1)->m_pContent.get());

    source->SetStateByte(2);
    EXPECT_EQ(source->GetCell(2, 1)->m_pContent->m_bState, 2);
}
