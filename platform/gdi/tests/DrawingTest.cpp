/*
 * Pins down how CImageDC draws lines, shapes, brushes, clips, saved states and monochrome targets.
 * Each test draws on small pictures, mostly on the default white ground, and then counts or probes
 * pixels with the gditest helpers. Most tests walk a table of cases and make a fresh picture for
 * each one, so nothing carries over between cases. The ellipse tests draw the same scene twice,
 * first with ellipsestamp switched off and then on, and require identical pixels along with a
 * rising StampedCount. FillRects is compared byte for byte against one FillRect per box.
 */
#include "gdi/tests/TestImages.h"

#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/EllipseStamp.h"
#include "gdi/Font.h"
#include "gdi/ImageDC.h"
#include "gdi/Pen.h"
#include "gdi/Rgn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using gditest::CountOther;
using gditest::CountPixels;
using gditest::InkBounds;

namespace
{
using gditest::kBlack;
using gditest::kBlue;
using gditest::kGreen;
using gditest::kRed;
using gditest::kWhite;

} // namespace

// The expected count is the longer of the x and y distances: from (30,2) to (5,12) that is 25. A
// zero-length line draws nothing, yet the current position still ends at the end point.
TEST(Lines, OnePixelLinesLeaveOutTheirEndPoint)
{
    struct Case
    {
        POINT from, to;
        int pixels;
        POINT firstDrawn, notDrawn;
    } cases[] = {
        {{10, 10}, {20, 10}, 10, {10, 10}, {20, 10}}, {{10, 15}, {10, 5}, 10, {10, 15}, {10, 5}},
        {{0, 0}, {10, 10}, 10, {0, 0}, {10, 10}},     {{30, 2}, {5, 12}, 25, {30, 2}, {5, 12}},
        {{7, 7}, {7, 7}, 0, {0, 0}, {7, 7}},          {{3, 3}, {4, 3}, 1, {3, 3}, {4, 3}},
    };
    for (const Case& c : cases)
    {
        CImageDC dc(40, 20);
        dc.MoveTo(c.from.x, c.from.y);
        dc.LineTo(c.to.x, c.to.y);
        EXPECT_EQ(CountPixels(dc, kBlack), c.pixels) << c.to.x << "," << c.to.y;
        // With zero pixels drawn there is no first pixel, so that probe is skipped.
        if (c.pixels > 0)
        {
            EXPECT_EQ(dc.GetDevicePixel(c.firstDrawn.x, c.firstDrawn.y), kBlack);
        }
        EXPECT_EQ(dc.GetDevicePixel(c.notDrawn.x, c.notDrawn.y), kWhite);
        EXPECT_EQ(dc.GetCurrentPosition(), CPoint(c.to));
    }
}

TEST(Lines, PolylineDrawsItsCornersButNotItsLastPoint)
{
    CImageDC dc(30, 30);
    const POINT points[] = {{5, 5}, {20, 5}, {20, 20}};
    ASSERT_TRUE(dc.Polyline(points, 3));
    EXPECT_EQ(dc.GetDevicePixel(20, 5), kBlack);
    EXPECT_EQ(dc.GetDevicePixel(20, 19), kBlack);
    EXPECT_EQ(dc.GetDevicePixel(20, 20), kWhite);
    // Two runs of 15 pixels, columns 5 to 19 and then rows 5 to 19, make 30. The corner (20,5) is
    // the first pixel of the second segment.
    EXPECT_EQ(CountPixels(dc, kBlack), 30);
    // A polyline does not use or move the current position.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(0, 0));
}

