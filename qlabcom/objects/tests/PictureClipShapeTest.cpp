// The picture object clipped to its shapes: the rectangle, the ellipse and
// the six outlines, turned with the object, with and without a
// transparent colour.

#include "gdi/ImageDC.h"
#include "image/ClipShapes.h"
#include "image/tests/TestPictures.h"
#include "objects/BitmapObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr COLORREF kBack = RGB(0, 128, 0);
constexpr COLORREF kClipRed = RGB(220, 20, 20);
constexpr COLORREF kClipBlue = RGB(0, 0, 255);
const CRect kRect(10, 10, 50, 50);

// A 40 x 40 picture: red, or red on the left and blue on the right.
ImageBuffer Picture(bool twoHalves)
{
    ImageBuffer b = dib::NewDib24(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            testpictures::SetPixel24(b, x, y, twoHalves && x >= 20 ? 0x0000FF : 0xDC1414);
    return b;
}

void Clip(CBitmapObj& bitmap, int shape, int rotation, bool twoHalves = false)
{
    bitmap.m_rect = kRect;
    bitmap.m_pictureRect = kRect;
    bitmap.SetPicture(Picture(twoHalves));
    bitmap.m_bClipping = 1;
    bitmap.m_nClipShape = shape;
    bitmap.m_cropRect = CRect(0, 0, 40, 40);
    bitmap.m_nRotation = rotation;
}

double Area(const std::vector<POINT>& p)
{
    double twice = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
    {
        const POINT& a = p[i];
        const POINT& b = p[(i + 1) % p.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(twice) / 2;
}

double Perimeter(const std::vector<POINT>& p)
{
    double length = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
        length += std::hypot(p[(i + 1) % p.size()].x - p[i].x, p[(i + 1) % p.size()].y - p[i].y);
    return length;
}
} // namespace

TEST(PictureClipShapes, EachShapeClipsThePictureToItsOutline)
{
    const struct
    {
        const char* what;
        int shape;
        int rotation;
        std::vector<POINT> inside;
        std::vector<POINT> outside;
    } cases[] = {
        {"rectangle", 0, 0, {{10, 10}, {49, 49}, {30, 30}}, {{9, 30}, {50, 30}}},
        {"ellipse", 1, 0, {{30, 30}, {11, 30}}, {{11, 11}, {48, 48}}},
        {"rounded rectangle", 2, 0, {{30, 30}, {11, 30}, {30, 48}}, {{10, 10}, {49, 49}}},
        {"diamond", 3, 0, {{30, 30}, {30, 12}, {12, 30}}, {{13, 13}, {46, 46}, {46, 13}}},
        {"triangle", 4, 0, {{30, 30}, {30, 13}, {12, 48}}, {{12, 12}, {47, 12}}},
        {"triangle turned a quarter", 4, 90, {{30, 30}, {13, 30}, {48, 12}}, {{12, 12}, {12, 47}}},
        {"hexagon", 5, 0, {{30, 30}, {11, 30}, {48, 30}}, {{11, 11}, {11, 48}}},
        {"star", 6, 0, {{30, 30}, {30, 14}}, {{11, 11}, {48, 11}, {30, 47}}},
        {"heart", 7, 0, {{30, 30}, {30, 40}}, {{11, 48}, {48, 48}, {30, 11}}},
    };
    for (const auto& c : cases)
    {
        CBitmapObj bitmap;
        Clip(bitmap, c.shape, c.rotation);
        CImageDC dc(60, 60, kBack);
        bitmap.Draw(&dc, 0);
        dc.Flush();
        for (const POINT& p : c.inside)
            EXPECT_EQ(dc.GetDevicePixel(p.x, p.y), kClipRed) << c.what << " at " << p.x << "," << p.y;
        for (const POINT& p : c.outside)
            EXPECT_EQ(dc.GetDevicePixel(p.x, p.y), kBack) << c.what << " at " << p.x << "," << p.y;

        // Nothing is drawn outside the rectangle, and inside it the
        // picture covers the outline's own area.
        int red = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (dc.GetDevicePixel(x, y) == kClipRed)
                {
                    ++red;
                    EXPECT_TRUE(kRect.PtInRect(CPoint(x, y))) << c.what << " at " << x << "," << y;
                }
        const std::vector<POINT> outline = bitmap.GetClipOutline(kRect);
        if (c.shape >= clipshape::kFirstOutline)
        {
            ASSERT_GE(outline.size(), 3u) << c.what;
            EXPECT_NEAR(red, Area(outline), Perimeter(outline) * 0.6) << c.what;
        }
        else
            EXPECT_TRUE(outline.empty()) << c.what;
    }
}

TEST(PictureClipShapes, OutlinesFillTheirRectangleWhateverTheTurn)
{
    for (int shape = clipshape::kFirstOutline; shape <= clipshape::kLastOutline; ++shape)
        for (int rotation : {0, 30, 90, 180, 270})
        {
            const std::vector<POINT> p =
                clipshape::Outline(shape, RECT{-5, 100, 95, 150}, rotation);
            ASSERT_GE(p.size(), 3u);
            LONG minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
            for (const POINT& q : p)
            {
                minX = std::min(minX, q.x);
                maxX = std::max(maxX, q.x);
                minY = std::min(minY, q.y);
                maxY = std::max(maxY, q.y);
            }
            EXPECT_EQ(minX, -5) << shape << " " << rotation;
            EXPECT_EQ(maxX, 95) << shape << " " << rotation;
            EXPECT_EQ(minY, 100) << shape << " " << rotation;
            EXPECT_EQ(maxY, 150) << shape << " " << rotation;
        }
    EXPECT_TRUE(clipshape::Outline(0, RECT{0, 0, 10, 10}, 0).empty());
    EXPECT_TRUE(clipshape::Outline(8, RECT{0, 0, 10, 10}, 0).empty());
    EXPECT_TRUE(clipshape::Outline(6, RECT{0, 0, 0, 10}, 0).empty());
}

TEST(PictureClipShapes, TransparentPictureKeepsTheBackgroundOutsideTheShape)
{
    // Blue keyed out inside the star; outside it even red leaves the
    // background as it was.
    CBitmapObj bitmap;
    Clip(bitmap, 6, 0, true);
    bitmap.m_bTransparent = 1;
    bitmap.m_crTransparent = kClipBlue;
    CImageDC dc(60, 60, kBack);
    bitmap.Draw(&dc, 0);
    dc.Flush();
    EXPECT_EQ(dc.GetDevicePixel(26, 30), kClipRed);
    EXPECT_EQ(dc.GetDevicePixel(34, 30), kBack);
    EXPECT_EQ(dc.GetDevicePixel(11, 11), kBack);
    EXPECT_EQ(dc.GetDevicePixel(12, 40), kBack);
    EXPECT_EQ(dc.GetDevicePixel(48, 48), kBack);
}

TEST(PictureClipShapes, OutlineIsDrawnWithThePen)
{
    for (int shape : {0, 6})
    {
        CBitmapObj bitmap;
        Clip(bitmap, shape, 0);
        bitmap.m_logpen.lopnStyle = 0;
        bitmap.m_logpen.lopnWidth = {1, 1};
        bitmap.m_logpen.lopnColor = RGB(0, 0, 0);
        CImageDC dc(60, 60, kBack);
        bitmap.Draw(&dc, 0);
        dc.Flush();
        int black = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                black += dc.GetDevicePixel(x, y) == RGB(0, 0, 0);
        EXPECT_GT(black, 60) << shape;
        // The star's outline leaves the rectangle's corners alone.
        EXPECT_EQ(dc.GetDevicePixel(10, 10), shape == 0 ? RGB(0, 0, 0) : kBack) << shape;
    }
}
