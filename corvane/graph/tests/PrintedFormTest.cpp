#include "graph/testing/GraphTestSupport.h"

#include "graph/GraphPainter.h"
#include "graph/TextWrap.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"

#include <gtest/gtest.h>

using namespace graphtest;

namespace
{

// Ten units a character.
int Measure(const CString& text)
{
    return 10 * text.GetLength();
}

std::string Joined(const std::vector<CString>& lines)
{
    std::string all;
    for (const CString& line : lines)
        all += line.GetString();
    return all;
}

} // namespace

TEST(WrapLabelValue, BreaksWithoutLosingCharacters)
{
    // Lines reach the limit at 5 characters and give their last two to the
    // next line.
    const CString text = "Serial: ABCDEFGHIJ";
    const std::vector<CString> lines = WrapLabelValueLines(text, 50, Measure);
    EXPECT_EQ(Joined(lines), text.GetString());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_STREQ(lines[0].GetString(), "Ser");
    EXPECT_STREQ(lines[1].GetString(), "ial");
    for (const CString& line : lines)
        EXPECT_LT(Measure(line), 50);
}

// A line is cut where it reaches the limit, inside a word or not: the
// value keeps every character, and a space never decides the break.
TEST(WrapLabelValue, BreaksCharacterByCharacterEvenWhereTheLineHasASpace)
{
    const CString text = "Assessment of Cylinder Condition: light corrosion, O-rings worn";
    for (int limit : {120, 150, 200, 260})
    {
        const std::vector<CString> lines = WrapLabelValueLines(text, limit, Measure);
        EXPECT_EQ(Joined(lines), text.GetString()) << limit;
        ASSERT_GE(lines.size(), 2u) << limit;
        // Every full line is the limit's length less the two held back.
        const int full = (limit + 9) / 10 - 2;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i].GetLength(), full) << limit << ": " << lines[i].GetString();
    }
    // 12 characters reach 120: "Assessment o" is cut to "Assessment".
    EXPECT_STREQ(WrapLabelValueLines(text, 120, Measure)[0].GetString(), "Assessment");
    EXPECT_STREQ(WrapLabelValueLines(text, 120, Measure)[1].GetString(), " of Cylind");
}

TEST(WrapLabelValue, EndsForALimitNarrowerThanTwoCharacters)
{
    for (int limit : {25, 15, 5, 0, -10})
    {
        const std::vector<CString> lines = WrapLabelValueLines("Valve: OK", limit, Measure);
        EXPECT_EQ(Joined(lines), "Valve: OK") << limit;
        EXPECT_LE(lines.size(), 9u) << limit;
    }
}

TEST(WrapText, BreaksAtSpacesAndLineFeeds)
{
    // Height 10: a line holds what stays below 100 - 10 = 90 units, so
    // "three four" (100) breaks.
    const std::vector<CString> lines =
        WrapTextLines("one two three four\nfive six", 100, 10, Measure);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_STREQ(lines[0].GetString(), "one two");
    EXPECT_STREQ(lines[1].GetString(), "three");
    EXPECT_STREQ(lines[2].GetString(), "four");
    EXPECT_STREQ(lines[3].GetString(), "five six");
}

// A final line feed and a break at the last space each end a line: the
// empty line after them is the one that remains.
TEST(WrapText, ALineEndedAtTheEndLeavesAnEmptyRemainder)
{
    struct Case
    {
        const char* text;
        int limit;
        std::vector<const char*> lines;
    };
    // Height 10: a line holds what stays below the limit less 10.
    const Case cases[] = {
        {"one two three\n", 100, {"one two", "three", ""}},
        {"one two ", 90, {"one two", ""}},
        {"one two", 100, {"one two"}},
        {"", 100, {""}},
    };
    for (const Case& c : cases)
    {
        const std::vector<CString> lines = WrapTextLines(c.text, c.limit, 10, Measure);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_STREQ(lines[i].GetString(), c.lines[i]) << c.text;
    }
}