TEST(Lines, PenWidthsAndStyles)
{
    // A geometric pen five pixels wide, centred on the line.
    {
        CImageDC dc(80, 40);
        CPen pen(PS_SOLID, 5, kBlack);
        CPen* old = dc.SelectObject(&pen);
        ASSERT_NE(old, nullptr);
        dc.MoveTo(10, 20);
        dc.LineTo(70, 20);
        dc.SelectObject(old);
        int column = 0;
        for (int y = 0; y < 40; ++y)
            column += dc.GetDevicePixel(40, y) == kBlack;
        // Rows 18 to 22 at x=40: five pixels, two on each side of y=20.
        EXPECT_EQ(column, 5);
        EXPECT_EQ(dc.GetDevicePixel(40, 18), kBlack);
        EXPECT_EQ(dc.GetDevicePixel(40, 22), kBlack);
        // Round caps reach past the end points.
        EXPECT_EQ(dc.GetDevicePixel(71, 20), kBlack);
    }
    // Dashes, dots, and the background in their gaps when OPAQUE.
    struct Case
    {
        int style;
        int mode;
        // Bounds on the non-white pixels of a 100-pixel line; the dash and dot lengths get some
        // slack rather than one exact count.
        int minInk, maxInk;
    } cases[] = {
        {PS_SOLID, TRANSPARENT, 100, 100}, {PS_DASH, TRANSPARENT, 70, 80},
        {PS_DOT, TRANSPARENT, 45, 55},     {PS_DASHDOT, TRANSPARENT, 50, 70},
        {PS_NULL, TRANSPARENT, 0, 0},      {PS_DASH, OPAQUE, 100, 100},
    };
    for (const Case& c : cases)
    {
        CImageDC dc(120, 10);
        CPen pen(c.style, 1, kBlack);
        dc.SelectObject(&pen);
        dc.SetBkMode(c.mode);
        dc.SetBkColor(kRed);
        dc.MoveTo(0, 5);
        dc.LineTo(100, 5);
        const int ink = CountOther(dc, kWhite);
        EXPECT_GE(ink, c.minInk) << "style " << c.style;
        EXPECT_LE(ink, c.maxInk) << "style " << c.style;
        // In OPAQUE mode the dash gaps take the red background, so all 100 pixels are non-white,
        // and more than 10 of them are red.
        if (c.mode == OPAQUE)
        {
            EXPECT_GT(CountPixels(dc, kRed), 10);
        }
    }
}

// XOR with white inverts every channel: 10,200,30 becomes 245,55,225 on the first pass, and the
// second pass inverts it back, so no pixel differs from the ground.
TEST(Lines, XorPenDrawnTwiceLeavesNothing)
{
    CImageDC dc(20, 20, RGB(10, 200, 30));
    CPen pen(PS_SOLID, 1, kWhite);
    dc.SelectObject(&pen);
    dc.SetROP2(R2_XORPEN);
    for (int i = 0; i < 2; ++i)
    {
        dc.MoveTo(2, 2);
        dc.LineTo(18, 15);
        if (i == 0)
        {
            EXPECT_EQ(dc.GetDevicePixel(2, 2), RGB(245, 55, 225));
        }
    }
    EXPECT_EQ(CountOther(dc, RGB(10, 200, 30)), 0);
}

TEST(Shapes, FilledShapesFollowTheBinaryRasterOperation)
{
    // A pen and brush of blue over red paper, wide pen so it is stroked as
    // a shape: the result inside the fill and on the outer half of the
    // outline (its inner half lies over the fill).
    constexpr COLORREF kPaper = RGB(255, 0, 0);
    constexpr COLORREF kInk = RGB(0, 0, 255);
    // The operations by their numbers: not-copy, mask-not, mask, not-xor,
    // merge-not and merge pen.
    constexpr int R2_NOTCOPYPEN = 4, R2_MASKNOTPEN = 3, R2_MASKPEN = 9, R2_NOTXORPEN = 10,
                  R2_MERGENOTPEN = 12, R2_MERGEPEN = 15;
    // Per channel, with paper 255,0,0 and ink 0,0,255: mask-not is paper AND NOT ink = 255,0,0 AND
    // 255,255,0 = 255,0,0; merge-not is paper OR NOT ink = 255,255,0; not-xor inverts the XOR
    // result 255,0,255 to 0,255,0.
    const struct
    {
        int rop;
        COLORREF want;
    } cases[] = {
        {R2_COPYPEN, kInk},
        {R2_XORPEN, RGB(255, 0, 255)},
        {R2_NOTXORPEN, RGB(0, 255, 0)},
        {R2_MASKPEN, RGB(0, 0, 0)},
        {R2_MERGEPEN, RGB(255, 0, 255)},
        {R2_NOTCOPYPEN, RGB(255, 255, 0)},
        {R2_MERGENOTPEN, RGB(255, 255, 0)},
        {R2_MASKNOTPEN, RGB(255, 0, 0)},
        {R2_BLACK, RGB(0, 0, 0)},
        {R2_WHITE, kWhite},
        {R2_NOT, RGB(0, 255, 255)},
        {R2_NOP, kPaper},
    };
    for (const auto& c : cases)
    {
        CImageDC dc(40, 40, kPaper);
        CPen pen(PS_SOLID, 4, kInk);
        CBrush brush(kInk);
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        dc.SetROP2(c.rop);
        dc.Rectangle(5, 5, 35, 35);
        EXPECT_EQ(dc.GetDevicePixel(20, 20), c.want) << c.rop;
        // (4,20) lies left of the box edge at x=5, on the pen's outer half.
        EXPECT_EQ(dc.GetDevicePixel(4, 20), c.want) << c.rop;
        EXPECT_EQ(dc.GetDevicePixel(2, 2), kPaper) << c.rop;
        // The operation stays with the shapes: later copies draw as copies.
        dc.SetROP2(R2_COPYPEN);
        dc.FillSolidRect(0, 0, 3, 3, kInk);
        EXPECT_EQ(dc.GetDevicePixel(1, 1), kInk) << c.rop;
    }
}

