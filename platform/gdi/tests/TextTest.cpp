/*
 * Tests font resolution, text metrics and text drawing on image contexts, and the line layout
 * behind DrawText. Font tests check which families a requested face maps to, and metrics in
 * pixels. Drawing tests compare ink bounds with positions worked out from the font's proportions.
 * Layout tests give Layout a fixed measure of ten pixels a character, so their results do not
 * depend on installed fonts. The last two tests draw many cases into one kept context and compare
 * it, pixel by pixel, with a fresh one for each case.
 */
#include "gdi/tests/TestImages.h"

#include "gdi/DrawTextLayout.h"
#include "gdi/Font.h"
#include "gdi/FontFace.h"
#include "gdi/ImageDC.h"

#include <gtest/gtest.h>

using gditest::CountPixels;
using gditest::InkBounds;

namespace
{
using gditest::kWhite;

// The escapement is in tenths of a degree, and a negative height asks for a character height; the
// unique_ptr keeps the font alive while a context has it selected.
std::unique_ptr<CFont> Arial(int height, int escapement = 0, int weight = FW_NORMAL,
                             BYTE underline = 0)
{
    auto font = std::make_unique<CFont>();
    font->CreateFont(height, 0, escapement, 0, weight, 0, underline, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                     0, 0, 0, "Arial");
    return font;
}

// Each character 10 pixels wide, for layouts that do not depend on fonts.
double TenEach(std::string_view s)
{
    // "ab" measures 20.
    return 10.0 * s.size();
}

} // namespace

TEST(Fonts, WindowsFacesResolveToMetricCompatibleOnes)
{
    EXPECT_EQ(CFontFace::FamilyList("Arial", 0), "Arial,Liberation Sans,DejaVu Sans,sans-serif");
    // rfind(..., 0) == 0 checks that the list starts with the requested face and its first
    // fallback.
    EXPECT_EQ(CFontFace::FamilyList("Courier New", FIXED_PITCH | FF_MODERN)
                  .rfind("Courier New,Liberation Mono,", 0),
              0u);
    EXPECT_EQ(
        CFontFace::FamilyList("Times New Roman", 0).rfind("Times New Roman,Liberation Serif,", 0),
        0u);
    // With no face named, FF_ROMAN alone chooses the serif list.
    EXPECT_EQ(CFontFace::FamilyList("", FF_ROMAN).rfind("Liberation Serif", 0), 0u);
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "Arial");
    const auto face = CFontFace::Resolve(lf);
    // Liberation Sans has Arial's vertical metrics: 1854 and 434 of 2048.
    EXPECT_NEAR(face->GetAscent(), 1854.0 / 2048, 0.002);
    EXPECT_NEAR(face->GetDescent(), 434.0 / 2048, 0.002);
}

TEST(Fonts, NegativeHeightIsTheCharacterHeightPositiveTheCell)
{
    CImageDC dc(10, 10);
    TEXTMETRIC tm{};
    auto character = Arial(-100);
    dc.SelectObject(character.get());
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    // At a character height of 100, the ascent is 0.905 * 100 rounded to 91 and the descent 0.212
    // * 100 rounded to 21, so the cell is 112 with 12 of internal leading.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 100);
    EXPECT_EQ(tm.tmAscent, 91);
    EXPECT_EQ(tm.tmDescent, 21);
    EXPECT_EQ(dc.GetTextExtent("Test").cy, tm.tmHeight);

    auto cell = Arial(112);
    dc.SelectObject(cell.get());
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    // A positive 112 asks for the whole cell: the same font as -100, so the internal leading is
    // again about 12.
    EXPECT_EQ(tm.tmHeight, 112);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, 112);
    EXPECT_NEAR(tm.tmInternalLeading, 12, 1);
    EXPECT_GT(tm.tmAveCharWidth, 30);
    EXPECT_LT(tm.tmAveCharWidth, 60);
}

