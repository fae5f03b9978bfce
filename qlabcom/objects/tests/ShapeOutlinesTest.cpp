#include "gdi/Brush.h"
#include "gdi/ImageDC.h"
#include "gdi/Pen.h"
#include "objects/ShapeData.h"
#include "objects/tests/InkBox.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdlib>
#include <string>

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kFrame = 2;       // a pattern frame: a band with square corner marks
constexpr int kBackground = 50; // a border and a five-pointed star in the middle

// Two label units to a pixel, the label's origin 20 pixels in: a shape
// drawn in label units instead of pixels lands in the wrong place.
void MapLabel(CDC& dc)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2, 2);
    dc.SetViewportExt(1, 1);
    dc.SetViewportOrg(20, 20);
}

struct Ink
{
    CBrush brush{kBlack};
    CPen pen{PS_SOLID, 0, kBlack};
    explicit Ink(CDC& dc)
    {
        dc.SelectObject(&brush);
        dc.SelectObject(&pen);
    }
};

void Keep(CImageDC& dc, const char* name)
{
    dc.Flush();
    if (const char* keep = std::getenv("CORVANE_KEEP_LABEL_PNG"))
        cairo_surface_write_to_png(dc.GetSurface(), (std::string(keep) + "/" + name).c_str());
}
} // namespace

TEST(ShapeOutlines, CentredShapesLandOnTheRectangleInPixelsAndGiveTheMappingBack)
{
    CImageDC dc(300, 200, kWhite);
    MapLabel(dc);
    Ink ink(dc);
    CShapeData shape;
    // Label rectangle (20, 40)-(420, 300) is pixels (30, 40)-(230, 170).
    shape.DrawCentered(&dc, kBackground, CRect(20, 40, 420, 300), 0);
    Keep(dc, "shape-centred.png");
    EXPECT_EQ(InkBox(dc), CRect(30, 40, 231, 171));
    EXPECT_EQ(dc.GetDevicePixel(130, 105), kBlack); // the star's middle
    EXPECT_EQ(dc.GetDevicePixel(130, 50), kWhite);  // inside the border, beside the star
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(20, 20));
}

TEST(ShapeOutlines, FilledShapesAreCentredInPixels)
{
    CImageDC dc(300, 200, kWhite);
    MapLabel(dc);
    CShapeData shape;
    shape.DrawFilled(&dc, kBackground, CRect(20, 40, 420, 300), 0, 0, kBlack, RGB(255, 0, 0));
    dc.Flush();
    EXPECT_EQ(InkBox(dc), CRect(30, 40, 231, 171));
    EXPECT_EQ(dc.GetDevicePixel(130, 105), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetDevicePixel(31, 105), kBlack);
}

TEST(ShapeOutlines, TurnedOutlinesMapFromTheirRotationsOrigin)
{
    // An outline box of 100 x 50 onto the target (10, 20)-(210, 120):
    // twice as wide and twice as high.
    const CRect box(0, 0, 100, 50);
    const CRect target(10, 20, 210, 120);
    const struct
    {
        int rotation;
        POINT in;
        POINT out;
    } cases[] = {
        {0, {0, 0}, {10, 20}},      {0, {100, 50}, {210, 120}}, {90, {0, -50}, {34, 20}},
        {90, {100, 0}, {234, 120}}, {180, {0, -100}, {10, 20}}, {180, {50, -50}, {110, 120}},
        {270, {0, -50}, {-14, 20}}, {45, {10, 10}, {20, 20}},   {0, {33, 33}, {76, 86}},
    };
    for (const auto& c : cases)
    {
        std::vector<POINT> points{c.in};
        CShapeData::MapRotated(points, box, target, c.rotation);
        EXPECT_EQ(points[0].x, c.out.x) << c.rotation;
        EXPECT_EQ(points[0].y, c.out.y) << c.rotation;
    }
    std::vector<POINT> points{{5, 5}};
    CShapeData::MapRotated(points, CRect(0, 0, 0, 50), target, 0);
    EXPECT_EQ(points[0].x, 5); // no box, no mapping
}

TEST(ShapeOutlines, PairedShapesFillTheRectangleAndTurnedOnesShiftSideways)
{
    CImageDC dc(300, 200, kWhite);
    MapLabel(dc);
    Ink ink(dc);
    CShapeData shape;
    // Pixels (30, 40)-(230, 140): both shapes squeezed from a 200 square.
    shape.DrawPair(&dc, kFrame, kBackground, CRect(20, 40, 420, 240), 0);
    Keep(dc, "shape-pair.png");
    EXPECT_EQ(InkBox(dc), CRect(30, 40, 231, 141));
    EXPECT_EQ(dc.GetDevicePixel(130, 90), kBlack); // the star
    EXPECT_EQ(dc.GetDevicePixel(31, 90), kBlack);  // the band

    CImageDC none(300, 200, kWhite);
    MapLabel(none);
    Ink noInk(none);
    shape.DrawPair(&none, 0, 0, CRect(20, 40, 420, 240), 0);
    none.Flush();
    EXPECT_EQ(InkBox(none).right, -1);

    CImageDC turned(300, 200, kWhite);
    MapLabel(turned);
    Ink turnedInk(turned);
    shape.DrawPair(&turned, kFrame, 0, CRect(20, 40, 420, 240), 90);
    Keep(turned, "shape-pair-90.png");
    EXPECT_EQ(InkBox(turned), CRect(54, 40, 255, 141)); // 0.12 of the width to the right
}
