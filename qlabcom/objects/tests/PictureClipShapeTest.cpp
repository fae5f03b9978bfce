// The picture object clipped to its shapes: the rectangle, the ellipse and
// the six outlines, turned with the object, with and without a
// transparent colour.

#include "gdi/ImageDC.h"
#include "image/ClipShapes.h"
#include "image/testing/TestPictures.h"
#include "objects/BitmapObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Background, the picture's red and its blue: a pixel in any one of the three colours can be told
// exactly from the other two.
constexpr COLORREF kBack = RGB(0, 128, 0);
constexpr COLORREF kClipRed = RGB(220, 20, 20);
constexpr COLORREF kClipBlue = RGB(0, 0, 255);
// The object covers device pixels 10 to 49 each way, one device pixel per pixel of the 40 x 40
// picture.
const CRect kRect(10, 10, 50, 50);

// A 40 x 40 picture: red, or red on the left and blue on the right.
ImageBuffer Picture(bool twoHalves)
{
    ImageBuffer b = dib::NewDib24(40, 40);
    // Picture columns 20 and over turn blue only when twoHalves is set; they land at device x 30
    // and over.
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
    // The crop covers the whole picture, so only the shape decides what is cut away.
    bitmap.m_cropRect = CRect(0, 0, 40, 40);
    // Rotation is in degrees, as the quarter-turn cases show by passing 90.
    bitmap.m_nRotation = rotation;
}