TEST(Fonts, AdvanceWidthsFollowArialsMetrics)
{
    CImageDC dc(10, 10);
    auto font = Arial(-100);
    dc.SelectObject(font.get());
    // Arial's advances of T, e, s, t: 1251 + 1139 + 1024 + 569 of 2048.
    EXPECT_NEAR(dc.GetTextExtent("Test").cx, 194.5, 2.0);
    EXPECT_EQ(dc.GetTextExtent("").cx, 0);
    // Bold is wider.
    auto bold = Arial(-100, 0, FW_BOLD);
    dc.SelectObject(bold.get());
    EXPECT_GT(dc.GetTextExtent("Test").cx, 200);
}

TEST(Fonts, SizesFollowTheMapping)
{
    CImageDC dc(10, 10, kWhite, 96);
    // MM_LOMETRIC units are 0.1 mm, so 254 units make 25.4 mm, one inch; the check is in logical
    // units, with a tolerance of 3.
    dc.SetMapMode(MM_LOMETRIC);
    // A character height of 254 units, one inch: 96 pixels on this device.
    auto font = Arial(-254);
    dc.SelectObject(font.get());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 254, 3);
    CFont points;
    // CreatePointFont takes tenths of a point: 720 is 72 points, one inch, which is 254 units in
    // this mapping.
    ASSERT_TRUE(points.CreatePointFont(720, "Arial", &dc));
    LOGFONT lf{};
    points.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -254); // 72 points is one inch
}

TEST(Text, AlignmentPlacesTheReferencePoint)
{
    struct Case
    {
        UINT align;
        int left, right, top, bottom; // expected ink bounds; -1: not checked
        int tolerance;
    } cases[] = {
        // Capital H stands on the baseline and reaches the cap height (0.716
        // em) below the ascent (0.905 em), at a font of 40 pixels.
        {TA_LEFT | TA_TOP, 103, -1, 108, 137, 2},
        {TA_LEFT | TA_BASELINE, 103, -1, 71, 100, 2},
        {TA_LEFT | TA_BOTTOM, 103, -1, 63, 92, 2},
        {TA_RIGHT | TA_BASELINE, -1, 97, -1, 100, 2},
    };
    for (const Case& c : cases)
    {
        CImageDC dc(300, 200);
        auto font = Arial(-40);
        dc.SelectObject(font.get());
        dc.SetTextAlign(c.align);
        dc.TextOut(100, 100, "HHH");
        const CRect ink = InkBounds(dc, kWhite);
        // -1 leaves a side unchecked.
        if (c.left >= 0)
        {
            EXPECT_NEAR(ink.left, c.left, c.tolerance) << c.align;
        }
        if (c.right >= 0)
        {
            EXPECT_NEAR(ink.right, c.right, c.tolerance) << c.align;
        }
        if (c.top >= 0)
        {
            EXPECT_NEAR(ink.top, c.top, c.tolerance) << c.align;
        }
        if (c.bottom >= 0)
        {
            EXPECT_NEAR(ink.bottom, c.bottom, c.tolerance) << c.align;
        }
    }
    CImageDC centred(300, 200);
    auto font = Arial(-40);
    centred.SelectObject(font.get());
    centred.SetTextAlign(TA_CENTER | TA_BASELINE);
    centred.TextOut(150, 100, "HHH");
    const CRect ink = InkBounds(centred, kWhite);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 150, 1.5);
}

TEST(Text, UpdateCpMovesAlongTheText)
{
    CImageDC dc(300, 100);
    auto font = Arial(-20);
    dc.SelectObject(font.get());
    // With TA_UPDATECP, TextOut ignores its own coordinates: it draws at the current position and
    // moves it along by the text's width.
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveTo(10, 10);
    const int width = dc.GetTextExtent("abc").cx;
    dc.TextOut(0, 0, "abc");
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10 + width, 10));
}

TEST(Text, EscapementTurnsTextCounterClockwise)
{
    CImageDC dc(200, 300);
    auto turned = Arial(-30, 900);
    dc.SelectObject(turned.get());
    // An escapement of 900 turns the text 90 degrees, so it reads upward from (50, 250).
    dc.TextOut(50, 250, "Rotated text");
    const CRect ink = InkBounds(dc, kWhite);
    // Reading upward from the reference point, the glyph tops to the left:
    // a top-aligned line lies right of x and above y.
    EXPECT_GT(ink.Height(), 3 * ink.Width());
    EXPECT_GE(ink.left, 50);
    // The cell of a 30-pixel font is about 0.905 * 30 + 0.212 * 30 ≈ 34 pixels, which bounds the
    // turned line's width.
    EXPECT_LE(ink.right, 50 + 34);
    EXPECT_LE(ink.bottom, 250);
    const int width = dc.GetTextExtent("Rotated text").cx;
    // Once turned, the ink's height is the text's width, within a few pixels.
    EXPECT_NEAR(ink.Height(), width, 4);
}

