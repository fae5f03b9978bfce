// The wave's level handles, and rectangles and polygons filled with a
// picture brush.
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/ArrangeObj.h"
#include "objects/PicturePattern.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/SineObj.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);

void Shape(CSineObj& wave, int style, int rotation, int level1, int level2)
{
    wave.m_rect = CRect(0, 0, 400, 200);
    wave.m_nStyle = style;
    wave.m_nRotation = rotation;
    wave.m_nLevel1 = level1;
    wave.m_nLevel2 = level2;
}

// A top-down 24-bit packed picture of 2 x 2 pixels.
std::vector<BYTE> TwoByTwo(const COLORREF (&pixels)[2][2])
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = 2;
    header.biHeight = -2;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::vector<BYTE> dib(sizeof(header) + 2 * 8, 0);
    std::memcpy(dib.data(), &header, sizeof(header));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            BYTE* at = dib.data() + sizeof(header) + y * 8 + x * 3;
            at[0] = GetBValue(pixels[y][x]);
            at[1] = GetGValue(pixels[y][x]);
            at[2] = GetRValue(pixels[y][x]);
        }
    return dib;
}
} // namespace

// Mode 2 shows the two level handles on the measuring axis; the cursor
// runs across the wave.
TEST(WaveLevels, HandlesSitOnTheMeasuringAxis)
{
    struct Case
    {
        int style;
        int rotation;
        POINT base;
        POINT crest;
        HandleCursor cursor;
    } cases[] = {
        {0, 0, {0, 100}, {100, 20}, HandleCursor::SizeNs},
        {1, 0, {0, 100}, {200, 20}, HandleCursor::SizeNs},
        {0, 90, {200, 0}, {360, 50}, HandleCursor::SizeWe},
        {0, 180, {400, 100}, {300, 180}, HandleCursor::SizeNs},
        {1, 270, {200, 200}, {40, 100}, HandleCursor::SizeWe},
    };
    for (const Case& c : cases)
    {
        CSineObj wave;
        Shape(wave, c.style, c.rotation, 50, 10);
        EXPECT_EQ(wave.GetHandleCount(2), 2);
        EXPECT_EQ(wave.GetHandleCount(1), 8);
        EXPECT_EQ(wave.GetHandlePoint(1, 2), CPoint(c.base)) << c.style << "/" << c.rotation;
        EXPECT_EQ(wave.GetHandlePoint(2, 2), CPoint(c.crest)) << c.style << "/" << c.rotation;
        EXPECT_EQ(wave.GetHandlePoint(1, 1), CPoint(0, 0));
        wave.m_bState = 2;
        EXPECT_EQ(wave.GetHandleCursor(1), c.cursor) << c.rotation;
    }
    // A level between two units is cut toward its measuring edge, not
    // rounded: half of 7 is 3 from the top, 3 from the bottom.
    CSineObj thin;
    Shape(thin, 0, 0, 50, 10);
    thin.m_rect = CRect(0, 0, 400, 7);
    EXPECT_EQ(thin.GetHandlePoint(1, 2), CPoint(0, 3));
    thin.m_nRotation = 180;
    EXPECT_EQ(thin.GetHandlePoint(1, 2), CPoint(400, 4));
}

// Moving a level handle sets its level; an arc keeps its levels ten apart
// and within its limits; without point editing the handles size the wave.
TEST(WaveLevels, MovingAHandleSetsItsLevel)
{
    CSineObj wave;
    Shape(wave, 0, 0, 50, 10);
    wave.m_bState = 2;
    EXPECT_TRUE(wave.MoveHandleTo(2, 100, 180));
    EXPECT_EQ(wave.m_nLevel2, 90);
    EXPECT_FALSE(wave.MoveHandleTo(2, 300, 180));
    EXPECT_TRUE(wave.MoveHandleTo(1, 0, 500));
    EXPECT_EQ(wave.m_nLevel1, 100);

    CSineObj arc;
    Shape(arc, 1, 0, 50, 10);
    arc.m_bState = 2;
    EXPECT_TRUE(arc.MoveHandleTo(2, 200, 190));
    EXPECT_EQ(arc.m_nLevel2, 40);
    // The base line cannot come above the crest's ten per cent.
    EXPECT_FALSE(arc.MoveHandleTo(1, 0, 0));
    EXPECT_EQ(arc.m_nLevel1, 50);
    EXPECT_TRUE(arc.MoveHandleTo(1, 0, 160));
    EXPECT_EQ(arc.m_nLevel1, 80);

    CSineObj plain;
    Shape(plain, 0, 0, 50, 10);
    EXPECT_TRUE(plain.MoveHandleTo(8, 600, 300));
    EXPECT_EQ(plain.GetNormalRect(), CRect(0, 0, 600, 300));
    EXPECT_EQ(plain.m_nLevel1, 50);

    EXPECT_EQ(plain.QueryState(6), 1);
    EXPECT_EQ(plain.QueryState(19), 1);
    EXPECT_EQ(plain.QueryState(33), 1);
    CTlPanel::s_nApplicationMode = 1;
    EXPECT_EQ(plain.QueryState(33), 0);
    CTlPanel::s_nApplicationMode = 0;
}

