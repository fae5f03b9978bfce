#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/TlString.h"
#include "objects/tests/InkBox.h"
#include "objects/tests/JapaneseCodePage.h"
#include "objects/tests/NamedFont.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::unique_ptr<CTlString> MeasuredRun(const char* text, int size, int effect = 14610)
{
    FontRecord font = testfonts::Named("Arial");
    font.SetSize(size);
    font.Effect = effect;
    font.textColor = RGB(0, 0, 0);
    auto run = std::make_unique<CTlString>(font);
    run->InsertText(0, text);
    run->Measure();
    return run;
}

// The lengths of the inked stretches down one column of the image.
std::vector<int> InkedRuns(CImageDC& dc, int x, int fromY, int toY)
{
    std::vector<int> runs;
    int length = 0;
    for (int y = fromY; y < toY; ++y)
    {
        if (dc.GetDevicePixel(x, y) != RGB(255, 255, 255))
            ++length;
        else if (length > 0)
            runs.push_back(length), length = 0;
    }
    if (length > 0)
        runs.push_back(length);
    return runs;
}
} // namespace

TEST(TextRunMeasure, OnlySpacesReplacementsAndReturnsAreInvisible)
{
    const struct
    {
        const char* text;
        bool visible;
    } cases[] = {{"", false},   {"   ", false}, {" \r", false},
                 {"\r", false}, {" a ", true},  {".", true}};
    for (const auto& c : cases)
    {
        CTlString run;
        run.InsertText(0, c.text);
        EXPECT_EQ(run.HasVisibleText(), c.visible) << '"' << c.text << '"';
    }
}

TEST(TextRunMeasure, TheExtentHoldsEveryCharacterBoxAndEightMoreOnTheRight)
{
    auto owned = MeasuredRun("Hx.", 400);
    CTlString& run = *owned;
    const RECT extent = run.GetExtent();
    const int unit6 = std::max(6, run.m_nEffectUnit);
    RECT all{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (int i = 0; i < 3; ++i)
    {
        const RECT box = run.GetCharBox(i);
        EXPECT_LT(box.left, box.right) << i;
        EXPECT_LT(box.top, 0) << i; // above the baseline
        all = {std::min(all.left, box.left), std::min(all.top, box.top),
               std::max(all.right, box.right), std::max(all.bottom, box.bottom)};
    }
    // Character boxes take 4 more on either side than the extent's glyphs.
    EXPECT_EQ(extent.left, all.left + 4);
    EXPECT_EQ(extent.right, all.right - 4 + 8);
    EXPECT_EQ(extent.top, all.top);
    // The full stop's box lies after the two letters' advances.
    EXPECT_GT(run.GetCharBox(2).left, run.m_charAdvances[0] + run.m_charAdvances[1] - unit6 - 4);
    // Drawn at (100, 300), the ink lies inside the extent.
    CImageDC dc(1200, 600, RGB(255, 255, 255));
    run.m_x = 100;
    run.m_y = 300;
    run.Draw(&dc, 0);
    dc.Flush();
    const CRect ink = InkBox(dc);
    EXPECT_GE(ink.left, 100 + extent.left);
    EXPECT_LE(ink.right, 100 + extent.right);
    EXPECT_GE(ink.top, 300 + extent.top);
    EXPECT_LE(ink.bottom, 300 + extent.bottom);
    EXPECT_EQ(run.GetCharBox(3).right, 0); // no such character
}

TEST(TextRunMeasure, PixelUnitIsHeldBetweenOneAndSixtyFour)
{
    const int cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {64, 64}, {100, 64}, {-5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CTlString::ClampPixelUnit(c[0]), c[1]) << c[0];
    EXPECT_EQ(CTlString::FontPixelUnit(), 64); // nothing in the profile
}

TEST(TextRunMeasure, MonochromeOutputOnAStretchedDeviceWidensSetWidthsAndCorrectsTheLongAxis)
{
    CImageDC dc(100, 100, RGB(255, 255, 255));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 100);
    const struct
    {
        UINT flags;
        LONG width;
        LONG expected;
    } cases[] = {{0x20, 50, 100}, {0, 50, 50}, {0x20, 0, 0}};
    for (const auto& c : cases)
    {
        LOGFONT font{};
        font.lfWidth = c.width;
        CTlString::AdjustWidthForAspect(&dc, c.flags, font);
        EXPECT_EQ(font.lfWidth, c.expected) << c.flags << " " << c.width;
    }
    auto owned = MeasuredRun("I", 100);
    CTlString& run = *owned;
    double sx = 0;
    double sy = 0;
    run.AspectScale(&dc, 0x20, sx, sy);
    EXPECT_EQ(sx, 1); // no correction set
    run.m_nAspectCorrection = 250;
    run.AspectScale(&dc, 0x20, sx, sy);
    EXPECT_DOUBLE_EQ(sx, 1.25);
    EXPECT_EQ(sy, 1);
    run.AspectScale(&dc, 0, sx, sy);
    EXPECT_EQ(sx, 1);
    run.ClearAspectCorrection();
    EXPECT_EQ(run.m_nAspectCorrection, 0);
}