TEST(Text, OpaqueBackgroundFillsTheTextCell)
{
    CImageDC dc(200, 60);
    auto font = Arial(-20);
    dc.SelectObject(font.get());
    dc.SetBkColor(RGB(255, 0, 0));
    dc.SetBkMode(OPAQUE);
    dc.TextOut(10, 10, "Cell");
    const CSize size = dc.GetTextExtent("Cell");
    const CRect ink = InkBounds(dc, kWhite);
    // In opaque mode the red box is exactly the text cell: the text's width by the cell height,
    // from the reference point.
    EXPECT_EQ(ink, CRect(10, 10, 10 + size.cx, 10 + size.cy));
    CImageDC clear(200, 60);
    clear.SelectObject(font.get());
    clear.SetBkMode(TRANSPARENT);
    clear.SetBkColor(RGB(255, 0, 0));
    clear.TextOut(10, 10, "Cell");
    // In transparent mode the background colour is never painted.
    EXPECT_EQ(CountPixels(clear, RGB(255, 0, 0)), 0);
}

TEST(Text, UnderlineDrawsBelowTheBaseline)
{
    CImageDC plain(200, 60), underlined(200, 60);
    auto a = Arial(-30);
    auto b = Arial(-30, 0, FW_NORMAL, 1);
    plain.SelectObject(a.get());
    underlined.SelectObject(b.get());
    plain.SetTextAlign(TA_BASELINE);
    underlined.SetTextAlign(TA_BASELINE);
    plain.TextOut(10, 40, "mmm");
    underlined.TextOut(10, 40, "mmm");
    // "mmm" has no descender, so on a baseline at 40 the plain ink's exclusive bottom is exactly
    // 40; only the underline reaches lower.
    EXPECT_EQ(InkBounds(plain, kWhite).bottom, 40);
    EXPECT_GT(InkBounds(underlined, kWhite).bottom, 40);
}