TEST(Shapes, RectangleCoversItsBoxLessRightAndBottomEdges)
{
    CImageDC dc(40, 40);
    CBrush red(kRed);
    dc.SelectObject(&red);
    ASSERT_TRUE(dc.Rectangle(10, 10, 20, 20));
    EXPECT_EQ(InkBounds(dc, kWhite), CRect(10, 10, 20, 20));
    // The box covers columns and rows 10 to 19, 100 pixels in all: a one-pixel frame of 36 around
    // an 8 by 8 inside of 64.
    EXPECT_EQ(CountPixels(dc, kBlack), 36); // the frame
    EXPECT_EQ(CountPixels(dc, kRed), 64);   // the inside
    EXPECT_EQ(dc.GetDevicePixel(19, 19), kBlack);

    // Corners given the other way round draw the same rectangle.
    CImageDC swapped(40, 40);
    swapped.SelectObject(&red);
    swapped.Rectangle(20, 20, 10, 10);
    EXPECT_EQ(InkBounds(swapped, kWhite), CRect(10, 10, 20, 20));
}

TEST(Shapes, NullPenMakesTheRectangleOnePixelSmaller)
{
    CImageDC dc(40, 40);
    CBrush red(kRed);
    dc.SelectObject(&red);
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(10, 10, 20, 20);
    // Only the fill is drawn, over columns and rows 10 to 18: 9 by 9 is 81 pixels.
    EXPECT_EQ(InkBounds(dc, kWhite), CRect(10, 10, 19, 19));
    EXPECT_EQ(CountPixels(dc, kRed), 81);
}

TEST(Shapes, EllipsesPolygonsAndRoundRectsStayInTheirBoxes)
{
    CImageDC dc(100, 60);
    CBrush blue(kBlue);
    dc.SelectObject(&blue);
    dc.Ellipse(10, 10, 50, 30);
    // The bounds end at 50 and 30 exclusive, as the rectangle's do.
    EXPECT_EQ(InkBounds(dc, kWhite), CRect(10, 10, 50, 30));
    EXPECT_EQ(dc.GetDevicePixel(30, 20), kBlue);
    EXPECT_EQ(dc.GetDevicePixel(11, 11), kWhite); // outside the curve

    CImageDC poly(60, 60);
    poly.SelectObject(&blue);
    const POINT triangle[] = {{10, 10}, {50, 10}, {30, 50}};
    poly.Polygon(triangle, 3);
    EXPECT_EQ(poly.GetDevicePixel(30, 20), kBlue);
    EXPECT_EQ(poly.GetDevicePixel(10, 10), kBlack);
    EXPECT_EQ(poly.GetDevicePixel(50, 10), kBlack); // the outline reaches every vertex
    EXPECT_EQ(poly.GetDevicePixel(12, 40), kWhite);

    CImageDC round(60, 60);
    round.SelectObject(&blue);
    // Corner ellipses of 20 by 20 leave (6,6) outside the rounding, while the straight top edge at
    // y=5 still carries the pen.
    round.RoundRect(5, 5, 55, 45, 20, 20);
    EXPECT_EQ(InkBounds(round, kWhite), CRect(5, 5, 55, 45));
    EXPECT_EQ(round.GetDevicePixel(6, 6), kWhite); // a rounded corner
    EXPECT_EQ(round.GetDevicePixel(30, 5), kBlack);
}