TEST(TextRunMeasure, AspectCorrectedRunsDrawWiderAlongTheLongAxis)
{
    const auto width = [](int correction)
    {
        CImageDC dc(800, 300, RGB(255, 255, 255));
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(100, 100);
        dc.SetViewportExt(101, 100);
        auto owned = MeasuredRun("HH", 200);
        CTlString& run = *owned;
        run.m_nAspectCorrection = correction;
        run.m_x = 10;
        run.m_y = 250;
        run.Draw(&dc, 0x20);
        dc.Flush();
        return InkBox(dc).Width();
    };
    const int plain = width(0);
    EXPECT_GT(plain, 100);
    EXPECT_NEAR(width(500), plain * 1.5, plain * 0.05);
}

TEST(TextRunMeasure, StripesAreSixDeviceUnitsEveryEighteenWhateverTheMapping)
{
    // Label units of half a pixel: the stripes keep their device size.
    for (const int unitsPerPixel : {1, 2})
    {
        CImageDC dc(600, 600, RGB(255, 255, 255));
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(unitsPerPixel, unitsPerPixel);
        dc.SetViewportExt(1, 1);
        auto owned = MeasuredRun("IO", 500 * unitsPerPixel, 14613);
        CTlString& run = *owned;
        run.m_x = 100 * unitsPerPixel;
        run.m_y = 500 * unitsPerPixel;
        run.Draw(&dc, 0x20);
        dc.Flush();
        if (const char* keep = std::getenv("CORVANE_KEEP_LABEL_PNG"); keep && unitsPerPixel == 2)
            cairo_surface_write_to_png(dc.GetSurface(),
                                       (std::string(keep) + "/striped-run.png").c_str());
        const CRect ink = InkBox(dc);
        ASSERT_GT(ink.Height(), 200) << unitsPerPixel;
        const std::vector<int> runs =
            InkedRuns(dc, ink.left + 15, ink.top, ink.bottom); // down the I
        ASSERT_GT(runs.size(), 10u) << unitsPerPixel;
        for (size_t k = 1; k + 1 < runs.size(); ++k)
            EXPECT_EQ(runs[k], 6) << unitsPerPixel << " stripe " << k;
        const int span = ink.Height();
        EXPECT_NEAR(static_cast<double>(span) / runs.size(), 18, 2) << unitsPerPixel;
    }
}

TEST(TextRunMeasure, ALongRunOfLargeOutlinedLettersDrawsItsLastLetter)
{
    // Twenty letters of 2000 pixels take far more outline points than one
    // polygon buffer holds; each letter is flattened on its own, so the
    // last one, the only one on the page, is drawn.
    auto owned = MeasuredRun("OOOOOOOOOOOOOOOOOOOO", 2000, 14614);
    CTlString& run = *owned;
    const int last = run.m_charAdvances.back();
    run.m_x = 200 - (run.m_nAdvance - last);
    run.m_y = 2200;
    CImageDC dc(2400, 2400, RGB(255, 255, 255));
    run.Draw(&dc, 0);
    dc.Flush();
    const CRect ink = InkBox(dc);
    EXPECT_GT(ink.Width(), 1000);
    EXPECT_GT(ink.Height(), 1000);
}