TEST(DrawText, CalcRectMeasuresWithoutDrawing)
{
    CImageDC dc(300, 200);
    auto font = Arial(-16);
    dc.SelectObject(font.get());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    CRect rect(10, 10, 10, 10);
    // DT_CALCRECT grows the empty rectangle to the text's extent and answers the height without
    // painting, as the zero count below shows.
    const int height = dc.DrawText("Calibration", rect, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(height, tm.tmHeight);
    EXPECT_EQ(rect, CRect(10, 10, 10 + dc.GetTextExtent("Calibration").cx, 10 + tm.tmHeight));
    EXPECT_EQ(gditest::CountOther(dc, kWhite), 0);

    CRect wrapped(0, 0, 90, 0);
    const int lines =
        dc.DrawText("one two three four five six", wrapped, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(lines % tm.tmHeight, 0);
    EXPECT_GE(lines / tm.tmHeight, 3);
    EXPECT_LE(wrapped.Width(), 90);
    EXPECT_EQ(wrapped.bottom, lines);
}

TEST(DrawText, CentresInItsRectangle)
{
    CImageDC dc(200, 100);
    auto font = Arial(-20);
    dc.SelectObject(font.get());
    CRect box(20, 10, 180, 90);
    // The box centre is (100, 50): halfway between 20 and 180, and between 10 and 90.
    dc.DrawText("HHHH", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const CRect ink = InkBounds(dc, kWhite);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 1.5);
    // Capitals sit above the middle of the cell by half the descent.
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50, 4);
    // The rectangle clips.
    CImageDC clipped(200, 100);
    clipped.SelectObject(font.get());
    CRect narrow(0, 0, 15, 100);
    // With no DT_NOCLIP, the 15-pixel box cuts the glyphs off at its right edge.
    clipped.DrawText("HHHH", narrow, DT_LEFT | DT_TOP);
    EXPECT_LE(InkBounds(clipped, kWhite).right, 15);
}

TEST(DrawText, PrefixUnderlinesTheNextCharacter)
{
    CImageDC prefixed(200, 60), literal(200, 60);
    auto font = Arial(-24);
    prefixed.SelectObject(font.get());
    literal.SelectObject(font.get());
    CRect box(0, 0, 200, 60);
    // Prefix processing drops the '&' and underlines the F; with DT_NOPREFIX the '&' is drawn,
    // which makes the ink wider.
    prefixed.DrawText("&File", box, DT_SINGLELINE);
    literal.DrawText("&File", box, DT_SINGLELINE | DT_NOPREFIX);
    // The '&' shows only without prefix processing; the F gets a line under
    // it, below the baseline.
    EXPECT_LT(InkBounds(prefixed, kWhite).Width(), InkBounds(literal, kWhite).Width());
    TEXTMETRIC tm{};
    prefixed.GetTextMetrics(&tm);
    // With the box at the top, the baseline falls at tmAscent, so ink below it belongs to the
    // underline.
    EXPECT_GT(InkBounds(prefixed, kWhite).bottom, tm.tmAscent + 1);
}

TEST(DrawTextLayout, WrapsAtSpacesAndKeepsLongWordsWhole)
{
    // At 55 pixels, "aa bb" (50) fits but adding " cc" (80) does not. "cc extraordinary" is too
    // wide too, so "cc" stands alone. "extraordinary" (130) is wider than any line and is kept
    // whole on its own line.
    const auto lines =
        CDrawTextLayout::Layout("aa bb cc extraordinary dd", DT_WORDBREAK, 55, TenEach);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "aa bb");
    EXPECT_EQ(lines[1].text, "cc");
    EXPECT_EQ(lines[2].text, "extraordinary"); // wider than the line, whole
    EXPECT_EQ(lines[3].text, "dd");
    EXPECT_EQ(lines[2].width, 130);
}

TEST(DrawTextLayout, LineBreaksAndSingleLine)
{
    // "\r\n" counts as one break, while a lone "\n" or "\r" is one each, giving four lines rather
    // than five.
    auto lines = CDrawTextLayout::Layout("one\r\ntwo\nthree\rfour", 0, 1000, TenEach);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].text, "four");
    // DT_SINGLELINE ignores the break.
    lines = CDrawTextLayout::Layout("one\ntwo", DT_SINGLELINE, 1000, TenEach);
    ASSERT_EQ(lines.size(), 1u);
    // The empty text between two breaks stays a line of its own.
    lines = CDrawTextLayout::Layout("a\n\nb", DT_WORDBREAK, 1000, TenEach);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "");
}

TEST(DrawTextLayout, EllipsisCutsWhatDoesNotFit)
{
    // Sixty pixels hold six characters: three letters and "..." for the ten-letter word. "Fits"
    // (40) is kept whole, and "Long" (40) in 20 pixels becomes "..." even though that takes 30.
    auto lines =
        CDrawTextLayout::Layout("Inspection", DT_SINGLELINE | DT_END_ELLIPSIS, 60, TenEach);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Ins...");
    lines = CDrawTextLayout::Layout("Fits", DT_SINGLELINE | DT_END_ELLIPSIS, 60, TenEach);
    EXPECT_EQ(lines[0].text, "Fits");
    lines = CDrawTextLayout::Layout("Long", DT_SINGLELINE | DT_END_ELLIPSIS, 20, TenEach);
    EXPECT_EQ(lines[0].text, "...");
}

TEST(DrawTextLayout, PrefixCharacters)
{
    // Starting at -2 shows that StripPrefix overwrites the index.
    int underline = -2;
    // "&&" gives a plain "&", and "&S" marks index 0 of the stripped text; a trailing "&" is
    // dropped and marks nothing, so the index is -1.
    EXPECT_EQ(CDrawTextLayout::StripPrefix("&Save && Exit", underline), "Save & Exit");
    EXPECT_EQ(underline, 0);
    EXPECT_EQ(CDrawTextLayout::StripPrefix("Print&", underline), "Print");
    EXPECT_EQ(underline, -1);
    const auto lines = CDrawTextLayout::Layout("a &bc", DT_SINGLELINE, 100, TenEach);
    // "a &bc" becomes "a bc" with the b, at index 2, underlined; DT_HIDEPREFIX strips the "&" but
    // underlines nothing.
    EXPECT_EQ(lines[0].text, "a bc");
    EXPECT_EQ(lines[0].underline, 2);
    const auto hidden =
        CDrawTextLayout::Layout("a &bc", DT_SINGLELINE | DT_HIDEPREFIX, 100, TenEach);
    EXPECT_EQ(hidden[0].underline, -1);
}