namespace
{

// One pen and brush setup for the stamping comparison; monochrome makes both pictures 1-bit
// targets on a white ground.
struct EllipseCase
{
    const char* name;
    int penStyle; // -1: no pen
    int penWidth;
    bool brush;
    bool monochrome;
};

// Many ellipses of the given sizes at whole-pixel places of both parities,
// on a grey ground, some partly off the picture or cut by the clip.
void DrawEllipses(CImageDC& dc, const EllipseCase& c, bool clipped)
{
    // A style of -1 becomes PS_NULL, so the brush-only case draws fills with no outline.
    CPen pen(c.penStyle < 0 ? PS_NULL : c.penStyle, c.penWidth, RGB(250, 250, 250));
    CBrush brush(RGB(20, 90, 200));
    dc.SelectObject(&pen);
    if (c.brush)
        dc.SelectObject(&brush);
    else
        dc.SelectStockObject(NULL_BRUSH);
    // The clip cuts through some ellipses, so the comparison also covers the ones that fall back
    // to the general drawing.
    if (clipped)
        dc.IntersectClipRect(30, 25, 330, 285);
    // Sizes run from 1 by 1 up and include odd and uneven ones. Three rounds of eight give 24
    // ellipses before the one drawn over the edge.
    const SIZE sizes[] = {{1, 1}, {2, 3}, {5, 5}, {8, 8}, {11, 7}, {24, 24}, {41, 40}, {90, 63}};
    int x = -6;
    int y = 6;
    for (int round = 0; round < 3; ++round)
    {
        for (const SIZE& size : sizes)
        {
            dc.Ellipse(x, y, x + size.cx, y + size.cy);
            // The gap grows by one each round, which moves the later ellipses so they land on
            // different parities of x.
            x += size.cx + 7 + round;
            // Wrapping past 330 starts a new row 67 pixels lower, with x restarting left of the
            // picture's edge.
            if (x > 330)
            {
                x = -3 + round;
                y += 67;
            }
        }
    }
    dc.Ellipse(300, 220, 357, 315); // over the edge of the picture
    // Stock objects are selected before returning, so the picture no longer holds the local pen
    // and brush that go out of scope here.
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
}

// Copies the picture row by row using the cairo stride, keeping only the low 24 bits of each
// 32-bit pixel so the unused top byte does not count.
std::vector<std::uint32_t> Pixels(CImageDC& dc)
{
    cairo_surface_t* surface = dc.GetSurface();
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < dc.GetHeight(); ++y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < dc.GetWidth(); ++x)
            pixels.push_back(row[x] & 0xFFFFFFu);
    }
    return pixels;
}

} // namespace