TEST(TextRunMeasure, DirectPrintingKeepsPlainFacesAsTextUnlessCorrected)
{
    const struct
    {
        int effect;
        int correction;
        UINT flags;
        bool outlines;
    } cases[] = {
        {14610, 0, 0, false},    {14610, 0, 0x200, false}, {14617, 0, 0x200, false},
        {14615, 0, 0x200, true}, {14610, 50, 0x200, true}, {14610, 50, 0x20, true},
        {14610, 50, 0, false},   {14610, 0, 0x20, false},
    };
    for (const auto& c : cases)
    {
        auto run = MeasuredRun("A", 100, c.effect);
        run->m_nAspectCorrection = c.correction;
        EXPECT_EQ(run->NeedsOutlines(c.flags), c.outlines)
            << c.effect << " " << c.correction << " " << c.flags;
    }
}

// In a Thai face with glyph processing, sara am (211) always continues the
// cluster before it, marked 2; a mark shaped onto its consonant is 1. A
// vertical run, or a face without glyph processing, knows no sara am rule.
// Spacing stands only after a whole cluster.
TEST(TextRunMeasure, SaraAmAndMarksContinueTheirThaiCluster)
{
    const struct
    {
        const char* name;
        std::vector<WORD> codes;
        DWORD flags;
        int vertical;
        std::vector<int> continues;
    } cases[] = {
        {"ko, sara am", {0xA1, 0xD3}, 0x80, 0, {0, 2}},
        {"ko, mai ek, sara am", {0xA1, 0xE8, 0xD3}, 0x80, 0, {0, 1, 2}},
        {"ko, mai ek", {0xA1, 0xE8}, 0x80, 0, {0, 1}},
        {"sara am alone", {0xD3}, 0x80, 0, {2}},
        {"ko, ko", {0xA1, 0xA1}, 0x80, 0, {0, 0}},
        {"written downwards", {0xA1, 0xD3}, 0x80, 1, {0, 0}},
        {"without glyph processing", {0xD3}, 0, 0, {0}},
    };
    for (const auto& c : cases)
    {
        FontRecord font = testfonts::Named("Angsana New", 400, 0, 222);
        font.flags = c.flags;
        font.SetSize(300);
        CTlString run(font);
        run.m_bVertical = c.vertical;
        for (WORD code : c.codes)
            run.Add(code);
        run.Measure();
        for (size_t i = 0; i < c.continues.size(); ++i)
            EXPECT_EQ(run.ContinuesCluster(static_cast<int>(i)), c.continues[i])
                << c.name << " at " << i;
    }

    // One cluster, one spacing.
    FontRecord font = testfonts::Named("Angsana New", 400, 0, 222);
    font.flags = 0x80;
    font.SetSize(300);
    const auto advance = [&](int spacing)
    {
        CTlString run(font);
        run.m_nSpacing = spacing;
        run.Add(0xA1);
        run.Add(0xD3);
        run.Measure();
        return std::make_pair(run.m_nAdvance, run.m_textMetrics.aveCharWidth);
    };
    const auto [plain, average] = advance(0);
    EXPECT_EQ(advance(100).first, plain + average);
}

// A fixed-pitch face's characters are boxed by their cells, not their ink:
// the extent and each character's box run from the cell's start to its
// advance (grown by the effect margins, and by 4 either side for a
// character, 8 on the right for the extent), so narrow and wide letters
// give the same boxes. Italic, or a run that asks for its ink, is measured
// by the ink.
TEST(TextRunMeasure, FixedPitchCharactersAreBoxedByTheirCells)
{
    const auto measured = [](const char* text, BYTE italic, int noAdjust, int effect)
    {
        FontRecord font = testfonts::Named("Courier New", 400, italic);
        font.lf.lfPitchAndFamily = FIXED_PITCH | 0x30;
        font.SetSize(240);
        font.Effect = effect;
        auto run = std::make_unique<CTlString>(font);
        run->m_bNoFixedPitchAdjust = noAdjust;
        run->InsertText(0, text);
        run->Measure();
        return run;
    };
    for (int effect : {14610, 14614})
    {
        auto narrow = measured("iii", 0, 0, effect);
        auto wide = measured("WWW", 0, 0, effect);
        const RECT margins = narrow->GetEffectMargins(std::max(6, narrow->m_nEffectUnit));
        const int cell = narrow->m_charAdvances[0];
        for (CTlString* run : {narrow.get(), wide.get()})
        {
            const RECT extent = run->GetExtent();
            EXPECT_EQ(extent.left, -margins.left) << effect;
            EXPECT_EQ(extent.right, 3 * cell + margins.right + 8) << effect;
            for (int i = 0; i < 3; ++i)
            {
                const RECT box = run->GetCharBox(i);
                EXPECT_EQ(box.left, i * cell - margins.left - 4) << effect << " " << i;
                EXPECT_EQ(box.right, (i + 1) * cell + margins.right + 4) << effect << " " << i;
            }
        }
        // Across the line the ink still counts.
        EXPECT_NE(narrow->GetExtent().top, measured("...", 0, 0, effect)->GetExtent().top);
    }
    for (const auto& [italic, noAdjust] : {std::pair<BYTE, int>{0, 1}, {255, 0}})
        EXPECT_NE(measured("iii", italic, noAdjust, 14610)->GetExtent().right,
                  measured("WWW", italic, noAdjust, 14610)->GetExtent().right)
            << int(italic) << " " << noAdjust;
}

