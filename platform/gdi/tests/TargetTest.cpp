/*
 * Exercises drawing targets beyond the plain image context. These are a context wrapping an
 * existing cairo drawing state, and recorded paths that are filled, stroked or used as a clip.
 * They also cover arcs, pies and chords, text placed with explicit advances, bitmaps registered as
 * program resources, and a one-bit image context saved as a bitmap file. Most checks read chosen
 * pixels, or count pixels through the gditest helpers, against a white background.
 */
#include "gdi/tests/TestImages.h"

#include "gdi/BitmapResources.h"
#include "gdi/BmpFile.h"
#include "gdi/Brush.h"
#include "gdi/CairoDC.h"
#include "gdi/Dib.h"
#include "gdi/Font.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"
#include "gdi/Pen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using gditest::kBlack;
using gditest::kRed;
using gditest::kWhite;

// Flushing makes cairo's pending drawing reach memory before the bytes are read. Rows are found by
// stride. The RGB24 format keeps each pixel in 32 bits, with red in bits 16 to 23, green in 8 to
// 15 and blue in 0 to 7, so 0x00FF0000 reads back as RGB(255, 0, 0).
COLORREF SurfacePixel(cairo_surface_t* surface, int x, int y)
{
    cairo_surface_flush(surface);
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
    const std::uint32_t p = row[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

} // namespace

TEST(CairoTargets, AWrappedContextDrawsInItsOwnUnitsAndIsLeftAsFound)
{
    // A window's paint context, moved by its scroll position.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 60);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_translate(cr, 10, 20);
    cairo_matrix_t before;
    cairo_get_matrix(cr, &before);
    {
        // Display(90, 40) sets the capabilities the context reports, which HORZRES answers with
        // 90.
        CCairoDC dc(cr, CDeviceCaps::Display(90, 40));
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 90);
        CBrush red(kRed);
        dc.SelectObject(&red);
        dc.SelectStockObject(NULL_PEN);
        // With no pen, a rectangle fills one pixel less each way, so 0..11 covers 0..9; the
        // translation puts that on surface pixels 10..19 and 20..29.
        dc.Rectangle(0, 0, 11, 11);
        dc.SelectStockObject(BLACK_PEN);
        dc.MoveTo(0, 30);
        dc.LineTo(20, 30);
        // This clip is set last so that the fill after the context is gone can show it did not
        // stay on the cairo state.
        dc.IntersectClipRect(0, 0, 5, 5);
        // Pixels of a window cannot be read back.
        EXPECT_EQ(dc.GetPixel(1, 1), CLR_INVALID);
    }
    cairo_matrix_t after;
    cairo_get_matrix(cr, &after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(SurfacePixel(surface, 10, 20), kRed);
    EXPECT_EQ(SurfacePixel(surface, 19, 29), kRed);
    EXPECT_EQ(SurfacePixel(surface, 20, 30), kWhite);
    // The line at y 30 lands on surface row 50, and its x 0..19 lands on 10..29.
    EXPECT_EQ(SurfacePixel(surface, 10, 50), kBlack);
    EXPECT_EQ(SurfacePixel(surface, 29, 50), kBlack);
    EXPECT_EQ(SurfacePixel(surface, 30, 50), kWhite); // the end point is left out
    // The clip went with the context: the whole surface draws again.
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, 90, 50, 10, 10);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_fill(cr);
    EXPECT_EQ(SurfacePixel(surface, 95, 55), RGB(0, 0, 255));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(Paths, StrokeFillAndClipToARecordedPath)
{
    CImageDC dc(60, 60);
    CBrush red(kRed);
    dc.SelectObject(&red);
    ASSERT_TRUE(dc.BeginPath());
    dc.MoveTo(10, 10);
    dc.LineTo(50, 10);
    dc.LineTo(30, 50);
    dc.CloseFigure();
    ASSERT_TRUE(dc.EndPath());
    // Nothing is drawn while a path is recorded.
    EXPECT_EQ(gditest::CountOther(dc, kWhite), 0);
    // The selected red brush fills the triangle: (30, 20) lies inside it and (12, 40) outside it.
    ASSERT_TRUE(dc.FillPath());
    EXPECT_EQ(dc.GetDevicePixel(30, 20), kRed);
    EXPECT_EQ(dc.GetDevicePixel(12, 40), kWhite);
    EXPECT_FALSE(dc.FillPath()); // the path is used up

    CImageDC clipped(60, 60);
    clipped.BeginPath();
    clipped.Ellipse(0, 0, 60, 60);
    clipped.EndPath();
    // RGN_COPY makes the ellipse's inside the whole clip, so the fill over the full image reaches
    // only the circle; the corner (1, 1) lies outside it.
    ASSERT_TRUE(clipped.SelectClipPath(RGN_COPY));
    CRect all(0, 0, 60, 60);
    clipped.FillRect(all, &red);
    EXPECT_EQ(clipped.GetDevicePixel(30, 30), kRed);
    EXPECT_EQ(clipped.GetDevicePixel(1, 1), kWhite);

    CImageDC stroked(60, 60);
    CPen thick(PS_SOLID, 4, kBlack);
    stroked.SelectObject(&thick);
    stroked.BeginPath();
    const POINT curve[] = {{10, 50}, {10, 10}, {50, 10}, {50, 50}};
    // Four points make one cubic Bézier: start, two control points, end. At its middle the curve
    // reaches y = 0.125*50 + 0.375*10 + 0.375*10 + 0.125*50 = 20, so (30, 40) lies under the arch,
    // and a stroked but unfilled path leaves it white.
    stroked.PolyBezier(curve, 4);
    stroked.EndPath();
    ASSERT_TRUE(stroked.StrokePath());
    EXPECT_GT(gditest::CountPixels(stroked, kBlack), 100);
    EXPECT_EQ(stroked.GetDevicePixel(30, 40), kWhite);
}

TEST(Shapes, ArcsPiesAndChords)
{
    CImageDC dc(100, 100);
    // A quarter from the right end to the top, counter-clockwise.
    dc.Arc(0, 0, 100, 100, 100, 50, 50, 0);
    EXPECT_GT(gditest::CountOther(dc, kWhite, {50, 0, 100, 50}), 60);
    EXPECT_EQ(gditest::CountOther(dc, kWhite, {0, 50, 50, 100}), 0);
    CImageDC pie(100, 100);
    CBrush red(kRed);
    pie.SelectObject(&red);
    pie.Pie(0, 0, 100, 100, 100, 50, 50, 0);
    EXPECT_EQ(pie.GetDevicePixel(70, 30), kRed);
    EXPECT_EQ(pie.GetDevicePixel(30, 70), kWhite);
    pie.SetArcDirection(AD_CLOCKWISE);
    // Clockwise, the curve from the right end to the top goes round through the bottom and the
    // left: three quarters. The chord fills that larger piece, which now covers (30, 70).
    pie.Chord(0, 0, 100, 100, 100, 50, 50, 0);
    EXPECT_EQ(pie.GetDevicePixel(30, 70), kRed); // now the long way round
}

TEST(Text, ExtTextOutPlacesCharactersAndClips)
{
    CImageDC dc(200, 60);
    auto font = std::make_unique<CFont>();
    font->CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    dc.SelectObject(font.get());
    const int widths[] = {40, 40, 40};
    // Each 'i' advances 40 pixels, so the glyphs sit at x 10, 50 and 90, and the ink spans more
    // than 80 pixels.
    dc.ExtTextOut(10, 10, 0, nullptr, "iii", widths);
    const CRect ink = gditest::InkBounds(dc, kWhite);
    EXPECT_GT(ink.Width(), 80); // spread to the given advances
    dc.SetBkColor(kRed);
    CRect box(150, 10, 170, 40);
    // ETO_OPAQUE fills the box with the red background and ETO_CLIPPED keeps every glyph inside
    // it, so ink ends at the box's exclusive right edge, 170.
    dc.ExtTextOut(150, 10, ETO_OPAQUE | ETO_CLIPPED, box, "WWWWW", nullptr);
    EXPECT_EQ(gditest::InkBounds(dc, kWhite).right, 170);
    EXPECT_EQ(dc.GetDevicePixel(150, 39), kRed);
}

TEST(Resources, LoadBitmapTakesTheProgramsImages)
{
    auto dib = std::make_unique<CDib>();
    // A 4-by-3 one-bit image with black at index 0 and white at index 1 and one white pixel; it is
    // encoded as a BMP file and registered under id 136 for LoadBitmap to find.
    dib->Create(4, 3, 1, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}});
    dib->SetIndex(1, 1, 1);
    std::vector<BYTE> file;
    CString error;
    ASSERT_TRUE(CBmpFile::Write(*dib, file, error));
    AfxRegisterBitmap(136, file.data(), file.size());
    CBitmap logo;
    ASSERT_TRUE(logo.LoadBitmap(136));
    BITMAP bm{};
    logo.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmBitsPixel, 1); // a black-and-white image stays monochrome
    CBitmap section;
    // The second argument asks for a section, whose bits the BITMAP record exposes.
    ASSERT_TRUE(section.LoadBitmap(136, true));
    section.GetBitmap(&bm);
    EXPECT_NE(bm.bmBits, nullptr);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(&logo);
    CImageDC target(8, 6, kRed);
    // Doubling 4 by 3 to 8 by 6 makes source pixel (1, 1) cover target 2..3 each way, hence white
    // at (2, 2); the target's red is fully covered.
    target.StretchBlt(0, 0, 8, 6, &memory, 0, 0, 4, 3, SRCCOPY);
    memory.SelectObject(old);
    EXPECT_EQ(target.GetDevicePixel(2, 2), kWhite);
    EXPECT_EQ(target.GetDevicePixel(0, 0), kBlack);
    CBitmap missing;
    // 9999 was never registered, so loading it fails.
    EXPECT_FALSE(missing.LoadBitmap(9999));
}