TEST(Shapes, StampedEllipsesMatchTheCurvesPixelForPixel)
{
    const EllipseCase cases[] = {
        {"cosmetic pen and brush", PS_SOLID, 1, true, false},
        {"pen only", PS_SOLID, 1, false, false},
        {"brush only", -1, 0, true, false},
        {"wide pen", PS_SOLID, 3, true, false},
        {"inside frame", PS_INSIDEFRAME, 4, true, false},
        {"monochrome", PS_SOLID, 1, true, true},
    };
    for (const EllipseCase& c : cases)
    {
        for (bool clipped : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (clipped ? ", clipped" : ""));
            const COLORREF ground = c.monochrome ? kWhite : RGB(128, 128, 128);
            // SetEnabled is global state, so it is set explicitly before each of the two pictures:
            // off for the reference curves, on for the stamped ones.
            ellipsestamp::SetEnabled(false);
            CImageDC curves(340, 300, ground, 96, c.monochrome);
            DrawEllipses(curves, c, clipped);
            ellipsestamp::SetEnabled(true);
            // StampedCount is cumulative; the difference from this reading counts the stamps of
            // this picture alone.
            const unsigned long long before = ellipsestamp::StampedCount();
            CImageDC stamped(340, 300, ground, 96, c.monochrome);
            DrawEllipses(stamped, c, clipped);
            // Most are stamped; those on the edges and cut by the clip are
            // drawn the general way.
            EXPECT_GT(ellipsestamp::StampedCount() - before, clipped ? 7u : 15u);
            const std::vector<std::uint32_t> expected = Pixels(curves);
            const std::vector<std::uint32_t> actual = Pixels(stamped);
            ASSERT_EQ(actual.size(), expected.size());
            int differing = 0;
            for (std::size_t i = 0; i < expected.size(); ++i)
            {
                // Only the first five differences are reported, but differing keeps counting all
                // of them. i % 340 and i / 340 turn the flat index back into x and y.
                if (actual[i] != expected[i] && differing++ < 5)
                    ADD_FAILURE() << "pixel " << i % 340 << "," << i / 340 << ": " << std::hex
                                  << actual[i] << " instead of " << expected[i];
            }
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST(Shapes, EllipsesAreStampedOnlyForPlainCopies)
{
    // A raster operation other than a copy combines with what is there, so
    // the general way draws it.
    const auto draw = [](CImageDC& dc)
    {
        CBrush brush(RGB(200, 100, 50));
        dc.SelectObject(&brush);
        dc.SetROP2(R2_XORPEN);
        dc.Ellipse(10, 10, 40, 40);
        dc.Ellipse(14, 12, 45, 41);
        dc.SelectStockObject(WHITE_BRUSH);
    };
    ellipsestamp::SetEnabled(false);
    CImageDC curves(60, 60, RGB(30, 60, 90));
    draw(curves);
    ellipsestamp::SetEnabled(true);
    const unsigned long long before = ellipsestamp::StampedCount();
    CImageDC stamped(60, 60, RGB(30, 60, 90));
    draw(stamped);
    // An unchanged count shows that neither XOR ellipse took the stamped route, and equal pixels
    // show that switching stamping on changed nothing.
    EXPECT_EQ(ellipsestamp::StampedCount(), before);
    EXPECT_EQ(Pixels(stamped), Pixels(curves));
}

TEST(Shapes, PolygonFillModes)
{
    // A five-pointed star: its centre is inside with WINDING only.
    const POINT star[] = {{50, 5}, {79, 95}, {2, 40}, {98, 40}, {21, 95}};
    CBrush red(kRed);
    for (int mode : {ALTERNATE, WINDING})
    {
        CImageDC dc(100, 100);
        dc.SelectObject(&red);
        dc.SelectStockObject(NULL_PEN);
        dc.SetPolyFillMode(mode);
        dc.Polygon(star, 5);
        // Taken in this order the points trace a pentagram. Its central pentagon, holding (50,55),
        // is wound twice, so ALTERNATE leaves it empty, while (50,20) in the top point is wound
        // once and filled in both modes.
        EXPECT_EQ(dc.GetDevicePixel(50, 55), mode == WINDING ? kRed : kWhite);
        EXPECT_EQ(dc.GetDevicePixel(50, 20), kRed);
    }
}

TEST(Shapes, MappingModeShapesLandWhereTheUnitsSay)
{
    CImageDC dc(200, 200, kWhite, 96);
    // MM_LOMETRIC counts tenths of a millimetre, so 254 units make one inch, 96 pixels at 96 dpi.
    // The viewport origin at y=200 puts logical y=0 on the bottom edge.
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(0, 200);
    CBrush red(kRed);
    dc.SelectObject(&red);
    dc.SelectStockObject(NULL_PEN);
    // One inch square standing on the bottom edge (the y axis points up).
    dc.Rectangle(0, 254, 254, 0);
    // The inch spans x 0 to 96 and y 200 - 96 = 104 to 200. Without a pen the last column and row
    // are left off, giving pixels 0 to 94 and 104 to 198.
    EXPECT_EQ(InkBounds(dc, kWhite), CRect(0, 104, 95, 199));
}

TEST(Brushes, HatchesPaintTheirGapsOnlyWhenOpaque)
{
    for (int mode : {TRANSPARENT, OPAQUE})
    {
        CImageDC dc(32, 32, kGreen);
        CBrush hatch(HS_CROSS, kBlue);
        dc.SetBkMode(mode);
        dc.SetBkColor(kRed);
        CRect box(0, 0, 32, 32);
        dc.FillRect(box, &hatch);
        // Lines every 8 pixels both ways: 15 of every 64 pixels.
        EXPECT_EQ(CountPixels(dc, kBlue), 16 * 15);
        // The 49 gap pixels of each tile take the red background only when OPAQUE; otherwise the
        // green ground shows through.
        EXPECT_EQ(CountPixels(dc, kRed), mode == OPAQUE ? 16 * 49 : 0);
        EXPECT_EQ(CountPixels(dc, kGreen), mode == OPAQUE ? 0 : 16 * 49);
    }
}

TEST(Brushes, MonochromePatternUsesTextAndBackgroundColours)
{
    // The grey shading of the printed forms' caption bands.
    const WORD rows[8] = {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD};
    CBitmap pattern;
    // A monochrome bitmap takes one WORD per row because CreateBitmap expects word-aligned rows.
    ASSERT_TRUE(pattern.CreateBitmap(8, 8, 1, 1, rows));
    CBrush shade;
    ASSERT_TRUE(shade.CreatePatternBrush(&pattern));
    CImageDC dc(16, 16);
    dc.SetTextColor(kBlue);
    dc.SetBkColor(kWhite);
    CRect box(0, 0, 16, 16);
    dc.FillRect(box, &shade);
    // Each row has two 0 bits: a quarter of the pixels take the text colour.
    EXPECT_EQ(CountPixels(dc, kBlue), 64);
    EXPECT_EQ(dc.GetDevicePixel(0, 0), kBlue); // 0x77: 0111 0111
    EXPECT_EQ(dc.GetDevicePixel(1, 0), kWhite);
    EXPECT_EQ(dc.GetDevicePixel(4, 0), kBlue);
    EXPECT_EQ(dc.GetDevicePixel(2, 1), kBlue); // 0xDD: 1101 1101
    EXPECT_EQ(dc.GetDevicePixel(8, 8), kBlue); // the tile repeats
    // The pattern is fixed to the brush origin, not to the rectangle.
    CImageDC shifted(16, 16);
    shifted.SetTextColor(kBlue);
    // With the origin at x=1, pattern column 0 falls on pixel 1, and pixel 0 shows column 7, which
    // is a 1 bit and so takes the background colour.
    shifted.SetBrushOrg(1, 0);
    shifted.FillRect(box, &shade);
    EXPECT_EQ(shifted.GetDevicePixel(1, 0), kBlue);
    EXPECT_EQ(shifted.GetDevicePixel(0, 0), kWhite);
}

TEST(Brushes, FillRectsPaintAsOneFillRectForEachRectangle)
{
    // Bars of a barcode: runs side by side, touching rows, an empty box, a
    // box past the picture's edge.
    const std::vector<RECT> boxes = {{3, 4, 9, 40},   {12, 4, 13, 40},  {15, 4, 30, 40},
                                     {3, 40, 30, 47}, {33, 10, 33, 30}, {31, 1, 60, 2}};
    // The boxes include an empty one at x=33 and one reaching x=60, past the 48-pixel picture, so
    // FillRects has to handle both cases exactly as FillRect does.
    struct Case
    {
        const char* name;
        bool mapped;
        int hatch; // -1 for a solid brush
        COLORREF colour;
        int clip; // 0 none, 1 a rectangle, 2 a rectangle with a hole
    } cases[] = {{"pixels", false, -1, kRed, 0},
                 {"720 to 300", true, -1, RGB(12, 200, 77), 0},
                 {"palette flag", false, -1, 0x02000000 | RGB(1, 2, 3), 0},
                 {"hatched", true, HS_FDIAGONAL, kBlue, 0},
                 {"clipped", false, -1, kRed, 1},
                 {"clipped with a hole", false, -1, kGreen, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both pictures share the dpi, mapping and clip, so any difference can come only from
        // FillRects against repeated FillRect.
        CImageDC each(48, 48, kWhite, 300);
        CImageDC all(48, 48, kWhite, 300);
        for (CImageDC* dc : {&each, &all})
        {
            if (c.mapped)
            {
                dc->SetMapMode(MM_ANISOTROPIC);
                // Window 720 to viewport 300 scales every box by 300/720, so most edges fall on
                // fractional pixels and must round the same way in both pictures.
                dc->SetWindowExt(720, 720);
                dc->SetViewportExt(300, 300);
            }
            if (c.clip >= 1)
                dc->IntersectClipRect(5, 0, 20, 44);
            if (c.clip == 2)
                dc->ExcludeClipRect(7, 10, 14, 20);
        }
        CBrush brush;
        if (c.hatch >= 0)
            brush.CreateHatchBrush(c.hatch, c.colour);
        else
            brush.CreateSolidBrush(c.colour);
        for (const RECT& box : boxes)
            each.FillRect(&box, &brush);
        all.FillRects(boxes.data(), static_cast<int>(boxes.size()), &brush);
        // Every byte of the pixels, the unused one too.
        cairo_surface_t* a = each.GetSurface();
        cairo_surface_t* b = all.GetSurface();
        const int stride = cairo_image_surface_get_stride(a);
        ASSERT_EQ(stride, cairo_image_surface_get_stride(b));
        int differing = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                differing +=
                    reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) +
                                                           y * stride)[x] !=
                    reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) +
                                                           y * stride)[x];
        EXPECT_EQ(differing, 0);
        // At least one pixel must be non-white, so two blank pictures cannot pass the comparison.
        EXPECT_GT(CountOther(all, kWhite), 0);
    }
}