namespace
{
// Where a large "I" of `effect` leaves ink on a white page.
CRect InkOfAnI(int effect)
{
    auto run = MeasuredRun("I", 600, effect);
    run->m_x = 100;
    run->m_y = 700;
    CImageDC dc(900, 900, RGB(255, 255, 255));
    run->Draw(&dc, 0);
    dc.Flush();
    return InkBox(dc);
}
} // namespace

TEST(TextRunMeasure, TheRaisedEffectOutlinesEveryStepOfItsExtrusion)
{
    // The raised effect is the shadow's extrusion with each step drawn
    // with the outline pen: its ink reaches half a pen beyond the shadow's
    // deepest step, on the right and below.
    const CRect shadow = InkOfAnI(14611);
    const CRect raised = InkOfAnI(14612);
    ASSERT_GT(shadow.Height(), 300);
    EXPECT_GT(raised.right, shadow.right + 4);
    EXPECT_GT(raised.bottom, shadow.bottom + 4);
}

// The shadow's extrusion is the glyph repeated at (j, j) for j from 0 down
// to minus its depth: it lies up and to the left of the face.
TEST(TextRunMeasure, TheShadowLiesUpAndToTheLeftOfTheFace)
{
    const CRect face = InkOfAnI(14610);
    const CRect shadow = InkOfAnI(14611);
    ASSERT_GT(face.Height(), 300);
    EXPECT_LT(shadow.left, face.left - 4);
    EXPECT_LT(shadow.top, face.top - 4);
    EXPECT_NEAR(shadow.right, face.right, 1);
    EXPECT_NEAR(shadow.bottom, face.bottom, 1);
}

// A single placed character stands with the middle of its glyph's box on
// the point, whatever room its advance leaves beside the ink.
TEST(TextRunMeasure, ACentredGlyphHasTheMiddleOfItsInkOnThePoint)
{
    auto run = MeasuredRun("L", 600);
    run->PlaceBaselineCentre(450, 700, true);
    CImageDC dc(900, 900, RGB(255, 255, 255));
    run->Draw(&dc, 0);
    dc.Flush();
    const CRect ink = InkBox(dc);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 450, 2);
    // Centred by its advance, an L's ink stands right of the point.
    run->PlaceBaselineCentre(450, 700);
    CImageDC byAdvance(900, 900, RGB(255, 255, 255));
    run->Draw(&byAdvance, 0);
    byAdvance.Flush();
    const CRect advanceInk = InkBox(byAdvance);
    EXPECT_GT((advanceInk.left + advanceInk.right) / 2.0, 455);
}

// A run reaches as far as its blanks do: a blank counts from its start, so a
// leading blank begins the run's reach at its start and trailing blanks
// carry it to the last blank's start. The reach is then grown by 4 on
// either side.
TEST(TextRunMeasure, BlanksAtEitherEndCountInTheRunsReach)
{
    const auto glyph = MeasuredRun("A", 400);
    const auto leading = MeasuredRun(" A", 400);
    EXPECT_EQ(leading->m_nLeftOverhang, -4);
    EXPECT_EQ(leading->m_nRightOverhang, glyph->m_nRightOverhang);
    const auto trailing = MeasuredRun("A  ", 400);
    const int space = trailing->m_charAdvances[2];
    ASSERT_GT(space, 50);
    EXPECT_EQ(trailing->m_nLeftOverhang, glyph->m_nLeftOverhang);
    EXPECT_EQ(trailing->m_nRightOverhang, 4 - space);
    // Blanks alone reach from the first blank's start to the last one's.
    const auto blanks = MeasuredRun("   ", 400);
    EXPECT_EQ(blanks->m_nLeftOverhang, -4);
    EXPECT_EQ(blanks->m_nRightOverhang, 4 - blanks->m_charAdvances[2]);
}

