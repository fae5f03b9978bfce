#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/DateTimeObj.h"
#include "objects/MontageObj.h"
#include "objects/TextFieldCursor.h"
#include "objects/TextObj.h"
#include "objects/TlString.h"
#include "objects/tests/InkBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace runops
{
namespace
{

FontRecord FaceOf(const char* face, int size)
{
    FontRecord font;
    std::memset(font.lf.lfFaceName, 0, LF_FACESIZE);
    std::strcpy(font.lf.lfFaceName, face);
    font.lf.lfCharSet = 0;
    font.lf.lfWeight = 400;
    font.SetSize(size);
    return font;
}

// A fixed-frame text without pen in one face, laid out.
std::unique_ptr<CTextObj> PlainText(const char* text, CRect rect, int size = 200,
                                    const char* face = "Arial")
{
    auto object = std::make_unique<CTextObj>();
    object->m_rect = rect;
    object->m_logpen.lopnStyle = 5;
    object->m_logbrush.lbStyle = 1;
    object->m_font = FaceOf(face, size);
    object->SetTextControlMode(0);
    EXPECT_TRUE(object->SetPlainText(text));
    object->LayOut();
    return object;
}

// The run of `outer` that stands for an embedded object.
const CTlString* EmbeddingRun(const CTextObj& outer)
{
    for (const auto& run : outer.GetRuns())
        if (run->GetEmbeddedObject())
            return run.get();
    return nullptr;
}

// A text holding `inner` as a run of its own after "No. ", laid out.
std::unique_ptr<CTextObj> Holding(std::unique_ptr<CTextObj> inner, bool vertical = false)
{
    auto outer = PlainText("No. ", CRect(0, 0, 6000, 2000));
    outer->m_bVertical = vertical ? 1 : 0;
    outer->SetSelection(4, 4);
    EXPECT_TRUE(outer->InsertChar(0, std::move(inner)));
    outer->LayOut();
    return outer;
}

// Every run of `text` holds `font` and is measured in it: a fresh run of
// the same characters agrees.
void ExpectEveryRunMeasuredIn(const CTextObj& text, const FontRecord& font)
{
    for (const auto& run : text.GetRuns())
    {
        EXPECT_TRUE(run->m_font == font);
        CTlString fresh(font);
        for (INT_PTR i = 0; i < run->GetSize(); ++i)
            fresh.Add(run->GetAt(i));
        fresh.Measure();
        EXPECT_EQ(run->m_nAdvance, fresh.m_nAdvance);
        EXPECT_EQ(run->m_textMetrics.ascent, fresh.m_textMetrics.ascent);
    }
}

} // namespace

// A run standing for a text of one run stands on the line as that run:
// its advance, ascent, line height and overhangs. A text of several runs,
// or a run written top to bottom, takes the text's frame instead.
TEST(TextRunOpsTest, AnEmbeddedTextOfOneRunLendsItsRunsMetrics)
{
    const CRect frame(0, 0, 900, 300);
    auto single = PlainText("Cyl 42", frame, 240);
    single->m_bVertical = 1; // measured along the line all the same
    single->LayOut();
    CTextObj* inner = single.get();
    auto outer = Holding(std::move(single));
    const CTlString* run = EmbeddingRun(*outer);
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(inner->GetRuns().size(), 1u);
    const CTlString& lent = *inner->GetRuns().front();
    EXPECT_EQ(lent.m_bVertical, 1) << "the text's own direction comes back";
    EXPECT_EQ(run->m_nAdvance, lent.m_nAdvance);
    EXPECT_EQ(run->m_nAscent, lent.m_nAscent);
    EXPECT_EQ(run->m_nLineHeight, lent.m_nLineHeight);
    EXPECT_EQ(run->m_nLeftOverhang, lent.m_nLeftOverhang);
    EXPECT_EQ(run->m_nRightOverhang, lent.m_nRightOverhang);
    EXPECT_NE(run->m_nAdvance, frame.Width()) << "the test needs glyphs narrower than the frame";
    EXPECT_LT(run->m_nAscent, run->m_nLineHeight);

    // A line running down the label takes the frame's height along it and
    // its width across, and stands on the middle of that width.
    struct Case
    {
        const char* name;
        const char* text;
        bool vertical;
        int advance;
        int lineHeight;
        int ascent;
    } fallbacks[] = {
        {"two runs", "A\r\nB", false, 900, 300, 300},
        {"vertical run", "Cyl 42", true, 300, 900, 450},
        {"vertical run, two runs", "A\r\nB", true, 300, 900, 450},
    };
    for (const Case& c : fallbacks)
    {
        auto held = PlainText(c.text, frame, 240);
        auto holder = Holding(std::move(held), c.vertical);
        const CTlString* framed = EmbeddingRun(*holder);
        ASSERT_NE(framed, nullptr) << c.name;
        EXPECT_EQ(framed->m_nAdvance, c.advance) << c.name;
        EXPECT_EQ(framed->m_nLineHeight, c.lineHeight) << c.name;
        EXPECT_EQ(framed->m_nAscent, c.ascent) << c.name;
        EXPECT_EQ(framed->m_nLeftOverhang, 0) << c.name;
        EXPECT_EQ(framed->m_nRightOverhang, 0) << c.name;
    }

    // A text of several runs answers 0 and leaves the asking run alone.
    auto two = PlainText("A\r\nB", frame);
    CTlString target;
    target.m_nAdvance = 77;
    target.m_nAscent = 55;
    EXPECT_EQ(two->SingleRunMetrics(target, 0), 0);
    EXPECT_EQ(target.m_nAdvance, 77);
    EXPECT_EQ(target.m_nAscent, 55);
}

// An embedded text of several lines takes its frame's length along the
// line, whichever way the line runs on the label: the character after it
// starts where it ends, neither on it nor a gap away.
TEST(TextRunOpsTest, TheCharacterAfterAnEmbeddedTextStartsBeyondIt)
{
    for (int vertical : {0, 1})
        for (int rotation : {0, 90, 180, 270})
        {
            auto outer = PlainText("No. X", CRect(1000, 1000, 7000, 7000));
            outer->m_bVertical = vertical;
            outer->SetSelection(4, 4);
            ASSERT_TRUE(outer->InsertChar(0, PlainText("A\r\nB", CRect(0, 0, 900, 300), 240)));
            if (rotation != 0)
            {
                ASSERT_TRUE(outer->SetRotation(rotation));
            }
            outer->LayOut();
            const auto& runs = outer->GetRuns();
            size_t held = 0;
            while (held < runs.size() && !runs[held]->GetEmbeddedObject())
                ++held;
            ASSERT_LT(held + 1, runs.size()) << vertical << " " << rotation;
            const CRect r = runs[held]->GetEmbeddedObject()->GetNormalRect();
            const CTlString& next = *runs[held + 1];
            const char* where = vertical ? "down" : "across";
            int start = 0;
            int end = 0;
            switch ((rotation + (vertical ? 90 : 0)) % 360)
            {
            case 0:
                start = next.m_x, end = r.right;
                break;
            case 90:
                start = next.m_y, end = r.bottom;
                break;
            case 180:
                start = next.m_x, end = r.left;
                break;
            default:
                start = next.m_y, end = r.top;
                break;
            }
            EXPECT_NEAR(start, end, 1) << where << " " << rotation;
        }
}

TEST(TextRunOpsTest, ApplyingOneFontMeasuresEveryRunInIt)
{
    auto text = PlainText("Serial\r\nUnit", CRect(0, 0, 6000, 2000));
    ASSERT_EQ(text->GetRuns().size(), 2u);
    const FontRecord serif = FaceOf("Times New Roman", 300);
    text->ApplyFontToAllRuns(serif);
    ExpectEveryRunMeasuredIn(*text, serif);
}

// Fitting a run that stands for a text keeps the text in the run's font
// after every step, and gives the text its own layout settings back.
TEST(TextRunOpsTest, FittingARunWithAnEmbeddedTextKeepsTheTextInStep)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        int maxSize;
    } cases[] = {
        {"shrunk into a small box", 500, 150, 0},
        {"size alone, held to its maximum", 20000, 5000, 260},
        {"size alone, shrunk", 400, 2000, 260},
    };
    for (const Case& c : cases)
    {
        auto inner = PlainText("Cyl 42", CRect(0, 0, 900, 300), 200);
        inner->SetTextControlMode(6); // fits and wraps on its own
        CTextObj* text = inner.get();
        CTlString run(FaceOf("Arial", 200));
        run.Add(0);
        run.SetEmbeddedObject(std::move(inner));
        const LONG widthBefore = run.m_font.lf.lfWidth;
        run.FitToBoxWithObject(c.width, c.height, c.maxSize);

        EXPECT_TRUE(text->m_font == run.m_font) << c.name;
        for (const auto& own : text->GetRuns())
            EXPECT_TRUE(own->m_font == run.m_font) << c.name;
        EXPECT_EQ(text->GetTextControlMode(), 6) << c.name;
        // The run measures as the text's one run does.
        ASSERT_EQ(text->GetRuns().size(), 1u);
        EXPECT_EQ(run.m_nAdvance, text->GetRuns().front()->m_nAdvance) << c.name;
        EXPECT_LE(run.m_nLineHeight, c.height) << c.name;
        EXPECT_LE(run.m_nRightOverhang + run.m_nAdvance - run.m_nLeftOverhang, c.width) << c.name;
        if (c.maxSize > 0)
        {
            EXPECT_LE(run.m_font.Size, c.maxSize) << c.name;
            EXPECT_EQ(run.m_font.lf.lfWidth, widthBefore) << c.name;
        }
        else
        {
            // Both fitted from the font's natural width, so the box is
            // filled along the line and not crushed to the smallest width.
            EXPECT_GT(run.m_font.lf.lfWidth, 10) << c.name;
            EXPECT_GE(run.m_nRightOverhang + run.m_nAdvance - run.m_nLeftOverhang, c.width * 8 / 10)
                << c.name;
        }
    }
    // A box far larger than the text: the size rises to its maximum only.
    auto inner = PlainText("Cyl 42", CRect(0, 0, 900, 300), 200);
    CTlString run(FaceOf("Arial", 200));
    run.Add(0);
    run.SetEmbeddedObject(std::move(inner));
    run.FitToBoxWithObject(20000, 5000, 260);
    EXPECT_EQ(run.m_font.Size, 260);
}

