#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/GrpObj.h"
#include "objects/RecordIo.h"
#include "objects/RectObj.h"
#include "objects/TextObj.h"
#include "objects/TextPainter.h"
#include "objects/tests/LabelBytes.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

std::unique_ptr<CTextObj> MakeText(const char* text, CRect rect, int mode, int size = 200)
{
    auto object = std::make_unique<CTextObj>();
    object->m_rect = rect;
    object->m_logpen.lopnStyle = 5;
    object->m_logbrush.lbStyle = 1;
    std::memset(object->m_font.lf.lfFaceName, 0, LF_FACESIZE);
    std::strcpy(object->m_font.lf.lfFaceName, "Arial");
    object->m_font.lf.lfCharSet = 0;
    object->m_font.lf.lfWeight = 400;
    object->m_font.SetSize(size);
    object->m_nBaseSize = size;
    object->SetTextControlMode(mode);
    EXPECT_TRUE(object->SetPlainText(text));
    return object;
}

int SmallestSize(const CTextObj& object)
{
    int smallest = 1 << 30;
    for (const auto& run : object.GetRuns())
        smallest = std::min(smallest, run->m_font.Size);
    return smallest;
}

bool Inside(const CRect& inner, const CRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Lines as their texts, to check where wrapping broke them.
std::vector<std::string> LineTexts(const CTextObj& object)
{
    std::vector<std::string> lines;
    for (const CTextObj::LineRecord& line : object.GetLines())
    {
        std::string text;
        for (int r = line.firstRun; r < line.firstRun + line.runCount; ++r)
            if (r < static_cast<int>(object.GetRuns().size()))
                text += static_cast<const char*>(object.GetRuns()[r]->GetText());
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        lines.push_back(text);
    }
    return lines;
}

TEST(TextLayoutTest, FittingModesKeepTheTextInItsFrame)
{
    struct Case
    {
        const char* text;
        int mode;
        CRect rect;
    } cases[] = {
        {"Calibration due 12/2027", 2, {0, 0, 1440, 300}},
        {"Serial 4711-0815 / Hydro OK", 2, {100, 100, 900, 400}},
        {"Two\r\nlines of text", 2, {0, 0, 1000, 200}},
        {"Compressed width only", 4, {0, 0, 800, 400}},
        {"Short", 2, {0, 0, 3000, 250}},
    };
    for (const Case& c : cases)
    {
        auto object = MakeText(c.text, c.rect, c.mode, 300);
        // The frame is the one given: fitting made the text fit it.
        EXPECT_EQ(object->GetNormalRect(), c.rect) << c.text;
        EXPECT_TRUE(Inside(object->GetTextBounds(), object->GetTextArea()))
            << c.text << " mode " << c.mode;
        EXPECT_GE(SmallestSize(*object), 10);
    }
}

TEST(TextLayoutTest, ProportionalFittingHalvesTheSizeForTwiceTheTextAndStopsAtTen)
{
    const CRect frame(0, 0, 2000, 600);
    auto once = MakeText("ABCDEFGHIJ", frame, 2, 400);
    auto twice = MakeText("ABCDEFGHIJABCDEFGHIJ", frame, 2, 400);
    const double ratio = double(SmallestSize(*twice)) / SmallestSize(*once);
    EXPECT_NEAR(ratio, 0.5, 0.05);
    // The first fits across the frame's width.
    EXPECT_GT(once->GetTextBounds().Width(), frame.Width() * 9 / 10);

    // Far too much text: the size stops at 10 and the frame grows instead.
    auto crowded = MakeText(std::string(400, 'W').c_str(), CRect(0, 0, 200, 100), 2, 400);
    EXPECT_EQ(SmallestSize(*crowded), 10);
    EXPECT_TRUE(Inside(crowded->GetTextBounds(), crowded->GetNormalRect()));
}

// A fitted line never grows beyond the height it was last laid out in: a
// text shrunk into its frame keeps that size when a shorter text is set.
TEST(TextLayoutTest, AShrunkTextKeepsItsSizeForAShorterText)
{
    auto text = MakeText("Calibration due December 2027", CRect(0, 0, 2000, 600), 2, 400);
    const int shrunk = SmallestSize(*text);
    ASSERT_LT(shrunk, 300);
    ASSERT_TRUE(text->ReplaceLine("Due", 0));
    EXPECT_EQ(SmallestSize(*text), shrunk);
}

// Every layout takes a proportional text's run set to its face's average
// width in the face's own width, a wrapped one's too.
TEST(TextLayoutTest, EveryLayoutTakesARunAtItsAverageWidthInItsOwnWidth)
{
    for (const int mode : {0, 2, 3})
    {
        SCOPED_TRACE(mode);
        auto text = MakeText("alpha bravo", CRect(0, 0, 3000, 600), mode, 200);
        CTlString& run = *text->GetRuns().front();
        ASSERT_GT(run.m_nNaturalAveWidth, 0);
        run.m_font.lf.lfWidth = run.m_nNaturalAveWidth;
        text->LayOut();
        EXPECT_EQ(text->GetRuns().front()->m_font.lf.lfWidth, 0);
    }
}

TEST(TextLayoutTest, FittingToAHugeFrameHoldsTheSizesItAsksFor)
{
    // A blank text measures next to nothing, so fitting it across a frame
    // of a label's largest reach scales a stored width (or, with a damaged
    // base size, the height) by about that reach: far past what an int
    // holds. The sizes are held to the largest coordinate instead.
    constexpr int kMost = labelrecord::kLargestCoordinate;
    struct Case
    {
        int mode;
        int width;
        int baseSize;
    } cases[] = {
        {4, 5000, 200},     // width only
        {2, 5000, 1 << 30}, // proportional, a damaged base size
        {2, 0, 2000000000}, // proportional, natural width
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.baseSize);
        auto object = std::make_unique<CTextObj>();
        object->m_rect = CRect(-kMost, 0, kMost, 1000);
        std::strcpy(object->m_font.lf.lfFaceName, "Arial");
        object->m_font.SetSize(200);
        object->m_font.lf.lfWidth = c.width;
        object->m_nBaseSize = c.baseSize;
        object->SetTextControlMode(c.mode);
        ASSERT_TRUE(object->SetPlainText(" "));
        ASSERT_FALSE(object->GetRuns().empty());
        for (const auto& run : object->GetRuns())
        {
            EXPECT_GE(run->m_font.lf.lfWidth, 0);
            EXPECT_LE(run->m_font.lf.lfWidth, kMost);
            EXPECT_GE(run->m_font.Size, 1);
            EXPECT_LE(run->m_font.Size, kMost);
        }
    }
}