// Ink within `reach` pixels of `point`.
bool InkNear(CImageDC& dc, CPoint point, int reach)
{
    for (int y = point.y - reach; y <= point.y + reach; ++y)
        for (int x = point.x - reach; x <= point.x + reach; ++x)
            if (x >= 0 && y >= 0 && dc.GetDevicePixel(x, y) != kWhite)
                return true;
    return false;
}

void DrawWave(CSineObj& wave, CImageDC& dc, const char* name)
{
    wave.Draw(&dc, 0);
    dc.Flush();
    if (const char* keep = std::getenv("CORVANE_KEEP_LABEL_PNG"))
        cairo_surface_write_to_png(dc.GetSurface(), (std::string(keep) + "/" + name).c_str());
}

// The drawn wave follows a level handle that was moved: its crest is drawn
// where the handle now stands, and no longer where it stood.
TEST(WaveLevels, TheDrawnWaveFollowsAMovedLevel)
{
    CSineObj wave;
    Shape(wave, 0, 0, 50, 10);
    wave.m_bState = 2;
    const CPoint before = wave.GetHandlePoint(2, 2);
    {
        CImageDC dc(420, 220, kWhite);
        DrawWave(wave, dc, "wave-levels-before.png");
        EXPECT_TRUE(InkNear(dc, before, 3));
    }
    ASSERT_TRUE(wave.MoveHandleTo(2, before.x, 160));
    const CPoint after = wave.GetHandlePoint(2, 2);
    ASSERT_NE(after, before);
    CImageDC dc(420, 220, kWhite);
    DrawWave(wave, dc, "wave-levels-after.png");
    EXPECT_TRUE(InkNear(dc, after, 3));
    EXPECT_FALSE(InkNear(dc, before, 3));
}

// A picture brush tiles its picture over the shape from the shape's
// corner: a rectangle, an ellipse (only inside it) and a polygon.
TEST(PictureFills, RectanglesAndPolygonsTileTheirPicture)
{
    const COLORREF tile[2][2] = {{RGB(255, 0, 0), RGB(0, 200, 0)},
                                 {RGB(0, 0, 255), RGB(250, 250, 0)}};
    const ULONG_PTR picture = CPicturePattern::Add(TwoByTwo(tile));
    ASSERT_NE(picture, 0u);
    const auto expected = [&tile](int x, int y, POINT origin)
    { return tile[((y - origin.y) % 2 + 2) % 2][((x - origin.x) % 2 + 2) % 2]; };

    for (const UINT style : {5u, 6u})
        for (const int shape : {0, 2})
        {
            CRectObj rect;
            rect.m_rect = CRect(11, 20, 91, 80);
            rect.m_nShape = shape;
            rect.m_logpen = {PS_NULL, {0, 0}, 0};
            rect.m_logbrush = {style, 0, picture};
            CImageDC dc(120, 100, kWhite);
            rect.Draw(&dc, 0);
            dc.Flush();
            for (int y = 45; y < 55; ++y)
                for (int x = 45; x < 55; ++x)
                    EXPECT_EQ(dc.GetDevicePixel(x, y), expected(x, y, {11, 20}))
                        << style << " " << shape << " " << x << "," << y;
            EXPECT_EQ(dc.GetDevicePixel(5, 5), kWhite);
            if (shape == 2)
                EXPECT_EQ(dc.GetDevicePixel(13, 22), kWhite); // outside the ellipse
            else
                EXPECT_EQ(dc.GetDevicePixel(13, 22), expected(13, 22, {11, 20}));
        }

    CPolyObj triangle;
    triangle.m_nPolyType = 0;
    triangle.m_logpen = {PS_NULL, {0, 0}, 0};
    triangle.m_logbrush = {5, 0, picture};
    for (const POINT p : {POINT{10, 10}, POINT{90, 10}, POINT{10, 90}})
        triangle.AddPointAndRecalc(p);
    CImageDC dc(120, 100, kWhite);
    triangle.Draw(&dc, 0);
    dc.Flush();
    EXPECT_EQ(dc.GetDevicePixel(20, 20), expected(20, 20, {10, 10}));
    EXPECT_EQ(dc.GetDevicePixel(21, 30), expected(21, 30, {10, 10}));
    EXPECT_EQ(dc.GetDevicePixel(80, 80), kWhite);
    CPicturePattern::Remove(picture);
}