TEST(Brushes, FillSolidRectSetsTheBackgroundColour)
{
    CImageDC dc(20, 20);
    // FillSolidRect takes x, y, width and height: 5 by 4 from (2,3) ends at (7,7).
    dc.FillSolidRect(2, 3, 5, 4, kRed);
    EXPECT_EQ(InkBounds(dc, kWhite), CRect(2, 3, 7, 7));
    EXPECT_EQ(dc.GetBkColor(), kRed);
    CBrush blue(kBlue);
    CRect frame(10, 10, 18, 16);
    dc.FrameRect(frame, &blue);
    // An 8 by 6 frame: top and bottom rows of 8 pixels, plus side columns over the 4 rows in
    // between.
    EXPECT_EQ(CountPixels(dc, kBlue), 2 * 8 + 2 * 4);
    dc.Draw3dRect(0, 0, 20, 20, kGreen, kBlack);
    EXPECT_EQ(dc.GetDevicePixel(0, 0), kGreen);
    EXPECT_EQ(dc.GetDevicePixel(19, 19), kBlack);
    // The top-right corner takes the bottom-right colour.
    EXPECT_EQ(dc.GetDevicePixel(19, 0), kBlack);
}

TEST(Clipping, RectanglesAndRegionsLimitDrawing)
{
    CImageDC dc(50, 50);
    CBrush red(kRed);
    CRect all(0, 0, 50, 50);
    // The first clip is a single 20 by 20 rectangle. Cutting a 5 by 5 hole out of it makes the
    // region complex, while the clip box stays the outer bounds.
    EXPECT_EQ(dc.IntersectClipRect(10, 10, 30, 30), SIMPLEREGION);
    EXPECT_EQ(dc.ExcludeClipRect(15, 15, 20, 20), COMPLEXREGION);
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(10, 10, 30, 30));
    dc.FillRect(all, &red);
    // The 400 pixels of the clip less the 25 of the hole.
    EXPECT_EQ(CountPixels(dc, kRed), 400 - 25);
    EXPECT_FALSE(dc.PtVisible(16, 16));
    EXPECT_TRUE(dc.PtVisible(11, 11));
    // Lines obey the clip too.
    dc.MoveTo(0, 40);
    dc.LineTo(50, 40);
    // y=40 lies below the clip's bottom at 30, so the line leaves no ink.
    EXPECT_EQ(CountPixels(dc, kBlack), 0);

    // A null region removes the clip, and the clip box becomes the whole picture again.
    dc.SelectClipRgn(nullptr);
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 50, 50));

    CImageDC round(50, 50);
    CRgn ellipse;
    ASSERT_TRUE(ellipse.CreateEllipticRgn(0, 0, 50, 50));
    round.SelectClipRgn(&ellipse);
    round.FillRect(all, &red);
    EXPECT_EQ(round.GetDevicePixel(25, 25), kRed);
    EXPECT_EQ(round.GetDevicePixel(1, 1), kWhite);
    const int filled = CountPixels(round, kRed);
    // Pixels along the curve may fall either way, hence a tolerance of 60 around the area.
    EXPECT_NEAR(filled, 1963, 60); // pi x 25 x 25
}