TEST(WrapText, AWordWiderThanTheLimitIsBrokenAndTheScanEnds)
{
    const CString text = "see ABCDEFGHIJKLMNOPQRST end";
    for (int limit : {60, 30, 15, 0})
    {
        const std::vector<CString> lines = WrapTextLines(text, limit, 5, Measure);
        std::string letters;
        for (const CString& line : lines)
            for (char c : std::string(line.GetString()))
                if (c != ' ')
                    letters += c;
        EXPECT_EQ(letters, "seeABCDEFGHIJKLMNOPQRSTend") << limit;
        EXPECT_LE(lines.size(), static_cast<std::size_t>(text.GetLength())) << limit;
    }
}

// A table cell breaks as a wrapped field does, character by character
// where a line reaches the limit, and a line feed ends its line; nothing
// is trimmed or lost.
TEST(WrapCell, BreaksCharacterByCharacterAndAtLineFeeds)
{
    const std::vector<CString> lines = WrapCellLines("one two three\n\nabcdefgh", 60, Measure);
    const std::vector<std::string> expected = {"one ", "two ", "three", "", "abcd", "efgh"};
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].GetString(), expected[i]) << i;
}

TEST(WrapCell, EndsForALimitNarrowerThanACharacter)
{
    for (int limit : {15, 5, 0, -10})
    {
        const std::vector<CString> lines = WrapCellLines("see ABC\nend", limit, Measure);
        EXPECT_EQ(Joined(lines), "see ABCend") << limit;
        EXPECT_LE(lines.size(), 10u) << limit;
    }
}

class FormMembers : public ::testing::Test
{
protected:
    GraphFixture m_fixture;
    CGraphPainter m_painter;
};

TEST_F(FormMembers, LabelValueMovesThePositionByStepOrToTheBase)
{
    CImageDC dc(400, 400);
    int p = 300;
    CGraphPainter::DrawLabelValue(&dc, 10, &p, 20, 100, "Valve", "OK", FALSE);
    EXPECT_EQ(p, 280);
    p = 300;
    CGraphPainter::DrawLabelValue(&dc, 10, &p, 20, 100, "Valve", "OK", TRUE);
    EXPECT_EQ(p, 100);
}

TEST_F(FormMembers, ChoicesNameTheirCodes)
{
    using Draw = std::function<void(CDC*, int*)>;
    struct Case
    {
        Draw draw;
        const char* expected;
    };
    const Case cases[] = {
        {[](CDC* dc, int* p) { CGraphPainter::DrawYesNoField(dc, 5, p, 0, 0, "Boot", 7, FALSE); },
         "Boot: Yes"},
        {[](CDC* dc, int* p) { CGraphPainter::DrawYesNoField(dc, 5, p, 0, 0, "Boot", 0, FALSE); },
         "Boot: No"},
        {[](CDC* dc, int* p)
         { CGraphPainter::DrawConditionChoice(dc, 5, p, 0, 0, "Ext", 0, FALSE); },
         "Ext: Unacceptable"},
        {[](CDC* dc, int* p)
         { CGraphPainter::DrawConditionChoice(dc, 5, p, 0, 0, "Ext", 2, FALSE); },
         "Ext: Acceptable"},
        {[](CDC* dc, int* p)
         { CGraphPainter::DrawConditionChoiceCompact(dc, 5, p, 0, 0, "Ext", 0, FALSE); },
         "Ext: Acceptable"},
        {[](CDC* dc, int* p)
         { CGraphPainter::DrawConditionChoiceCompact(dc, 5, p, 0, 0, "Ext", 1, FALSE); },
         "Ext: Marginal"},
        {[](CDC* dc, int* p)
         { CGraphPainter::DrawDiscardTumbleChoice(dc, 5, p, 0, 0, "Int", 2, FALSE); },
         "Int: Discard"},
        {[](CDC* dc, int* p)
         { CGraphPainter::DrawDispositionChoice(dc, 5, p, 0, 0, "Disp", 1, "Other", FALSE); },
         "Disp: Condemn and Return"},
        {[](CDC* dc, int* p)
         { CGraphPainter::DrawDispositionChoice(dc, 5, p, 0, 0, "Disp", 4, "Scrap yard", FALSE); },
         "Disp: Scrap yard"},
        {[](CDC* dc, int* p)
         { CGraphPainter::DrawDispositionChoice(dc, 5, p, 0, 0, "Disp", 9, "Other", FALSE); },
         "Disp: "},
    };
    for (const Case& c : cases)
    {
        CImageDC drawn(300, 30);
        int p = 5;
        c.draw(&drawn, &p);
        CImageDC expected(300, 30);
        expected.TextOut(5, 5, c.expected);
        bool same = true;
        for (int y = 0; y < 30 && same; ++y)
            for (int x = 0; x < 300 && same; ++x)
                same = drawn.GetDevicePixel(x, y) == expected.GetDevicePixel(x, y);
        EXPECT_TRUE(same) << c.expected;
    }
}