// A line keeps its largest font's ascent, descent and internal leading;
// the font of a selection reads in the size its line shows, the cell less
// the internal leading, whatever room effects and line spacing add.
TEST(TextRunOpsTest, LineRecordsKeepTheInternalLeadingOfTheirLargestFont)
{
    struct Case
    {
        const char* face;
        int size;
        int ascent;
        int descent;
        int internalLeading;
    } cases[] = {
        {"Arial", 200, 181, 42, 23},
        {"Arial", 2048, 1854, 434, 240},
        {"DejaVu Sans", 200, 186, 47, 33},
        {"Times New Roman", 300, 267, 65, 32},
    };
    for (const Case& c : cases)
    {
        auto text = PlainText("Valve\r\nTest", CRect(0, 0, 20000, 8000), c.size, c.face);
        text->m_nLineInterval = 50;
        for (const auto& run : text->GetRuns())
            run->m_font.Underline = 1, run->m_font.Effect = 14616;
        text->LayOut();
        const auto& lines = text->GetLines();
        ASSERT_EQ(lines.size(), 2u) << c.face;
        for (const CTextObj::LineRecord& line : lines)
        {
            EXPECT_EQ(line.fontAscent, c.ascent) << c.face << " " << c.size;
            EXPECT_EQ(line.fontDescent, c.descent) << c.face << " " << c.size;
            EXPECT_EQ(line.internalLeading, c.internalLeading) << c.face << " " << c.size;
        }
        EXPECT_GT(lines[1].ascent + lines[1].descent, c.ascent + c.descent)
            << "the layout's own line is taller";
        text->SetSelection(6, 8);
        FontRecord font;
        text->GetFont(&font);
        EXPECT_EQ(font.Size, c.size) << c.face;
    }

    // Mixed faces: the largest font gives all three values, so the line
    // reads in its size and not in a sum of different faces' parts.
    auto mixed = PlainText("Arial", CRect(0, 0, 20000, 4000), 310);
    mixed->SetSelection(5, 5);
    mixed->m_font = FaceOf("DejaVu Sans", 300);
    for (const char c : std::string(" Deja"))
        ASSERT_TRUE(mixed->InsertChar(static_cast<WORD>(c)));
    mixed->LayOut();
    ASSERT_EQ(mixed->GetRuns().size(), 2u);
    ASSERT_EQ(mixed->GetLines().size(), 1u);
    EXPECT_EQ(mixed->GetLines()[0].internalLeading, 37);
    mixed->SetSelection(6, 9);
    FontRecord font;
    mixed->GetFont(&font);
    EXPECT_STREQ(font.lf.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(font.Size, 310);

    // A run standing for an embedded object counts with its own font, as
    // the line's largest character size did before.
    auto picture = PlainText("X", CRect(0, 0, 6000, 2000), 180);
    picture->m_font = FaceOf("Arial", 250);
    ASSERT_TRUE(picture->InsertChar(0, PlainText("A\r\nB", CRect(0, 0, 600, 400))));
    picture->LayOut();
    ASSERT_EQ(picture->GetLines().size(), 1u);
    EXPECT_EQ(picture->GetLines()[0].size, 250);
    picture->SetSelection(1, 2);
    picture->GetFont(&font);
    EXPECT_EQ(font.Size, 250);
}

TEST(TextRunOpsTest, AFittedLineReadsInTheSizeItWasFittedTo)
{
    auto text = PlainText("ABCDEFGHIJABCDEFGHIJ", CRect(0, 0, 1500, 800), 400);
    text->m_nBaseSize = 400;
    text->SetTextControlMode(2);
    text->LayOut();
    const int fitted = text->GetRuns().front()->m_font.Size;
    ASSERT_LT(fitted, 400);
    text->SetSelection(0, 3);
    FontRecord font;
    text->GetFont(&font);
    EXPECT_EQ(font.Size, fitted);
}

// A face given through the automation is measured at once: the run's
// advances and the line's metrics follow it without waiting for another
// layout, and a centred line stays centred.
TEST(TextRunOpsTest, AFaceSetForAFieldIsMeasuredAndPlacedAtOnce)
{
    auto owned = PlainText("Serial 4711", CRect(0, 0, 6000, 1000), 200);
    CTextObj* text = owned.get();
    text->m_nAlignment = 1;
    text->LayOut();
    CTextFieldCursor cursor([text] { return std::vector<CTlObj*>{text}; });
    cursor.SetFaceLookup([](const CString& face) { return FaceOf(face.GetString(), 100); });
    ASSERT_TRUE(cursor.SetFontInfo(0, "DejaVu Sans"));

    const CTlString& run = *text->GetRuns().front();
    CTlString fresh(FaceOf("DejaVu Sans", 200));
    for (INT_PTR i = 0; i < run.GetSize(); ++i)
        fresh.Add(run.GetAt(i));
    fresh.Measure();
    EXPECT_EQ(run.m_nAdvance, fresh.m_nAdvance);
    EXPECT_EQ(text->GetLines().front().internalLeading, 33);
    EXPECT_EQ(text->GetLines().front().width, fresh.m_nAdvance);
    const CRect area = text->GetTextArea();
    // Centred: the spare length halved, either way round.
    EXPECT_NEAR(run.m_x - area.left, area.right - (run.m_x + run.m_nAdvance), 1);
}

// The framed style's boxes are the runs' background layer: drawn for a
// text of several fonts, left out for a text in one font.
TEST(TextRunOpsTest, OnlyATextOfSeveralFontsDrawsTheRunsFrames)
{
    auto inkBox = [](bool oneFont)
    {
        CImageDC dc(600, 300, RGB(255, 255, 255), 300);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(720, 720);
        dc.SetViewportExt(300, 300);
        auto text = PlainText("HI", CRect(100, 100, 1300, 600), 240);
        for (const auto& run : text->GetRuns())
            run->m_font.Effect = 14615;
        text->LayOut();
        text->m_bOneFont = oneFont ? 1 : 0;
        text->Draw(&dc, 0);
        dc.Flush();
        return InkBox(dc);
    };
    const CRect framed = inkBox(false);
    const CRect glyphs = inkBox(true);
    ASSERT_FALSE(glyphs.IsRectEmpty()) << "the glyphs are drawn either way";
    EXPECT_LT(framed.left, glyphs.left);
    EXPECT_LT(framed.top, glyphs.top);
    EXPECT_GT(framed.right, glyphs.right);
    EXPECT_GT(framed.bottom, glyphs.bottom);
}

} // namespace runops