TEST(Clipping, RegionsCombineAndAnswerQuestions)
{
    CRgn a, b, c;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    c.CreateRectRgn(0, 0, 1, 1);
    // The overlap of a and b is their shared 5 by 5 corner, from (5,5) to (10,10).
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    CRect box;
    c.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(c.PtInRegion(14, 14));
    // (14,14) lies only in b, and (14,2) lies in neither.
    EXPECT_FALSE(c.PtInRegion(14, 2));
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_DIFF), COMPLEXREGION);
    // RGN_DIFF keeps the part of a outside b, and (7,7) is in both.
    EXPECT_FALSE(c.PtInRegion(7, 7));
    // A region may combine with itself.
    EXPECT_EQ(a.CombineRgn(&a, &a, RGN_XOR), NULLREGION);
    CRect probe(6, 6, 8, 8);
    EXPECT_TRUE(b.RectInRegion(probe));
    b.OffsetRgn(100, 0);
    // Moving b 100 to the right puts it at x 105 to 115, away from the probe.
    EXPECT_FALSE(b.RectInRegion(probe));
    const POINT triangle[] = {{0, 0}, {20, 0}, {0, 20}};
    CRgn t;
    ASSERT_TRUE(t.CreatePolygonRgn(triangle, 3, ALTERNATE));
    EXPECT_TRUE(t.PtInRegion(2, 2));
    // (15,15) lies past the hypotenuse, where x + y = 20.
    EXPECT_FALSE(t.PtInRegion(15, 15));
}

