#include "objects/tests/LabelBytes.h"

#include "objects/TextObj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>

namespace textfont
{
namespace
{

FontRecord Face(const char* face, int size, BYTE charSet = 0, LONG weight = 400)
{
    FontRecord font;
    std::strcpy(font.lf.lfFaceName, face);
    font.lf.lfCharSet = charSet;
    font.lf.lfWeight = weight;
    font.SetSize(size);
    return font;
}

std::unique_ptr<CTextObj> MakeText(const char* text)
{
    auto object = std::make_unique<CTextObj>();
    object->m_rect = CRect(0, 0, 6000, 3000);
    object->m_logpen.lopnStyle = 5;
    object->m_logbrush.lbStyle = 1;
    object->m_font = Face("Arial", 200);
    object->SetTextControlMode(0);
    EXPECT_TRUE(object->SetPlainText(text));
    object->LayOut();
    return object;
}

// The object as the label file gives it back.
std::unique_ptr<CTextObj> Reloaded(CTextObj& written)
{
    const Bytes bytes = StoreLabel([&](CArchive& ar) { written.Serialize(ar); });
    auto read = std::make_unique<CTextObj>();
    LoadLabel(bytes, [&](CArchive& ar) { read->Serialize(ar); });
    return read;
}

int AdvanceOf(const CTlString& run, int count)
{
    return std::accumulate(run.m_charAdvances.begin(), run.m_charAdvances.begin() + count, 0);
}

} // namespace

TEST(TextFontTest, TheDoubleByteFontIsTheMultiByteFaceInTheCurrentLook)
{
    auto text = MakeText("x");
    text->m_multiByteDefault = Face("MS Gothic", 320, 128);
    text->m_font = Face("Arial", 240, 0, 700);
    text->m_font.lf.lfItalic = 1;
    text->m_font.lf.lfEscapement = 900;
    text->m_font.lf.lfOrientation = 900;
    text->m_font.Underline = 2;
    const FontRecord font = text->DoubleByteFont();
    EXPECT_STREQ(font.lf.lfFaceName, "MS Gothic");
    EXPECT_EQ(font.lf.lfCharSet, 128);
    EXPECT_EQ(font.Size, 240);
    EXPECT_EQ(font.lf.lfWeight, 700);
    EXPECT_EQ(font.lf.lfItalic, 1);
    EXPECT_EQ(font.Underline, 2);
    EXPECT_EQ(font.lf.lfEscapement, 900);
    EXPECT_EQ(font.lf.lfOrientation, 900);
}

TEST(TextFontTest, TheBadgeStandsAtTheCaretOnItsBaseline)
{
    CTextObj empty;
    empty.m_rect = CRect(300, 400, 900, 800);
    POINT anchor{};
    empty.GetBadgeAnchor(&anchor);
    EXPECT_EQ(anchor.x, 300);
    EXPECT_EQ(anchor.y, 400);

    auto text = MakeText("Serial\r\nUnit");
    const CTlString& first = *text->GetRuns().front();
    const CTlString& last = *text->GetRuns().back();
    ASSERT_GE(first.m_charAdvances.size(), 3u);
    struct Case
    {
        int anchor;
        LONG x;
        LONG y;
    } cases[] = {
        {0, first.m_x, first.m_y},
        {3, first.m_x + AdvanceOf(first, 3), first.m_y},
        {7, last.m_x, last.m_y},
        {11, last.m_x + AdvanceOf(last, 4), last.m_y}, // past the last character
    };
    for (const Case& c : cases)
    {
        text->SetSelection(c.anchor, 11);
        text->GetBadgeAnchor(&anchor);
        EXPECT_EQ(anchor.x, c.x) << c.anchor;
        EXPECT_EQ(anchor.y, c.y) << c.anchor;
    }
    EXPECT_GT(last.m_y, first.m_y);

    // On a turned text the caret moves down the line.
    text->SetRotation(90);
    text->SetSelection(3, 3);
    text->GetBadgeAnchor(&anchor);
    const CTlString& turned = *text->GetRuns().front();
    EXPECT_EQ(anchor.x, turned.m_x);
    EXPECT_NE(anchor.y, turned.m_y);
}

TEST(TextFontTest, TheFontOfASelectionIsItsFirstRunsInTheLinesSize)
{
    auto text = MakeText("Serial\r\nUnit");
    text->SetSelection(7, 9);
    text->m_font = Face("Times New Roman", 300);
    text->ApplyAttributes(0x100);
    text->LayOut();
    text->m_font = Face("Arial", 150);

    FontRecord font;
    text->SetSelection(8, 8);
    text->GetFont(&font);
    EXPECT_STREQ(font.lf.lfFaceName, "Arial") << "no selection: the current font";
    EXPECT_EQ(font.Size, 150);

    text->SetSelection(9, 7); // an anchor after the end counts from the lower end
    text->GetFont(&font);
    EXPECT_STREQ(font.lf.lfFaceName, "Times New Roman");
    EXPECT_EQ(font.Size, text->GetLines().back().size);
    EXPECT_EQ(font.Size, 300);
}

// A font chosen for part of a text reaches that part alone, unless the text
// is kept in one font: then every line takes it and is laid out in it.
TEST(TextFontTest, AFontChosenForATextInOneFontReachesEveryLine)
{
    for (const int oneFont : {0, 1})
    {
        SCOPED_TRACE(oneFont);
        auto text = MakeText("Serial\r\nUnit\r\nHydro");
        text->m_bOneFont = oneFont;
        const int before = text->GetLines()[2].width;
        text->SetSelection(7, 11);
        ASSERT_TRUE(text->ChangeFont(tlattr::kFont, 0x03, Face("Liberation Serif", 200, 0, 700)));
        int changed = 0;
        for (const auto& run : text->GetRuns())
            if (std::strcmp(run->m_font.lf.lfFaceName, "Liberation Serif") == 0)
            {
                EXPECT_TRUE(run->m_font.IsBold());
                changed += static_cast<int>(run->GetSize());
            }
        // "Unit" alone, or every character with the paragraph ends.
        EXPECT_EQ(changed, oneFont ? 17 : 4);
        // The last line is laid out again in the new face.
        ASSERT_EQ(text->GetLines().size(), 3u);
        if (oneFont)
            EXPECT_NE(text->GetLines()[2].width, before);
        else
            EXPECT_EQ(text->GetLines()[2].width, before);
    }
}

TEST(TextFontTest, RefreshingResolvesEveryRunAndTheObjectsFontApartFromIt)
{
    auto text = MakeText("Serial\r\nUnit");
    FontRecord resolved = Face("Helvetica", 200, 0, 700);
    resolved.Resolve();
    ASSERT_STRNE(resolved.lf.lfFaceName, "Helvetica") << "the test needs a face drawn by another";

    // The runs' fonts: every run resolved, the editing flag cleared.
    for (const auto& run : text->GetRuns())
        run->m_font = Face("Helvetica", 200, 0, 700);
    text->m_bEditing = 1;
    EXPECT_TRUE(text->RefreshFont());
    for (const auto& run : text->GetRuns())
        EXPECT_TRUE(run->m_font == resolved);
    EXPECT_EQ(text->m_bEditing, 0);
    EXPECT_FALSE(text->RefreshFont());

    // The object's own font: the selection takes it once it resolves anew.
    // (Selecting a line makes its font current, so the font comes after.)
    text->SelectLine(1);
    text->m_font = Face("Helvetica", 200, 0, 700);
    EXPECT_TRUE(text->ApplyRefreshedFont());
    EXPECT_STREQ(text->GetRuns().back()->m_font.lf.lfFaceName, resolved.lf.lfFaceName);
    EXPECT_FALSE(text->ApplyRefreshedFont());
}

// Read back, each run's font was current in turn: the last run's becomes
// the default, and the font before the caret stays current.
TEST(TextFontTest, ReadBackTheFontBeforeTheCaretIsCurrentAndTheLastRunsTheDefault)
{
    for (const bool caretAtEnd : {true, false})
    {
        SCOPED_TRACE(caretAtEnd);
        auto written = MakeText("Serial\r\nUnit");
        written->SetSelection(7, 11);
        written->m_font = Face("Times New Roman", 300);
        written->ApplyAttributes(0x100);
        written->m_nCaret = caretAtEnd ? written->m_nCharCount : 0;
        auto text = Reloaded(*written);
        EXPECT_STREQ(text->m_font.lf.lfFaceName, caretAtEnd ? "Times New Roman" : "Arial");
        EXPECT_STREQ(text->m_singleByteDefault.lf.lfFaceName, "Times New Roman");
    }
}

// A fitted text is read back in the sizes it was written in: fitted again,
// one too long for its frame even at the smallest size would be narrowed
// further on every reading, and a label opened and saved would change each
// time (the label file fuzz target's seeded mutations found one).
TEST(TextFontTest, ReadBackAFittedTextKeepsItsStoredSizes)
{
    auto written = MakeText("Calibration due");
    written->SetTextControlMode(2);
    written->m_rect = CRect(0, 0, 1500, 400);
    for (const auto& run : written->GetRuns())
        run->SetCharSize(0, 2000);
    auto text = Reloaded(*written);
    EXPECT_EQ(text->GetRuns().front()->m_font.Size, 2000);
}

TEST(TextFontTest, LoadedLineFontsAndIntervalComeBack)
{
    auto written = MakeText("Serial\r\nUnit");
    written->SetSelection(7, 11);
    written->m_font = Face("Times New Roman", 300);
    written->ApplyAttributes(0x100);
    written->m_nCharInterval = 50;
    written->ApplyPanelValues(0x200, 8, &written->m_nCharInterval);
    auto text = Reloaded(*written);

    // Line 0 takes line 1's loaded font; a line that does not exist
    // changes nothing.
    text->SelectLine(0);
    text->ApplyDefaultFont(5);
    EXPECT_STREQ(text->GetRuns().front()->m_font.lf.lfFaceName, "Arial");
    text->ApplyDefaultFont(1);
    EXPECT_STREQ(text->GetRuns().front()->m_font.lf.lfFaceName, "Times New Roman");
    EXPECT_STREQ(text->m_font.lf.lfFaceName, "Times New Roman");

    EXPECT_EQ(text->GetTextSetting(8), 50);
    const int zero = 0;
    text->ApplyPanelValues(0x200, 8, &zero);
    EXPECT_EQ(text->GetTextSetting(8), 0);
    text->ResetCharInterval();
    EXPECT_EQ(text->m_nCharInterval, 50);
    for (const auto& run : text->GetRuns())
        EXPECT_EQ(run->m_nSpacing, 50);

    text->m_nAlignment = 2;
    EXPECT_EQ(text->GetTextSetting(0x10), 2);
    EXPECT_EQ(text->GetTextSetting(0x20), 0);
    CFontObj plain;
    EXPECT_EQ(plain.GetTextSetting(8), 0);
    EXPECT_FALSE(plain.ApplyRefreshedFont());
}

TEST(TextFontTest, TheLineAtAPointCountsAcrossTheLines)
{
    auto text = MakeText("One\r\nTwo\r\nThree");
    ASSERT_EQ(text->GetLines().size(), 3u);
    const auto& runs = text->GetRuns();
    struct Case
    {
        POINT point;
        int line;
    } cases[] = {
        {{runs[0]->m_x, runs[0]->m_y}, 0},
        {{runs[1]->m_x + 50, runs[1]->m_y}, 1},
        {{runs[2]->m_x, runs[2]->m_y - 10}, 2},
        {{runs[0]->m_x, -5000}, 0},               // before the first line
        {{runs[0]->m_x, runs[2]->m_y + 5000}, 2}, // beyond the last
    };
    for (const Case& c : cases)
        EXPECT_EQ(text->LineFromPoint(c.point), c.line) << c.point.y;
}

} // namespace textfont