TEST(TextLayoutTest, AnEmptyTextHasOneLineOfThreeQuartersAscent)
{
    auto object = MakeText("", CRect(0, 0, 1000, 500), 0, 200);
    ASSERT_EQ(object->GetLines().size(), 1u);
    EXPECT_EQ(object->GetLines()[0].ascent, 150);
    EXPECT_EQ(object->GetLines()[0].descent, 50);
}

TEST(TextLayoutTest, WrappingBreaksAtSpacesAndKeepsTheBreakRules)
{
    struct Case
    {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        // Room for about two words of five letters at size 200.
        {"alpha bravo charlie delta", 1500, {"alpha bravo ", "charlie delta"}},
        {"alpha bravo charlie delta", 900, {"alpha ", "bravo ", "charlie ", "delta"}},
        // A word longer than the line breaks where it stops fitting (an x
        // is 100 wide at size 200).
        {"xxxxxxxxxxxxxxxxxxxxxxx", 1000, {"xxxxxxxxxx", "xxxxxxxxxx", "xxx"}},
        // A paragraph end always ends a line.
        {"a\r\nb", 3000, {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        auto object = MakeText(c.text, CRect(0, 0, c.width, 2000), 3, 200);
        EXPECT_EQ(LineTexts(*object), c.lines) << c.text << " in " << c.width;
        for (const CTextObj::LineRecord& line : object->GetLines())
            EXPECT_LE(line.width, c.width);
    }
    // A closing mark may not begin a line: the break moves one earlier.
    auto marks = MakeText("xxxxxxxxxx,", CRect(0, 0, 1000, 2000), 3, 200);
    EXPECT_EQ(LineTexts(*marks), (std::vector<std::string>{"xxxxxxxxx", "x,"}));
    // The break is at the earlier of the last possible line end (the
    // comma) and the last space; the comma may not begin the next line, so
    // it comes one character earlier still.
    auto spaced = MakeText("xxxxxxxx ,xx", CRect(0, 0, 1000, 2000), 3, 200);
    EXPECT_EQ(LineTexts(*spaced), (std::vector<std::string>{"xxxxxxxx", " ,xx"}));
}

// Where a wrapped line ends, given the characters that fit and the one that
// does not: an opening mark never ends a line, even where it is a
// double-byte character that would otherwise be a place to break.
TEST(TextLayoutTest, AnOpeningMarkNeverEndsAWrappedLine)
{
    constexpr WORD a = 0x82A0, i = 0x82A2, u = 0x82A4, e = 0x82A6; // kana
    constexpr WORD open = 0x8169, close = 0x816A;                  // full-width brackets
    struct Case
    {
        const char* name;
        std::vector<WORD> codes; // the characters that fit, then the next one
        std::vector<int> joins;  // empty: none joined
        int after;
    } cases[] = {
        // No place to break but the mark: the word breaks where it stops
        // fitting, so the mark stays with what follows it.
        {"ab(c", {'a', 'b', open, 'c', 'd'}, {}, 3},
        // Kana are places to break; the mark is not, so it begins the
        // next line with the word it opens.
        {"kana(cd", {a, i, open, 'c', 'd'}, {}, 1},
        {"kana(kana", {a, i, open, u, e}, {}, 3},
        {"a space", {'a', 'b', ' ', 'c', 'd'}, {}, 2},
        // A closing mark may not begin the next line.
        {"kana)", {a, i, u, close}, {}, 1},
        // A character the next one is joined to is no place to break.
        {"joined", {a, i, u, e}, {0, 0, 0, 1, 0}, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<int> joins = c.joins;
        joins.resize(c.codes.size() + 1, 0);
        EXPECT_EQ(CTextObj::LineBreakAfter(c.codes, joins), c.after) << c.name;
    }
}

TEST(TextLayoutTest, ALongWordInSeveralFontsBreaksWhereEachLineStopsFitting)
{
    // One word of 3 000 characters without a break opportunity, in runs of
    // three fonts and a Thai run with its marks: every line takes as many
    // characters as fit, and laying the text out again (joining the pieces
    // first) gives the very same lines.
    auto object = MakeText("", CRect(0, 0, 1700, 2000), 3, 200);
    object->m_font.lf.lfCharSet = 0;
    const int sizes[] = {200, 160, 260};
    for (int part = 0; part < 9; ++part)
    {
        object->m_font.SetSize(sizes[part % 3]);
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(object->InsertChar(static_cast<WORD>("xWm1"[(i + part) % 4])));
    }
    std::strcpy(object->m_font.lf.lfFaceName, "Angsana New");
    object->m_font.lf.lfCharSet = 222;
    for (int i = 0; i < 100; ++i)
        for (const BYTE c : {BYTE{0xA1}, BYTE{0xE8}, BYTE{0xA2}})
            ASSERT_TRUE(object->InsertChar(c));
    object->LayOut();
    const std::vector<std::string> lines = LineTexts(*object);
    ASSERT_GT(lines.size(), 20u);
    std::string joined;
    for (const std::string& line : lines)
        joined += line;
    EXPECT_EQ(joined.size(), 3000u);
    const int available = object->GetTextArea().Width();
    const auto& runs = object->GetRuns();
    const auto& records = object->GetLines();
    for (size_t l = 0; l + 1 < records.size(); ++l)
    {
        EXPECT_LE(records[l].width, available) << l;
        // The next line's first character would not have fitted.
        const CTlString& next = *runs[static_cast<size_t>(records[l + 1].firstRun)];
        EXPECT_GT(records[l].width + next.m_charAdvances.front(), available) << l;
    }
    object->LayOut();
    EXPECT_EQ(LineTexts(*object), lines);
}

TEST(TextLayoutTest, SpreadAndJustifiedLinesFillTheirLength)
{
    // Spread: the spare length goes to every gap, one unit more to the
    // first ones.
    auto spread = MakeText("ABCD", CRect(0, 0, 2003, 400), 0, 200);
    spread->m_nAlignment = 4;
    spread->LayOut();
    ASSERT_EQ(spread->GetLines().size(), 1u);
    EXPECT_EQ(spread->GetLines()[0].width, 2003);
    const CTlString& run = *spread->GetRuns()[0];
    int natural = 0;
    for (int i = 0; i < 4; ++i)
        natural += run.m_charAdvances[i] - run.m_extraAdvances[i];
    const int spare = 2003 - natural;
    EXPECT_EQ(run.m_extraAdvances[3], 0);
    EXPECT_EQ(run.m_extraAdvances[0] + run.m_extraAdvances[1] + run.m_extraAdvances[2], spare);
    EXPECT_LE(run.m_extraAdvances[0] - run.m_extraAdvances[2], 1);
    EXPECT_GE(run.m_extraAdvances[0], run.m_extraAdvances[2]);

    // Justified and wrapped: the spare length goes to the spaces that
    // follow another character, the space the line broke at too; a line
    // with one word keeps it.
    auto justified = MakeText("alpha bravo charlie", CRect(0, 0, 1500, 2000), 3, 200);
    justified->m_nAlignment = 3;
    justified->LayOut();
    ASSERT_EQ(LineTexts(*justified), (std::vector<std::string>{"alpha bravo ", "charlie"}));
    EXPECT_EQ(justified->GetLines()[0].width, 1500);
    const CTlString& first = *justified->GetRuns()[0];
    for (int i = 0; i < static_cast<int>(first.GetSize()); ++i)
        EXPECT_EQ(first.m_extraAdvances[i] > 0, i == 5 || i == 11) << i;
    const CTlString& second = *justified->GetRuns()[1];
    for (int extra : second.m_extraAdvances)
        EXPECT_EQ(extra, 0);
}

TEST(TextLayoutTest, FittingAWrappedTextToARectangleScalesByTheAreaRatio)
{
    const CRect frame(0, 0, 2000, 1000);
    const char* text = "Hydrostatic test of cylinder 4711 passed at 300 bar";
    struct Case
    {
        int mode;
        CRect to;
        double factor; // of the character sizes
        int heightScale;
    } cases[] = {
        {3, {0, 0, 4000, 2000}, 2.0, 10000}, // grows, the height scale stays whole
        {4, {0, 0, 4000, 2000}, 1.0, 10000}, // mode 4 never grows
        {4, {0, 0, 1000, 500}, 0.5, 5000},
        {3, {0, 0, 1000, 500}, 0.5, 5000},
    };
    for (const Case& c : cases)
    {
        auto object = MakeText(text, frame, 3, 200);
        ASSERT_TRUE(object->FitToRect(c.to, c.mode));
        EXPECT_EQ(object->GetNormalRect(), c.to) << c.mode;
        EXPECT_EQ(object->m_nHeightScale, c.heightScale) << c.mode;
        EXPECT_LE(SmallestSize(*object), static_cast<int>(200 * c.factor)) << c.mode;
        EXPECT_GE(SmallestSize(*object), static_cast<int>(200 * c.factor) - 30) << c.mode;
        EXPECT_TRUE(Inside(object->GetTextBounds(), object->GetTextArea())) << c.mode;
    }
    // Far too small: the size stops at 10.
    auto tiny = MakeText(text, frame, 3, 200);
    tiny->FitToRect(CRect(0, 0, 100, 60), 4);
    EXPECT_EQ(SmallestSize(*tiny), 10);
    // A text that does not wrap takes the rectangle as it is.
    auto plain = MakeText(text, frame, 2, 200);
    const int before = SmallestSize(*plain);
    plain->FitToRect(CRect(0, 0, 4000, 1000), 3);
    EXPECT_EQ(plain->m_nHeightScale, 10000);
    EXPECT_GE(SmallestSize(*plain), before);
}

TEST(TextLayoutTest, FittingToARectangleByRatioScalesAlongOrAcrossTheLines)
{
    struct Case
    {
        const char* text;
        int mode; // text-control mode: 0 keeps its lines, 3 wraps
        int rotation;
        CRect from;
        CRect to;
        int size; // of every run afterwards
    } cases[] = {
        // Kept lines follow the length along them, at any angle.
        {"Calibration", 0, 0, {0, 0, 2000, 400}, {0, 0, 1000, 400}, 100},
        {"Calibration", 0, 90, {0, 0, 400, 2000}, {0, 0, 400, 1000}, 100},
        {"Calibration", 0, 0, {0, 0, 2000, 400}, {0, 0, 3000, 600}, 300},
        // Wrapped lines break anew: the length across them decides.
        {"alpha bravo", 3, 0, {0, 0, 2000, 1000}, {0, 0, 2000, 2000}, 400},
        {"alpha bravo", 3, 0, {0, 0, 2000, 1000}, {0, 0, 4000, 1000}, 200},
    };
    for (const Case& c : cases)
    {
        auto object = MakeText(c.text, c.from, c.mode, 200);
        object->m_nRotation = c.rotation;
        object->LayOut();
        ASSERT_TRUE(object->FitToRect(c.to, 1)) << c.text << " " << c.rotation;
        EXPECT_EQ(object->GetNormalRect(), c.to);
        for (const auto& run : object->GetRuns())
            EXPECT_EQ(run->m_font.Size, c.size) << c.text << " " << c.rotation << " " << c.to.right;
        EXPECT_TRUE(Inside(object->GetTextBounds(), object->GetTextArea()));
    }

    // The same rectangle changes nothing.
    auto same = MakeText("Calibration", CRect(0, 0, 2000, 400), 0, 200);
    EXPECT_FALSE(same->FitToRect(CRect(0, 0, 2000, 400), 1));
    EXPECT_EQ(SmallestSize(*same), 200);

    // Too little room: every run steps down together, and the first run
    // to reach size 10 ends the stepping, even where the text still does
    // not fit.
    auto mixed = MakeText("A\r\nB", CRect(0, 0, 2000, 1000), 0, 400);
    ASSERT_EQ(mixed->GetRuns().size(), 2u);
    mixed->GetRuns()[1]->SetCharSize(0, 24);
    mixed->LayOut();
    ASSERT_TRUE(mixed->FitToRect(CRect(0, 0, 2000, 300), 1));
    EXPECT_EQ(mixed->GetRuns()[0]->m_font.Size, 386);
    EXPECT_EQ(mixed->GetRuns()[1]->m_font.Size, 10);
    // A wrapped text with far too little room steps down to 10 and no
    // further.
    auto narrow = MakeText("Hydrostatic test of cylinder 4711 passed at 300 bar",
                           CRect(0, 0, 2000, 1000), 3, 200);
    ASSERT_TRUE(narrow->FitToRect(CRect(0, 0, 40, 60), 1));
    EXPECT_EQ(SmallestSize(*narrow), 10);
    EXPECT_GT(narrow->GetTextBounds().Height(), 60);
}

TEST(TextLayoutTest, WrappedLinesFlowAroundChildObjects)
{
    const char* text = "The cylinder was inspected inside and outside, its thread checked, "
                       "then filled with water and taken to its test pressure; the permanent "
                       "expansion stayed well below the limit, so it passed and was stamped.";
    struct Case
    {
        CRect obstacle;
        bool split; // some line has text on both sides of it
    } cases[] = {
        {{1200, 300, 1800, 900}, true}, // in the middle
        {{0, 250, 3000, 500}, false},   // across the whole width
        {{2200, 0, 3000, 700}, false},  // at the top right
    };
    for (const Case& c : cases)
    {
        for (int flow : {0, 1})
        {
            auto object = MakeText("", CRect(0, 0, 3000, 3000), 3, 200);
            auto* child = new CRectObj(c.obstacle);
            child->m_rect = c.obstacle;
            object->GetMembers()->AddTail(child);
            object->m_bFlowAround = flow;
            ASSERT_TRUE(object->SetPlainText(text));
            int characters = 0;
            int overlapping = 0;
            for (const auto& run : object->GetRuns())
            {
                characters += static_cast<int>(run->GetSize());
                const CRect box(run->m_x, run->m_y - run->m_nAscent, run->m_x + run->m_nAdvance,
                                run->m_y - run->m_nAscent + run->m_nLineHeight);
                CRect common;
                if (run->m_nAdvance > 0 && common.IntersectRect(box, c.obstacle))
                    ++overlapping;
            }
            EXPECT_EQ(characters, static_cast<int>(std::strlen(text)));
            bool split = false;
            for (const auto& run : object->GetRuns())
                split = split || run->m_bWrapEnd == 2;
            if (flow && c.split && std::getenv("CORVANE_KEEP_LABEL_PNG"))
            {
                CImageDC dc(1250, 1250, RGB(255, 255, 255), 300);
                dc.SetMapMode(MM_ANISOTROPIC);
                dc.SetWindowExt(720, 720);
                dc.SetViewportExt(300, 300);
                object->Draw(&dc, 0);
                dc.Flush();
                cairo_surface_write_to_png(
                    dc.GetSurface(),
                    (std::string(std::getenv("CORVANE_KEEP_LABEL_PNG")) + "/text-flow.png")
                        .c_str());
            }
            if (flow)
            {
                EXPECT_EQ(overlapping, 0) << c.obstacle.left << "," << c.obstacle.top;
                EXPECT_EQ(split, c.split) << c.obstacle.left << "," << c.obstacle.top;
                EXPECT_EQ(object->GetObstacles().size(), 1u);
            }
            else
                EXPECT_GT(overlapping, 0);
        }
    }
}

TEST(TextLayoutTest, RotatedTextLiesAlongItsAngleInsideTheArea)
{
    for (int rotation : {0, 90, 180, 270})
    {
        auto object = std::make_unique<CTextObj>();
        object->m_rect = CRect(0, 0, 600, 3000);
        if (rotation == 0 || rotation == 180)
            object->m_rect = CRect(0, 0, 3000, 600);
        object->m_logpen.lopnStyle = 5;
        object->m_nRotation = rotation;
        object->m_nAlignment = 2;
        std::strcpy(object->m_font.lf.lfFaceName, "Arial");
        object->m_font.SetSize(200);
        object->SetTextControlMode(0);
        object->SetPlainText("Hydro test passed");
        const CRect bounds = object->GetTextBounds();
        const CRect area = object->GetTextArea();
        if (rotation == 90 || rotation == 270)
            EXPECT_GT(bounds.Height(), 3 * bounds.Width()) << rotation;
        else
            EXPECT_GT(bounds.Width(), 3 * bounds.Height()) << rotation;
        EXPECT_TRUE(Inside(bounds, area)) << rotation;
        // Right alignment: the line's end lies on the area's edge at its end.
        switch (rotation)
        {
        case 0:
            EXPECT_EQ(bounds.right, area.right);
            break;
        case 90:
            EXPECT_EQ(bounds.bottom, area.bottom);
            break;
        case 180:
            EXPECT_EQ(bounds.left, area.left);
            break;
        default:
            EXPECT_EQ(bounds.top, area.top);
            break;
        }
    }
}

TEST(TextLayoutTest, TurningATextLaysItOutAtTheNewAngle)
{
    auto object = MakeText("Hydro test passed", CRect(0, 0, 3000, 600), 0, 200);
    const CRect flat = object->GetTextBounds();
    ASSERT_GT(flat.Width(), 3 * flat.Height());
    ASSERT_TRUE(object->SetRotation(90));
    EXPECT_EQ(object->m_nRotation, 90);
    EXPECT_EQ(object->GetNormalRect().Height(), 3000);
    EXPECT_GT(object->GetTextBounds().Height(), 3 * object->GetTextBounds().Width());
    for (const auto& run : object->GetRuns())
        EXPECT_EQ(run->m_nRotation, 900);
    EXPECT_FALSE(object->SetRotation(90));
    // A vertical text in one font stands a quarter turn back.
    object->m_bVertical = 1;
    object->m_bOneFont = 1;
    ASSERT_TRUE(object->SetRotation(0));
    EXPECT_EQ(object->m_nRotation, 270);
}

TEST(TextLayoutTest, NumberRangesCountUpAndDownLikeAnOdometer)
{
    const struct
    {
        const char* text;
        std::pair<int, int> range;
        int count;
        const char* want;
    } cases[] = {
        {"A9Z", {0, 3}, 1, "B0A"},         {" 9", {0, 2}, 1, "10"},
        {"10", {0, 2}, -1, "09"},          {" 10", {0, 3}, -1, "  9"},
        {"No.0012", {3, 7}, 3, "No.0015"}, {"No.0099", {3, 7}, 1, "No.0100"},
        {"A-9", {0, 3}, 1, "B-0"}, // a mark passes the carry on
        {"zz", {0, 2}, 1, "aa"},   // the carry off the front is lost
        {"0000", {0, 4}, -1, "9999"},      {"Ab", {0, 2}, -2, "Zz"},
        {"x5x", {1, 2}, 12, "x7x"}, // only the range counts
    };
    for (const auto& c : cases)
    {
        auto object = MakeText(c.text, CRect(0, 0, 3000, 400), 0);
        object->m_ranges = {c.range};
        object->Notify(c.count);
        EXPECT_EQ(std::string(object->GetText()), c.want) << c.text << " " << c.count;
    }

    // Double-byte digits and letters roll over within their own ranges.
    auto wide = MakeText("ab", CRect(0, 0, 3000, 400), 0);
    CTlString& run = *wide->GetRuns()[0];
    run.SetAt(0, 0x8260); // full-width A
    run.SetAt(1, 0x8258); // full-width 9
    wide->m_ranges = {{0, 2}};
    wide->Notify(1);
    EXPECT_EQ(run.GetAt(0), 0x8261);
    EXPECT_EQ(run.GetAt(1), 0x824F);
    wide->Notify(-1);
    EXPECT_EQ(run.GetAt(0), 0x8260);
    EXPECT_EQ(run.GetAt(1), 0x8258);
}

// Number ranges read from a label file lie within the text, so counting a
// damaged one ends: one starting at INT_MIN counts the characters it holds.
TEST(TextLayoutTest, StoredNumberRangesAreBoundToTheText)
{
    auto written = MakeText("Z99", CRect(0, 0, 3000, 400), 0);
    written->m_ranges = {{INT_MIN, 3}, {2, INT_MAX}, {3, 1}};
    const Bytes bytes = StoreLabel([&](CArchive& ar) { written->Serialize(ar); });
    CTextObj read;
    LoadLabel(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.m_ranges, (std::vector<std::pair<int, int>>{{0, 3}, {2, 3}, {3, 3}}));
    read.m_ranges.resize(1);
    read.Notify(1); // the carry runs off the front of the text
    EXPECT_EQ(std::string(read.GetText()), "A00");
}

// A wrapped text clipped to its frame skips a line whose baseline lies
// below the frame, even when its top would show.
TEST(TextLayoutTest, AWrappedLineWhoseBaselineLiesOutsideTheClipIsNotDrawn)
{
    auto text = MakeText("alpha bravo", CRect(0, 0, 900, 2000), 3, 200);
    text->m_bClip = 1;
    text->LayOut();
    ASSERT_EQ(LineTexts(*text), (std::vector<std::string>{"alpha ", "bravo"}));
    const CTlString& first = *text->GetRuns().front();
    const CTlString& second = *text->GetRuns().back();
    const int firstBottom = first.m_y + (first.m_nLineHeight - first.m_nAscent);
    // The frame ends halfway down the second line's ascent.
    const int bottom = second.m_y - second.m_nAscent / 2;
    ASSERT_GT(bottom, firstBottom + 20);
    text->m_rect.bottom = bottom;
    CImageDC dc(1000, 1000, RGB(255, 255, 255));
    text->Draw(&dc, 0);
    dc.Flush();
    int ink = 0;
    for (int y = firstBottom + 2; y < bottom; ++y)
        for (int x = 0; x < 900; ++x)
            ink += dc.GetDevicePixel(x, y) != RGB(255, 255, 255);
    EXPECT_EQ(ink, 0);
}

TEST(TextLayoutTest, DrawingInksInsideTheTextBounds)
{
    // 300 dots per inch, label units of 1/720 inch.
    CImageDC dc(600, 300, RGB(255, 255, 255), 300);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(300, 300);
    for (int effect : {14610, 14614, 14616})
    {
        auto object = MakeText("Test 123", CRect(100, 100, 1300, 500), 2, 300);
        for (const auto& run : object->GetRuns())
            run->m_font.Effect = effect;
        object->LayOut();
        dc.FillSolidRect(0, 0, 1440, 720, RGB(255, 255, 255));
        object->Draw(&dc, 0);
        CRect device = object->GetTextBounds();
        dc.LPtoDP(&device);
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < dc.GetHeight(); ++y)
            for (int x = 0; x < dc.GetWidth(); ++x)
                if (dc.GetDevicePixel(x, y) != RGB(255, 255, 255))
                {
                    const bool in = x >= device.left - 2 && x < device.right + 2 &&
                                    y >= device.top - 2 && y < device.bottom + 2;
                    (in ? inside : outside) += 1;
                }
        EXPECT_GT(inside, 500) << effect;
        EXPECT_EQ(outside, 0) << effect;
    }
}

TEST(TextLayoutTest, InsideAGroupATextScalesByTheSmallerRatioOnly)
{
    // Fit kind 3 without the proportional flag: on its own the characters
    // stretch along a longer frame; as a group member they keep their
    // proportions and fill the frame across the lines.
    CGrpObj group;
    int alongAlone = 0;
    for (const bool member : {false, true})
    {
        auto object = MakeText("Group", CRect(0, 0, 1200, 400), 0, 200);
        object->m_bProportional = 0;
        if (member)
            object->m_pOwner = &group;
        ASSERT_TRUE(object->SetRect(CRect(0, 0, 2400, 400)));
        const CRect area = object->GetTextArea();
        const CRect bounds = object->GetTextBounds();
        EXPECT_TRUE(Inside(bounds, area)) << member;
        EXPECT_GT(bounds.Height(), area.Height() * 8 / 10) << member;
        if (!member)
        {
            alongAlone = bounds.Width();
        }
        else
        {
            EXPECT_LT(bounds.Width() * 13 / 10, alongAlone);
            EXPECT_EQ(object->GetRuns()[0]->m_font.lf.lfWidth, 0);
        }
        // A smaller frame: smaller characters that still fit.
        const int size = object->GetRuns()[0]->m_font.Size;
        ASSERT_TRUE(object->SetRect(CRect(0, 0, 600, 200)));
        EXPECT_LT(object->GetRuns()[0]->m_font.Size, size * 6 / 10) << member;
        EXPECT_TRUE(Inside(object->GetTextBounds(), object->GetTextArea())) << member;
    }
}

TEST(TextLayoutTest, AWrappedPromptKeepsRoomForOneLine)
{
    for (const int rotation : {0, 90})
    {
        auto object = MakeText("", CRect(0, 0, 2000, 1000), 3, 300);
        object->m_bPrompt = 1;
        object->SetRotation(rotation);
        object->SetRect(CRect(0, 0, 40, 40));
        const CRect r = object->GetNormalRect();
        EXPECT_EQ(rotation == 0 ? r.Height() : r.Width(), 300) << rotation;
        EXPECT_EQ(rotation == 0 ? r.Width() : r.Height(), 40) << rotation;
    }
}

TEST(TextLayoutTest, ChildObjectsTurnWithTheTextAndKeepTheirPlaceFromItsStart)
{
    auto object = MakeText("Turn", CRect(1000, 1000, 3000, 1600), 0, 300);
    const CRect lead = object->GetTextBounds();
    auto child = std::make_unique<CRectObj>(
        CRect(lead.left + 100, lead.top + 50, lead.left + 400, lead.top + 150));
    CRectObj* box = child.get();
    object->GetMembers()->AddTail(child.release());
    ASSERT_TRUE(object->SetRotation(90));
    EXPECT_EQ(box->m_nRotation, 90);
    // 100 along the lines and 50 across them from where the first line
    // starts: at 90 degrees the lines run down and follow one another to
    // the left, from the text's top-right corner.
    const CRect text = object->GetTextBounds();
    const CRect turned = box->GetNormalRect();
    EXPECT_EQ(turned.right, text.right - 50);
    EXPECT_EQ(turned.top, text.top + 100);
    EXPECT_EQ(turned.Width(), 100);
    EXPECT_EQ(turned.Height(), 300);
    // Back again: where it was.
    ASSERT_TRUE(object->SetRotation(0));
    EXPECT_EQ(box->GetNormalRect().left - object->GetTextBounds().left, 100);
    EXPECT_EQ(box->GetNormalRect().top - object->GetTextBounds().top, 50);
}

TEST(TextLayoutTest, TheSelectionIsShownInvertedOnlyWhenAsked)
{
    CImageDC dc(600, 300, RGB(255, 255, 255), 300);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(300, 300);
    auto object = MakeText("Select", CRect(100, 100, 1300, 500), 0, 300);
    object->SetSelection(0, 3);
    auto darkPixels = [&](UINT flags)
    {
        dc.FillSolidRect(0, 0, 1440, 720, RGB(255, 255, 255));
        object->Draw(&dc, flags);
        int dark = 0;
        for (int y = 0; y < dc.GetHeight(); ++y)
            for (int x = 0; x < dc.GetWidth(); ++x)
                dark += dc.GetDevicePixel(x, y) == RGB(0, 0, 0);
        return dark;
    };
    const int plain = darkPixels(0);
    const int shown = darkPixels(2);
    EXPECT_GT(shown, plain + 1000); // the white around "Sel" turned black
    EXPECT_EQ(darkPixels(0x22), darkPixels(0x20));
    object->SetSelection(2, 2);
    EXPECT_EQ(darkPixels(2), plain);
}

TEST(TextLayoutTest, HandlesStandJustOutsideTheFrame)
{
    auto object = MakeText("H", CRect(0, 0, 1000, 400), 0);
    const SIZE half{10, 10};
    const struct
    {
        int handle;
        CPoint centre;
    } cases[] = {
        {1, {-10, -10}}, {2, {500, -10}}, {5, {1010, 200}}, {8, {1010, 410}}, {9, {500, 200}}};
    for (const auto& c : cases)
    {
        const CRect r(object->GetHandleRect(c.handle, half, 1));
        EXPECT_EQ(r.CenterPoint(), c.centre) << c.handle;
        EXPECT_EQ(r.Width(), 20);
    }
}

TEST(TextLayoutTest, ALockedTextRefusesNewText)
{
    auto object = MakeText("old", CRect(0, 0, 1000, 300), 0);
    object->m_nFlags |= 1;
    EXPECT_FALSE(object->SetPlainText("new"));
    EXPECT_EQ(object->GetLineText(0), "old");
}

} // namespace

namespace
{

TEST(TextPainterTest, AStringIsDrawnCentredAcrossItsRectangle)
{
    CImageDC dc(600, 300, RGB(255, 255, 255), 300);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(300, 300);
    FontRecord font;
    std::strcpy(font.lf.lfFaceName, "Arial");
    font.lf.lfWeight = 400;
    font.SetSize(200);
    const CRect rect(100, 100, 1300, 500);
    const CSize extent = textpainter::DrawString(&dc, font, "13.12.2026", rect, 1, 0, 0);
    EXPECT_EQ(extent, textpainter::MeasureString(font, "13.12.2026"));
    // Ink only within the rectangle, about as much on either side.
    CRect device = rect;
    dc.LPtoDP(&device);
    int left = 0;
    int right = 0;
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
            if (dc.GetDevicePixel(x, y) != RGB(255, 255, 255))
            {
                EXPECT_TRUE(device.PtInRect(CPoint(x, y))) << x << "," << y;
                (x < device.CenterPoint().x ? left : right) += 1;
            }
    EXPECT_GT(left, 200);
    EXPECT_NEAR(left, right, (left + right) / 5);
}

} // namespace

namespace
{

// A label of the text looks: effects, turns, vertical Japanese, Thai,
// made-up bold italic, underline and strike-out. Each object inks only
// near its own text bounds; with CORVANE_KEEP_LABEL_PNG set the picture is
// written there to be looked at.
TEST(TextLayoutTest, EveryTextLookDrawsWithinItsBounds)
{
    struct Look
    {
        const char* text;
        const char* face;
        BYTE charSet;
        int effect;
        int rotation;
        int vertical;
        int underline;
        int strikeout;
        int weight;
        bool italic;
        CRect rect;
    } looks[] = {
        {"Plain", "Arial", 0, 14610, 0, 0, 0, 0, 400, false, {60, 60, 1000, 300}},
        {"Shadow", "Arial", 0, 14611, 0, 0, 0, 0, 700, false, {60, 340, 1000, 580}},
        {"Outline", "Arial", 0, 14614, 0, 0, 0, 0, 700, false, {60, 620, 1000, 860}},
        {"Double", "Arial", 0, 14616, 0, 0, 0, 0, 700, false, {60, 900, 1000, 1140}},
        {"Stripes", "Arial", 0, 14613, 0, 0, 0, 0, 700, false, {60, 1180, 1000, 1420}},
        {"Framed", "Arial", 0, 14615, 0, 0, 1, 0, 400, false, {60, 1460, 1000, 1700}},
        {"Struck", "Times New Roman", 0, 14610, 0, 0, 0, 1, 400, true, {60, 1740, 1000, 1980}},
        {"Up 90", "Arial", 0, 14610, 270, 0, 0, 0, 400, false, {1100, 60, 1340, 1000}},
        {"Down 90", "Arial", 0, 14610, 90, 0, 0, 0, 400, false, {1400, 60, 1640, 1000}},
        {"Upside", "Arial", 0, 14610, 180, 0, 0, 0, 400, false, {1100, 1100, 2000, 1340}},
        {"\x93\xfa\x96\x7b\x8c\xea\x81\x5b",
         "MS Gothic",
         128,
         14610,
         0,
         1,
         0,
         0,
         400,
         false,
         {2100, 60, 2340, 1100}},
        {"\x93\xfa\x96\x7b\x8c\xea",
         "MS Gothic",
         128,
         14610,
         0,
         0,
         0,
         0,
         700,
         true,
         {1100, 1400, 2300, 1640}},
        {"\xa1\xd5\xe8\xa2\xcd\xa7",
         "Angsana New",
         222,
         14610,
         0,
         0,
         0,
         0,
         400,
         false,
         {1100, 1700, 2300, 2000}},
        {"OCR-B 0123456789", "OCR-B", 0, 14610, 0, 0, 0, 0, 400, false, {60, 2020, 2800, 2140}},
    };
    CImageDC dc(1200, 900, RGB(255, 255, 255), 300);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(300, 300);
    std::vector<CRect> bounds;
    for (const Look& look : looks)
    {
        auto object = std::make_unique<CTextObj>();
        object->m_rect = look.rect;
        object->m_logpen.lopnStyle = 5;
        object->m_nRotation = look.rotation;
        object->m_bVertical = look.vertical;
        std::memset(object->m_font.lf.lfFaceName, 0, LF_FACESIZE);
        std::strcpy(object->m_font.lf.lfFaceName, look.face);
        object->m_font.lf.lfCharSet = look.charSet;
        object->m_font.lf.lfWeight = look.weight;
        object->m_font.lf.lfItalic = look.italic ? 255 : 0;
        object->m_font.Effect = look.effect;
        object->m_font.Underline = look.underline;
        object->m_font.Strikeout = look.strikeout;
        object->m_font.textColor = RGB(0, 0, 128);
        object->m_font.SetSize(400);
        object->m_nBaseSize = 400;
        object->SetTextControlMode(2);
        object->SetPlainText(look.text);
        object->Draw(&dc, 0);
        CRect device = object->GetTextBounds();
        dc.LPtoDP(&device);
        device.InflateRect(3, 3);
        bounds.push_back(device);
        EXPECT_EQ(object->GetNormalRect(), look.rect) << look.text;
        EXPECT_TRUE(Inside(object->GetTextBounds(), object->GetTextArea())) << look.text;
    }
    dc.Flush();
    if (const char* keep = std::getenv("CORVANE_KEEP_LABEL_PNG"))
        cairo_surface_write_to_png(dc.GetSurface(),
                                   (std::string(keep) + "/text-looks.png").c_str());
    std::vector<int> inked(bounds.size(), 0);
    int stray = 0;
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
        {
            if (dc.GetDevicePixel(x, y) == RGB(255, 255, 255))
                continue;
            bool any = false;
            for (size_t i = 0; i < bounds.size(); ++i)
                if (bounds[i].PtInRect(CPoint(x, y)))
                    ++inked[i], any = true;
            stray += any ? 0 : 1;
        }
    EXPECT_EQ(stray, 0);
    for (size_t i = 0; i < inked.size(); ++i)
        EXPECT_GT(inked[i], 300) << looks[i].text;
}

} // namespace

TEST(TextLayoutTest, AProportionalTextDrawsARunSetToItsAverageWidthInItsOwnWidth)
{
    // A run whose set width is its face's average width goes back to
    // width 0 while the proportional flag is set; another width stays.
    const int natural = [&]
    {
        auto probe = MakeText("Gauge", CRect(0, 0, 6000, 1000), 0);
        probe->LayOut();
        return probe->GetRuns().front()->m_nNaturalAveWidth;
    }();
    ASSERT_GT(natural, 0);
    struct Case
    {
        int proportional;
        int width;
        int kept;
    } cases[] = {{1, natural, 0}, {0, natural, natural}, {1, natural * 2, natural * 2}};
    for (const Case& c : cases)
    {
        auto object = MakeText("Gauge", CRect(0, 0, 6000, 1000), 0);
        object->m_bProportional = c.proportional;
        object->GetRuns().front()->m_font.lf.lfWidth = c.width;
        object->LayOut();
        EXPECT_EQ(object->GetRuns().front()->m_font.lf.lfWidth, c.kept)
            << c.proportional << " " << c.width;
    }
}

TEST(TextLayoutTest, AWrappedTextGrowsToItsFirstChildObject)
{
    // Growing to its widest line, a wrapped text grows to its first child
    // object too when that is wider.
    for (const bool child : {false, true})
    {
        auto object = MakeText("", CRect(0, 0, 1000, 1000), 6, 200);
        if (child)
            object->GetMembers()->AddTail(new CRectObj(CRect(0, 0, 3000, 400)));
        ASSERT_TRUE(object->SetPlainText("Hi"));
        object->LayOut();
        EXPECT_EQ(object->GetNormalRect().Width(), child ? 3000 : 1000);
    }
}