namespace runops
{
// A fixed-pitch face spaces by its cells: a run of narrow letters reaches
// as far as a run of wide ones, overhangs 0 on the left and the spacing
// off the right; italic, or a run that asks for it, is measured by its ink.
TEST(TextRunOpsTest, FixedPitchRunsAreMeasuredByTheirCells)
{
    const auto measured = [](const char* text, int spacing, BYTE italic, int noAdjust)
    {
        FontRecord font = FaceOf("Courier New", 240);
        font.lf.lfPitchAndFamily = FIXED_PITCH | 0x30;
        font.lf.lfItalic = italic;
        auto run = std::make_unique<CTlString>(font);
        run->m_nSpacing = spacing;
        run->m_bNoFixedPitchAdjust = noAdjust;
        run->InsertText(0, text);
        run->Measure();
        return run;
    };
    for (int spacing : {0, 50})
    {
        auto narrow = measured("iii", spacing, 0, 0);
        auto wide = measured("WWW", spacing, 0, 0);
        EXPECT_EQ(narrow->m_nAdvance, wide->m_nAdvance);
        const int ave = narrow->m_textMetrics.aveCharWidth;
        for (const CTlString* run : {narrow.get(), wide.get()})
        {
            // The effect margins' four units either side stay.
            EXPECT_EQ(run->m_nLeftOverhang, -4) << spacing;
            EXPECT_EQ(run->m_nRightOverhang, 4 - spacing * ave / 100) << spacing;
        }
    }
    // By their ink: an i's stroke is narrower than a W's.
    for (const auto& [italic, noAdjust] : {std::pair<BYTE, int>{0, 1}, {255, 0}})
        EXPECT_NE(measured("iii", 0, italic, noAdjust)->m_nRightOverhang,
                  measured("WWW", 0, italic, noAdjust)->m_nRightOverhang);
}

// A date in a turned text turns with it: the run passes its whole degrees
// on, stands the date's turned frame along the line, and places it on the
// line's turned side; a symbol-like object hangs from the line's top with
// the font's descent below it.
TEST(TextRunOpsTest, AnEmbeddedDateTurnsWithItsTextAndHangsFromTheLine)
{
    auto date = std::make_unique<CDateTimeObj>();
    date->m_rect = CRect(0, 0, 900, 300);
    date->m_settings.year = 2026, date->m_settings.month = 12, date->m_settings.day = 14;
    auto outer = PlainText("No. ", CRect(1000, 1000, 5000, 2000));
    outer->SetSelection(4, 4);
    ASSERT_TRUE(outer->InsertChar(0, std::move(date)));
    outer->LayOut();
    const CTlString* run = EmbeddingRun(*outer);
    ASSERT_NE(run, nullptr);
    const LabelFontMetrics& tm = run->m_textMetrics;
    EXPECT_EQ(run->m_nAdvance, 900);
    EXPECT_EQ(run->m_nAscent, tm.ascent);
    EXPECT_EQ(run->m_nLineHeight, 300 + tm.descent);
    const CRect flat = run->GetEmbeddedObject()->GetNormalRect();
    EXPECT_EQ(flat.Width(), 900);

    for (int turn : {90, 180, 270})
    {
        ASSERT_TRUE(outer->SetRotation(turn)) << turn;
        outer->LayOut();
        run = EmbeddingRun(*outer);
        ASSERT_NE(run, nullptr);
        const CTlObj* held = run->GetEmbeddedObject();
        EXPECT_EQ(held->m_nRotation, turn);
        const CRect r = held->GetNormalRect();
        // Its long side runs along the turned line, and it lies inside the
        // text's own frame.
        EXPECT_EQ(turn == 180 ? r.Width() : r.Height(), 900) << turn;
        EXPECT_EQ(run->m_nAdvance, 900) << turn;
        CRect inside = outer->GetNormalRect();
        inside.InflateRect(2, 2);
        EXPECT_TRUE(inside.PtInRect(r.TopLeft()) && inside.PtInRect(r.BottomRight() - CSize(1, 1)))
            << turn << ": " << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    }
}
// A font chosen for a selection that holds an embedded text reaches the
// text and every run in it, and the text lays itself out in it; the run's
// own SetFont does the same.
TEST(TextRunOpsTest, AFontChosenForASelectionReachesAnEmbeddedText)
{
    auto outer = Holding(PlainText("Cyl\r\n42", CRect(0, 0, 900, 600), 240));
    const FontRecord serif = FaceOf("Times New Roman", 300);
    auto innerOf = [&]
    {
        const CTlString* run = EmbeddingRun(*outer);
        return run ? dynamic_cast<CTextObj*>(run->GetEmbeddedObject()) : nullptr;
    };
    ASSERT_NE(innerOf(), nullptr);
    outer->SetSelection(0, outer->m_nCharCount);
    outer->m_font = serif;
    outer->ApplyAttributes(0x100);
    CTextObj* inner = innerOf();
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->m_font == serif);
    ASSERT_EQ(inner->GetRuns().size(), 2u);
    ExpectEveryRunMeasuredIn(*inner, serif);
    EXPECT_EQ(inner->GetLines().at(0).size, 300);