double Area(const std::vector<POINT>& p)
{
    // Shoelace sum: each edge adds a.x*b.y - b.x*a.y, and half the absolute total is the area for
    // either winding. The square (0,0), (4,0), (4,4), (0,4) sums to 32, giving an area of 16.
    double twice = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
    {
        const POINT& a = p[i];
        // The modulo closes the polygon from the last point back to the first.
        const POINT& b = p[(i + 1) % p.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(twice) / 2;
}

double Perimeter(const std::vector<POINT>& p)
{
    double length = 0;
    // The same modulo adds the closing edge from the last point back to the first.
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
        // Inside points must show the picture's red and outside points the background. The cases
        // pick points near corners and edges, where the shapes differ from one another.
        for (const POINT& p : c.inside)
            EXPECT_EQ(dc.GetDevicePixel(p.x, p.y), kClipRed)
                << c.what << " at " << p.x << "," << p.y;
        for (const POINT& p : c.outside)
            EXPECT_EQ(dc.GetDevicePixel(p.x, p.y), kBack) << c.what << " at " << p.x << "," << p.y;

        // Nothing is drawn outside the rectangle, and inside it the
        // picture covers the outline's own area.
        int red = 0;
        // Red pixels are counted over the whole device, so the rectangle check below also catches
        // any drawing that spills past the object.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (dc.GetDevicePixel(x, y) == kClipRed)
                {
                    ++red;
                    EXPECT_TRUE(kRect.PtInRect(CPoint(x, y))) << c.what << " at " << x << "," << y;
                }
        // Shapes from kFirstOutline on must have a polygon; for shapes below it the outline must
        // be empty.
        const std::vector<POINT> outline = bitmap.GetClipOutline(kRect);
        if (c.shape >= clipshape::kFirstOutline)
        {
            ASSERT_GE(outline.size(), 3u) << c.what;
            // The red count may differ from the polygon's area by 0.6 pixel for each unit of
            // perimeter, leaving room for the pixels an edge cuts through. A 40 x 40 square, with
            // perimeter 160, would be allowed a difference of 96.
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
            // Every outline shape, at each turn including 30 degrees, must give at least a
            // triangle.
            ASSERT_GE(p.size(), 3u);
            LONG minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
            for (const POINT& q : p)
            {
                minX = std::min(minX, q.x);
                maxX = std::max(maxX, q.x);
                minY = std::min(minY, q.y);
                maxY = std::max(maxY, q.y);
            }
            // The extremes must reach all four sides exactly, so no turn lets an outline spill out
            // of its rectangle or fall short of it. The rectangle starts at x -5 and is wider than
            // it is high, which catches sign and aspect slips.
            EXPECT_EQ(minX, -5) << shape << " " << rotation;
            EXPECT_EQ(maxX, 95) << shape << " " << rotation;
            EXPECT_EQ(minY, 100) << shape << " " << rotation;
            EXPECT_EQ(maxY, 150) << shape << " " << rotation;
        }
    // Shapes 0 and 8 fall outside the outline range, and a rectangle of zero width gives no
    // outline; each of these returns an empty list.
    EXPECT_TRUE(clipshape::Outline(0, RECT{0, 0, 10, 10}, 0).empty());
    EXPECT_TRUE(clipshape::Outline(8, RECT{0, 0, 10, 10}, 0).empty());
    EXPECT_TRUE(clipshape::Outline(6, RECT{0, 0, 0, 10}, 0).empty());
}

TEST(PictureClipShapes, TransparentPictureKeepsTheBackgroundOutsideTheShape)
{
    // Blue keyed out inside the star; outside it even red leaves the
    // background as it was.
    CBitmapObj bitmap;
    // The star lies over a picture that is red in columns 0 to 19 and blue from column 20, that is
    // from device x 30 on.
    Clip(bitmap, 6, 0, true);
    bitmap.m_bTransparent = 1;
    bitmap.m_crTransparent = kClipBlue;
    CImageDC dc(60, 60, kBack);
    bitmap.Draw(&dc, 0);
    dc.Flush();
    // (26, 30) lies in the star's red half. (34, 30) lies in its blue half and is keyed out to the
    // background.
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
        // A one-pixel black pen with style 0.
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
        // More than 60 black pixels shows that an outline was drawn at all, not just a stray dot.
        EXPECT_GT(black, 60) << shape;
        // The star's outline leaves the rectangle's corners alone.
        EXPECT_EQ(dc.GetDevicePixel(10, 10), shape == 0 ? RGB(0, 0, 0) : kBack) << shape;
    }
}

TEST(PictureClipShapes, CropHandlesStandAtTheOutlinesPoints)
{
    using Points = std::vector<POINT>;
    const struct
    {
        const char* what;
        int shape;
        int rotation;
        Points handles; // in crop mode; in turn
    } cases[] = {
        {"rectangle: its eight handles",
         0,
         0,
         {{10, 10}, {30, 10}, {50, 10}, {10, 30}, {50, 30}, {10, 50}, {30, 50}, {50, 50}}},
        {"ellipse: its rectangle's",
         1,
         0,
         {{10, 10}, {30, 10}, {50, 10}, {10, 30}, {50, 30}, {10, 50}, {30, 50}, {50, 50}}},
        {"diamond", 3, 0, {{30, 10}, {50, 30}, {30, 50}, {10, 30}}},
        {"triangle", 4, 0, {{30, 10}, {50, 50}, {10, 50}}},
        // A quarter turn puts the apex on the left.
        {"triangle turned a quarter", 4, 90, {{10, 30}, {50, 10}, {50, 50}}},
    };
    for (const auto& c : cases)
    {
        CBitmapObj bitmap;
        Clip(bitmap, c.shape, c.rotation);
        Points shown;
        // Handles are numbered from 1 and read in crop mode.
        for (int h = 1; h <= bitmap.GetHandleCount(CBitmapObj::kCropMode); ++h)
            shown.push_back(bitmap.GetHandlePoint(h, CBitmapObj::kCropMode));
        ASSERT_EQ(shown.size(), c.handles.size()) << c.what;
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].x == c.handles[i].x && shown[i].y == c.handles[i].y)
                << c.what << " handle " << i + 1 << " at " << shown[i].x << "," << shown[i].y;
        // Outside crop mode the rectangle's handles stay.
        EXPECT_EQ(bitmap.GetHandleCount(1), 8) << c.what;
    }
    // The curved shapes have a handful, not every point of their curve;
    // the star has its ten corners.
    for (int shape : {2, 6, 7})
    {
        CBitmapObj bitmap;
        Clip(bitmap, shape, 30);
        EXPECT_EQ(bitmap.GetHandleCount(CBitmapObj::kCropMode), shape == 6 ? 10 : 8) << shape;
    }
}