TEST(Targets, OneBitPicturesSaveAsBlackAndWhiteBitmaps)
{
    // A calibration label picture: a black-outlined white rectangle over the
    // whole picture and a trace, one bit a pixel.
    CImageDC dc(300, 300, kWhite, 96, true);
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(0, 0, 300, 300);
    dc.MoveTo(10, 290);
    for (int x = 10; x < 290; x += 10)
        dc.LineTo(x, 290 - (x * x) / 300);
    auto font = std::make_unique<CFont>();
    font->CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    dc.SelectObject(font.get());
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(10, 10, "Accelerometer Calibration");
    const auto dib = dc.ToDib();
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetBitCount(), 1);
    std::vector<BYTE> file;
    CString error;
    ASSERT_TRUE(CImageFile::Encode(*dib, ImageFormat::Bmp, file, error));
    // A BMP file has a 14-byte file header and a 40-byte info header; the bit count sits at offset
    // 28, and the colour table starts at 54 with 4 bytes an entry.
    EXPECT_EQ(file[28], 1);       // bits a pixel
    EXPECT_EQ(file[54 + 0], 0);   // colour 0 black
    EXPECT_EQ(file[54 + 4], 255); // colour 1 white
    EXPECT_EQ(dib->GetPixel(0, 0), kBlack);
    EXPECT_EQ(dib->GetPixel(150, 150), kWhite);
    // Text on one bit is not smoothed: only black and white pixels.
    gditest::Keep(dc, "gdi-label-picture");
}