    // The run's own operation, with a face of its own.
    const FontRecord sans = FaceOf("Arial", 180);
    auto* run = const_cast<CTlString*>(EmbeddingRun(*outer));
    run->SetFont(sans);
    EXPECT_TRUE(run->m_font == sans);
    EXPECT_TRUE(inner->m_font == sans);
    for (const auto& each : inner->GetRuns())
        EXPECT_TRUE(each->m_font == sans);
}

// A font given to a field through the automation's font information
// reaches a text its line holds, on every one of that text's runs, as it
// reaches the field's own characters.
TEST(TextRunOpsTest, AFieldsNewFontReachesATextItsLineHolds)
{
    auto outer = Holding(PlainText("Cyl\r\n42", CRect(0, 0, 900, 600), 240));
    CTextObj* text = outer.get();
    CTextFieldCursor cursor([text] { return std::vector<CTlObj*>{text}; });
    cursor.SetFaceLookup([](const CString& face) { return FaceOf(face.GetString(), 100); });
    ASSERT_TRUE(cursor.SetFontInfo(0, "Times New Roman,,1,,,,300"));
    const CTlString* run = EmbeddingRun(*outer);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->m_font.Size, 300);
    auto* inner = dynamic_cast<CTextObj*>(run->GetEmbeddedObject());
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->m_font == run->m_font);
    ASSERT_EQ(inner->GetRuns().size(), 2u);
    ExpectEveryRunMeasuredIn(*inner, run->m_font);
    EXPECT_EQ(inner->GetRuns().front()->m_font.lf.lfWeight, 700);
}