TEST(PictureClipShapes, CropHandlesAreHitAndDrawnWhereTheyStand)
{
    CBitmapObj bitmap;
    // The triangle turned a quarter in kRect has its crop handles at (10, 30), (50, 10) and (50,
    // 50).
    Clip(bitmap, 4, 90);
    const SIZE half{4, 4};
    // (49, 49) lies within the half size 4 of (50, 50). In crop mode that point hits crop handle
    // 3; in mode 1 it hits the rectangle's bottom-right handle, 8.
    EXPECT_EQ(bitmap.HitTest({49, 49}, half, CBitmapObj::kCropMode), 3);
    EXPECT_EQ(bitmap.HitTest({49, 49}, half, 1), 8);
    // Where the rectangle's top handle would be there is only the body.
    EXPECT_EQ(bitmap.HitTest({30, 11}, half, CBitmapObj::kCropMode), 1);
    EXPECT_EQ(bitmap.HitTest({30, 11}, half, 1), 2);

    CImageDC dc(60, 60, RGB(255, 255, 255));
    // Crop-mode handles are drawn yellow on white at their outline points, while the places of the
    // rectangle's handles stay white.
    bitmap.DrawHandles(&dc, CBitmapObj::kCropMode);
    dc.Flush();
    for (POINT p : std::vector<POINT>{{10, 30}, {50, 10}, {50, 50}})
        EXPECT_EQ(dc.GetDevicePixel(p.x, p.y), RGB(255, 255, 0)) << p.x << "," << p.y;
    for (POINT p : std::vector<POINT>{{10, 10}, {30, 10}, {10, 50}, {30, 50}})
        EXPECT_EQ(dc.GetDevicePixel(p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
}

TEST(PictureClipShapes, AnOutlineHandleMovesTheEdgesNearIt)
{
    // A 40 x 40 picture over (0, 0, 400, 400), clipped to the triangle
    // turned a quarter: handles at (0, 200), (400, 0) and (400, 400).
    const struct
    {
        int handle;
        POINT to;
        CRect window;
    } cases[] = {
        {1, {100, 250}, CRect(100, 0, 400, 400)}, // the left edge only
        {2, {300, 100}, CRect(0, 100, 300, 400)}, // top and right
        {3, {350, 360}, CRect(0, 0, 350, 360)},   // bottom and right
    };
    for (const auto& c : cases)
    {
        CBitmapObj bitmap;
        Clip(bitmap, 4, 90);
        bitmap.m_rect = CRect(0, 0, 400, 400);
        // The object rectangle and the picture rectangle are widened together, so the picture
        // fills the 400 x 400 window before any handle moves.
        bitmap.m_pictureRect = bitmap.m_rect;
        // MoveHandleTo takes no mode argument, so crop mode is set on the object first.
        bitmap.SetStateByte(CBitmapObj::kCropMode);
        RECT tracked{};
        // TrackHandle gets no device context here and must report the same window that
        // MoveHandleTo then applies.
        bitmap.TrackHandle(nullptr, c.handle, c.to.x, c.to.y, CBitmapObj::kCropMode, &tracked);
        EXPECT_EQ(CRect(tracked), c.window) << c.handle;
        ASSERT_TRUE(bitmap.MoveHandleTo(c.handle, c.to.x, c.to.y)) << c.handle;
        EXPECT_EQ(bitmap.GetNormalRect(), c.window) << c.handle;
        // Only the window moves; the picture keeps its place, so what changes is the part of it
        // shown.
        EXPECT_EQ(bitmap.m_pictureRect, CRect(0, 0, 400, 400)) << "the picture stays";
    }
    CBitmapObj bitmap;
    Clip(bitmap, 4, 90);
    bitmap.SetStateByte(CBitmapObj::kCropMode);
    // Handle 4 is refused with false, and the rectangle stays kRect.
    EXPECT_FALSE(bitmap.MoveHandleTo(4, 0, 0)) << "the triangle has three handles";
    EXPECT_EQ(bitmap.GetNormalRect(), kRect);
}

TEST(PictureClipShapes, EdgeHandleByThirds)
{
    // A 300 x 600 rectangle split into thirds, with columns at 100 and 200 and rows at 200 and
    // 400. The corner and edge cells map to handles 1 to 8 in the rectangle's handle order.
    const RECT r{0, 0, 300, 600};
    const struct
    {
        POINT p;
        int handle;
    } cases[] = {
        {{0, 0}, 1},     {{150, 10}, 2},  {{299, 50}, 3},  {{20, 300}, 4},  {{280, 300}, 5},
        {{10, 590}, 6},  {{150, 600}, 7}, {{300, 600}, 8}, {{160, 290}, 5}, // the middle leans
                                                                            // right more than up
        {{150, 280}, 2}, {{150, 300}, 0}, // the very centre moves nothing
    };
    // In the middle cell the handle follows the larger lean from the centre (150, 300). (160, 290)
    // is 10 right and 10 up, and the expected 5 fits offsets weighed against the size: 10 of 300
    // across outweighs 10 of 600 down.
    for (const auto& c : cases)
        EXPECT_EQ(clipshape::EdgeHandleAt(c.p, r), c.handle) << c.p.x << "," << c.p.y;
    // A rectangle with no width gives 0 for any point.
    EXPECT_EQ(clipshape::EdgeHandleAt({0, 0}, RECT{5, 5, 5, 9}), 0);
}
