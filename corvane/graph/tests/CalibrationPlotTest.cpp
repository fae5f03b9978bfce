#include "graph/testing/PictureTools.h"

#include "signal/Accelerometer.h"
#include "graph/CalibrationPlot.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"

#include <gtest/gtest.h>

using namespace graphtest;

namespace
{

constexpr COLORREF kDot = CAccelerometer::kDotColour;

// A block of dots: grid rows `row`..`row + 15`, columns `column`..+15.
void AddBlock(CAccelerometer& accelerometer, int row, int column)
{
    const int side = accelerometer.GetGridSide();
    for (int r = row; r < row + 16; ++r)
        for (int c = column; c < column + 16; ++c)
            accelerometer.AddReading(static_cast<WORD>(c * 8),
                                     static_cast<WORD>((side - 1 - r) * 8));
}

int CountOther(CImageDC& dc, COLORREF background, const CRect& box)
{
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += dc.GetDevicePixel(x, y) != background ? 1 : 0;
    return count;
}

} // namespace

TEST(AccelerometerPlot, TheDotPictureStaysSquareInAnyRectangle)
{
    for (const CRect& rect : {CRect(0, 0, 400, 300), CRect(20, 10, 220, 410)})
    {
        const CRect square = CAccelerometer::SquareIn(rect);
        EXPECT_EQ(square.Width(), square.Height());
        EXPECT_EQ(square.Width(), std::min(rect.Width(), rect.Height()));
        EXPECT_EQ(square.left - rect.left, rect.right - square.right);
        EXPECT_EQ(square.top - rect.top, rect.bottom - square.bottom);
    }
}

TEST(AccelerometerPlot, DotsAreStretchedOverTheSquareWithGridRowZeroAtTheBottom)
{
    CAccelerometer accelerometer;
    // A block near the grid's top left (rows 16..31, columns 32..47).
    AddBlock(accelerometer, 16, 32);
    CImageDC dc(700, 512, kWhite);
    dc.SetTextColor(kBlack);
    accelerometer.DrawPlot(dc, CRect(0, 0, 700, 512));
    SavePicture(dc, "accelerometer-plot");

    // The square is (94, 0, 606, 512): one grid cell a pixel. Left of it the
    // picture is untouched but for the caption.
    EXPECT_EQ(dc.GetDevicePixel(93, 300), kWhite);
    EXPECT_EQ(dc.GetDevicePixel(606, 300), kWhite);
    EXPECT_EQ(dc.GetDevicePixel(94, 300), kBlack);
    EXPECT_EQ(dc.GetDevicePixel(605, 300), kBlack);
    // Grid row r is picture row 511 - r.
    EXPECT_EQ(Count(dc, kDot, CRect(94 + 32, 511 - 31, 94 + 48, 511 - 15)), 16 * 16);
    EXPECT_EQ(Count(dc, kDot, CRect(94, 0, 606, 512)), 16 * 16);
    // The caption "Angle: ..., Noise: ..." at (10, 50), in the text colour.
    EXPECT_GT(CountOther(dc, kWhite, CRect(10, 50, 94, 80)), 40);
    EXPECT_EQ(CountOther(dc, kWhite, CRect(0, 0, 94, 45)), 0);
}

TEST(CalibrationPlot, TheCalibrationDisplayFramesTitlesAndShowsTheSpeed)
{
    CAccelerometer accelerometer;
    AddBlock(accelerometer, 248, 248); // the middle of the grid
    for (const bool paper : {false, true})
    {
        const COLORREF background = paper ? kWhite : kBlack;
        const COLORREF text = paper ? kBlack : kWhite;
        CImageDC dc(800, 600, background);
        dc.SelectStockObject(paper ? BLACK_PEN : WHITE_PEN);
        CCalibrationPlot::DrawAccelerometerCalibration(dc, CRect(0, 0, 800, 600), accelerometer, 42,
                                                       paper);
        SavePicture(dc, paper ? "accelerometer-calibration-paper" : "accelerometer-calibration");
        // Margin 8; the frame in the current pen.
        EXPECT_EQ(dc.GetDevicePixel(8, 300), text);
        EXPECT_EQ(dc.GetDevicePixel(791, 300), text);
        EXPECT_EQ(dc.GetDevicePixel(7, 300), background);
        // The picture: rectangle (14, 14, 786, 586) made square (114..686).
        EXPECT_EQ(dc.GetDevicePixel(114, 300), kBlack);
        EXPECT_EQ(dc.GetDevicePixel(113, 300), background);
        EXPECT_EQ(dc.GetDevicePixel(400, 300), kDot);
        // Title at (18, 18), speed at (10, 78), angle caption at (10, 50):
        // text in the scheme's colour left of the picture.
        EXPECT_GT(CountOther(dc, background, CRect(18, 18, 114, 40)), 40);
        EXPECT_GT(CountOther(dc, background, CRect(10, 50, 114, 72)), 40);
        EXPECT_GT(CountOther(dc, background, CRect(10, 78, 114, 100)), 20);
        EXPECT_EQ(CountOther(dc, background, CRect(14, 110, 110, 580)), 0);
        // The text itself is in the scheme's colour (smoothed at its edges).
        EXPECT_GT(Count(dc, text, CRect(18, 18, 114, 100)), 5);
    }
}

// In a rectangle away from the corner (where a printed page puts the graph)
// the speed keeps its x of 10 and the angle caption its place at (10, 50):
// only the title follows the frame.
TEST(CalibrationPlot, TheSpeedAndTheAngleCaptionKeepTheirPlaces)
{
    CAccelerometer accelerometer;
    CImageDC dc(900, 1000, kWhite);
    dc.SelectStockObject(BLACK_PEN);
    // Frame (206, 406, 794, 994): margin 6 of a 600 wide rectangle.
    CCalibrationPlot::DrawAccelerometerCalibration(dc, CRect(200, 400, 800, 1000), accelerometer,
                                                   42, true);
    SavePicture(dc, "accelerometer-calibration-page");
    EXPECT_GT(CountOther(dc, kWhite, CRect(10, 50, 200, 72)), 40);
    EXPECT_GT(CountOther(dc, kWhite, CRect(10, 476, 200, 498)), 20);
    EXPECT_EQ(CountOther(dc, kWhite, CRect(200, 40, 900, 390)), 0);
}