namespace
{
// Every pixel of both images alike.
bool SamePixels(CImageDC& a, CImageDC& b)
{
    // Compares over a's size.
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetDevicePixel(x, y) != b.GetDevicePixel(x, y))
                return false;
    return true;
}
} // namespace

// A context keeps each line it laid out; the same text in another size,
// weight or underline, or with a prefix character, must not come back from
// it as it was drawn before.
TEST(Text, LinesDrawnAgainInAnotherFontAreLaidOutForIt)
{
    struct Case
    {
        int height;
        int weight;
        BYTE underline;
        const char* text;
        UINT format;
    };
    // Each case differs from the first in one property: size, weight, underline or prefix
    // handling. The last repeats the first, so the kept context must draw it again as it did at
    // the start.
    const Case cases[] = {{-20, FW_NORMAL, 0, "12&3", DT_SINGLELINE},
                          {-28, FW_NORMAL, 0, "12&3", DT_SINGLELINE},
                          {-20, FW_BOLD, 0, "12&3", DT_SINGLELINE},
                          {-20, FW_NORMAL, 1, "12&3", DT_SINGLELINE},
                          {-20, FW_NORMAL, 0, "12&3", DT_SINGLELINE | DT_NOPREFIX},
                          {-20, FW_NORMAL, 0, "12&3", DT_SINGLELINE}};
    CImageDC shared(160, 50);
    for (const Case& c : cases)
    {
        auto font = Arial(c.height, 0, c.weight, c.underline);
        CImageDC fresh(160, 50);
        for (CImageDC* dc : {&shared, &fresh})
        {
            // Clearing both contexts first leaves only the current case's drawing to compare.
            dc->FillSolidRect(0, 0, 160, 50, kWhite);
            dc->SelectObject(font.get());
            CRect rect(5, 5, 155, 45);
            dc->DrawText(c.text, &rect, c.format);
        }
        EXPECT_TRUE(SamePixels(shared, fresh)) << c.height << " " << c.weight << " " << c.format;
    }
}

TEST(Text, MeasuresKeptWithALineMatchAFreshContext)
{
    // Centred on an opaque background, where the text's width places both
    // the glyphs and the box; the same text comes back in another size and
    // stretched, where a kept width must not be taken for it.
    struct Case
    {
        int height;
        int width;
        const char* text;
    };
    // A width of 14 stretches the characters, and the fifth case repeats the first after a larger
    // and a stretched drawing of the same text.
    const Case cases[] = {{-20, 0, "Thread #7"},  {-20, 0, "90\xB0"},    {-28, 0, "Thread #7"},
                          {-20, 14, "Thread #7"}, {-20, 0, "Thread #7"}, {-20, 14, "90\xB0"}};
    CImageDC shared(200, 50);
    for (const Case& c : cases)
    {
        CFont font;
        font.CreateFont(c.height, c.width, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0,
                        0, 0, "Arial");
        CImageDC fresh(200, 50);
        for (CImageDC* dc : {&shared, &fresh})
        {
            dc->FillSolidRect(0, 0, 200, 50, kWhite);
            dc->SelectObject(&font);
            dc->SetBkMode(OPAQUE);
            dc->SetBkColor(RGB(200, 220, 0));
            // With TA_CENTER, the text's width places both the glyphs and the opaque box, so any
            // width that does not belong to the current font would shift pixels.
            dc->SetTextAlign(TA_CENTER | TA_TOP);
            dc->TextOut(100, 10, c.text);
        }
        EXPECT_TRUE(SamePixels(shared, fresh)) << c.height << " " << c.width << " " << c.text;
    }
}