TEST(States, RestoreDCBringsBackObjectsModesAndClip)
{
    CImageDC dc(40, 40);
    CPen red(PS_SOLID, 1, kRed);
    dc.SetTextColor(kBlue);
    // SaveDC numbers its levels from 1; the second save, made after the changes, returns 2.
    const int saved = dc.SaveDC();
    EXPECT_EQ(saved, 1);
    dc.SelectObject(&red);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetTextColor(kGreen);
    dc.IntersectClipRect(0, 0, 10, -10);
    EXPECT_EQ(dc.SaveDC(), 2);
    // Restoring level 1 also discards level 2, bringing back MM_TEXT, the blue text colour, the
    // black pen and an unclipped picture.
    ASSERT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetTextColor(), kBlue);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 40, 40));
    dc.MoveTo(0, 20);
    dc.LineTo(40, 20);
    // The black pen is back: a line from x=0 to 40, less its end point, gives 40 black pixels.
    EXPECT_EQ(CountPixels(dc, kBlack), 40);
    EXPECT_FALSE(dc.RestoreDC(1)); // nothing saved any more
    EXPECT_FALSE(dc.RestoreDC(-1));
}

TEST(Targets, MonochromePicturesHoldOnlyBlackAndWhite)
{
    CImageDC dc(40, 20, kWhite, 96, true);
    CBrush yellow(RGB(255, 255, 0)), red(kRed);
    CRect left(0, 0, 20, 20), right(20, 0, 40, 20);
    dc.FillRect(left, &red);
    dc.FillRect(right, &yellow);
    // On this 1-bit target the red fill turns black and the yellow fill turns white.
    EXPECT_EQ(dc.GetDevicePixel(5, 5), kBlack);
    EXPECT_EQ(dc.GetDevicePixel(25, 5), kWhite);
    // 800 is every one of the 40 by 20 pixels, so no third colour remains.
    EXPECT_EQ(CountPixels(dc, kBlack) + CountPixels(dc, kWhite), 800);
}

TEST(Targets, PixelsReadAndWrite)
{
    CImageDC dc(10, 10);
    EXPECT_EQ(dc.SetPixel(3, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(3, 4), RGB(1, 2, 3));
    // A point outside the 10 by 10 picture reads as CLR_INVALID rather than as a colour.
    EXPECT_EQ(dc.GetPixel(30, 4), CLR_INVALID);
    dc.IntersectClipRect(0, 0, 2, 2);
    EXPECT_EQ(dc.GetPixel(3, 4), CLR_INVALID); // clipped away
    // HORZRES reports the picture's width, and LOGPIXELSY the 96 dpi a picture has when none is
    // given.
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 10);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_FALSE(dc.IsPrinting());
}

TEST(Gallery, DrawsAPictureToLookAt)
{
    CImageDC dc(480, 320, RGB(0, 0, 0));
    CPen grey(PS_SOLID, 1, RGB(128, 128, 128));
    CPen thick(PS_SOLID, 6, RGB(0, 220, 0));
    CPen dashed(PS_DASHDOT, 1, RGB(255, 255, 0));
    CBrush hatch(HS_DIAGCROSS, RGB(0, 127, 127));
    CBrush red(RGB(220, 0, 0));
    dc.SelectObject(&grey);
    for (int x = 0; x < 480; x += 40)
    {
        dc.MoveTo(x, 0);
        dc.LineTo(x, 320);
    }
    dc.SelectObject(&thick);
    dc.MoveTo(20, 300);
    dc.LineTo(200, 180);
    dc.LineTo(260, 290);
    dc.SelectObject(&dashed);
    // TRANSPARENT leaves the black ground showing in the dash-dot gaps.
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(20, 160);
    dc.LineTo(460, 160);
    dc.SelectStockObject(WHITE_PEN);
    dc.SelectObject(&red);
    dc.Ellipse(280, 180, 460, 300);
    dc.SelectObject(&hatch);
    dc.Rectangle(300, 20, 460, 140);
    dc.RoundRect(200, 20, 280, 140, 30, 30);
    CFont font;
    font.CreateFont(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0, "Arial");
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.TextOut(20, 20, "Thread #3  \xB0 Arial");
    CFont turned;
    // Escapement is in tenths of a degree, so 900 turns the text by 90 degrees.
    turned.CreateFont(-16, 0, 900, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc.SelectObject(&turned);
    dc.TextOut(180, 140, "Turned 90");
    // The first font goes back before the picture is kept, so neither local font is still
    // selected.
    dc.SelectObject(old);
    gditest::Keep(dc, "gdi-gallery");
    // More than 1000 non-black pixels only checks that the drawing happened; the kept picture is
    // the real output.
    EXPECT_GT(CountOther(dc, RGB(0, 0, 0)), 1000);
}