// A vertical run holding an embedded date or symbol picture has half the
// font's height above the baseline, as every vertical run has, whatever
// the object's extent. Along a horizontal line it hangs from the font's
// ascent.
TEST(TextRunOpsTest, AVerticalRunGivesAnyEmbeddedObjectHalfTheFontsHeightAsAscent)
{
    auto date = []
    {
        auto object = std::make_unique<CDateTimeObj>();
        object->m_settings.year = 2026, object->m_settings.month = 12, object->m_settings.day = 14;
        return std::unique_ptr<CTlObj>(std::move(object));
    };
    auto symbol = [] { return std::unique_ptr<CTlObj>(std::make_unique<CMontageObj>()); };
    const struct
    {
        const char* name;
        std::unique_ptr<CTlObj> (*make)();
    } kinds[] = {{"date", +date}, {"symbol", +symbol}};
    for (const auto& kind : kinds)
        for (const bool vertical : {false, true})
        {
            std::unique_ptr<CTlObj> object = kind.make();
            object->m_rect = CRect(0, 0, 900, 600);
            auto outer = PlainText("No. ", CRect(1000, 1000, 6000, 6000));
            outer->m_bVertical = vertical ? 1 : 0;
            outer->SetSelection(4, 4);
            ASSERT_TRUE(outer->InsertChar(0, std::move(object))) << kind.name;
            outer->LayOut();
            const CTlString* run = EmbeddingRun(*outer);
            ASSERT_NE(run, nullptr) << kind.name;
            ASSERT_EQ(run->m_bVertical, vertical ? 1 : 0) << kind.name;
            const LabelFontMetrics& tm = run->m_textMetrics;
            EXPECT_EQ(run->m_nLineHeight, 600 + tm.descent) << kind.name << " " << vertical;
            EXPECT_EQ(run->m_nAscent, vertical ? tm.height / 2 : tm.ascent)
                << kind.name << " " << vertical;
        }
}
} // namespace runops