TEST_F(FormMembers, CaptionBoxIsShadedUnlessThePreferenceSaysNo)
{
    CFont font;
    font.CreateFont(-40, 0, 900, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0,
                    "Arial");
    auto countDark = [](CImageDC& dc, const CRect& box)
    {
        int dark = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                if (Near(dc.GetDevicePixel(x, y), RGB(0, 0, 0), 60))
                    ++dark;
        return dark;
    };
    CImageDC shaded(200, 400);
    const int width =
        m_painter.DrawShadedCaptionBox(&shaded, CRect(10, 10, 100, 390), "", TRUE, &font);
    EXPECT_GT(width, 0);
    // Inside the box, away from its frame: the pattern leaves dark pixels.
    const CRect inside(13, 13, 10 + width - 2, 387);
    EXPECT_GT(countDark(shaded, inside), inside.Width() * inside.Height() / 8);

    m_fixture.Preferences().m_nNoBackgroundOnPSIFormHeadings = 1;
    CImageDC plain(200, 400);
    m_painter.DrawShadedCaptionBox(&plain, CRect(10, 10, 100, 390), "", TRUE, &font);
    EXPECT_EQ(countDark(plain, inside), 0);
    m_fixture.Preferences().m_nNoBackgroundOnPSIFormHeadings = 0;
}

TEST_F(FormMembers, WrappedTextMovesYByTheLimit)
{
    CImageDC dc(400, 400);
    int x = 10;
    int y = 390;
    CGraphPainter::DrawWrappedText(&dc, &x, &y, 60, "Supercalifragilistic word that is long");
    EXPECT_EQ(y, 330);
    EXPECT_GT(x, 10); // it took several lines
}

// A text short enough for one line is drawn as it is, a line feed in it
// included, and x stays.
TEST_F(FormMembers, AShortTextIsDrawnWhole)
{
    const CString text = "Pitted\nneck";
    CImageDC drawn(400, 100);
    int x = 10;
    int y = 80;
    CGraphPainter::DrawWrappedText(&drawn, &x, &y, 380, text);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 80 - 380);
    CImageDC expected(400, 100);
    expected.TextOut(10, 80 - expected.GetTextExtent(text).cy, text);
    int differing = 0;
    for (int py = 0; py < 100; ++py)
        for (int px = 0; px < 400; ++px)
            differing += drawn.GetDevicePixel(px, py) != expected.GetDevicePixel(px, py) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

TEST_F(FormMembers, StackedBoxesStackDownwardsInAnUpwardAxis)
{
    CImageDC dc(100, 100);
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(NULL_BRUSH);
    // In device pixels the y axis points down, so the boxes go upwards
    // from y = 90: heights 10, 20, 10, 10.
    CGraphPainter::DrawStackedBoxes(&dc, 10, 90, 50, 10, 20, 10, 10);
    for (int y : {89, 80, 60, 51, 42})
        EXPECT_TRUE(Near(dc.GetDevicePixel(30, y), RGB(0, 0, 0), 60)) << y;
}