// Drawn as outlines along a path, a run takes its effect's unit in device
// units, never less than one: the shadow reaches two thirds of the unit
// plus one device pixel up and to the left of the face, whatever the
// mapping.
TEST(TextRunMeasure, OutlinesTakeTheEffectsUnitInDeviceUnits)
{
    struct Case
    {
        int labelPerPixel;
        int unit;  // label units
        int depth; // device pixels
    } cases[] = {
        {1, 30, 21}, // 30 pixels
        {2, 30, 11}, // 15 pixels
        {1, 0, 2},   // at least one pixel: one and one more
    };
    for (const Case& c : cases)
    {
        const auto ink = [&](int effect)
        {
            auto run = MeasuredRun("I", 600 * c.labelPerPixel, effect);
            run->m_x = 100 * c.labelPerPixel;
            run->m_y = 700 * c.labelPerPixel;
            CImageDC dc(900, 900, RGB(255, 255, 255));
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(720 * c.labelPerPixel, 720 * c.labelPerPixel);
            dc.SetViewportExt(720, 720);
            run->DrawOutlines(&dc, 0, c.unit);
            dc.Flush();
            return InkBox(dc);
        };
        const CRect face = ink(14610);
        const CRect shadow = ink(14611);
        ASSERT_GT(face.Height(), 300) << c.unit;
        EXPECT_NEAR(face.left - shadow.left, c.depth, 1) << c.labelPerPixel << "/" << c.unit;
        EXPECT_NEAR(face.top - shadow.top, c.depth, 1) << c.labelPerPixel << "/" << c.unit;
    }
}

TEST(TextRunMeasure, InsertedTextPairsTheCodePagesDoubleByteCharacters)
{
    // "Japan" in code page 932: two characters of two bytes each.
    const char* japan = "\x93\xFA\x96\x7B";
    const auto codes = [&](const FontRecord& font)
    {
        CTlString run(font);
        run.InsertText(0, japan);
        std::vector<WORD> out;
        for (INT_PTR i = 0; i < run.GetSize(); ++i)
            out.push_back(run.GetAt(i));
        return out;
    };
    const FontRecord arial = testfonts::Named("Arial");
    const FontRecord gothic = testfonts::Named("MS Gothic", 400, 0, 128);
    // Windows-1252 writes single bytes; a Shift-JIS run still reads its
    // own characters, so that Japanese dates stay legible.
    EXPECT_EQ(codes(arial), (std::vector<WORD>{0x93, 0xFA, 0x96, 0x7B}));
    EXPECT_EQ(codes(gothic), (std::vector<WORD>{0x93FA, 0x967B}));
    {
        const JapaneseCodePage japanese;
        EXPECT_EQ(codes(arial), (std::vector<WORD>{0x93FA, 0x967B}));
        EXPECT_EQ(codes(gothic), (std::vector<WORD>{0x93FA, 0x967B}));
        // A lead byte without its trail byte stays a byte of its own.
        CTlString cut(arial);
        cut.InsertText(0, "A\x93");
        EXPECT_EQ(cut.GetSize(), 2);
        EXPECT_EQ(cut.GetAt(1), 0x93);
    }
}

// A run written downwards with a multi-byte face reaches along its column
// as far as its glyphs' ink: "日本" starts below the top of its first cell
// and ends above the bottom of its last one.
TEST(TextRunMeasure, ADownwardRunReachesAsFarAsItsInkAlongTheColumn)
{
    FontRecord gothic = testfonts::Named("MS Gothic", 400, 0, 128);
    gothic.SetSize(400);
    CTlString run(gothic);
    run.m_bVertical = 1;
    run.Add(0x93FA);
    run.Add(0x967B);
    run.Measure();
    ASSERT_GT(run.m_nAdvance, 0);
    EXPECT_GT(run.m_nLeftOverhang, 0);
    EXPECT_LT(run.m_nRightOverhang, 0);
    EXPECT_LT(run.m_nLeftOverhang - run.m_nRightOverhang, run.m_nAdvance / 2);
}
