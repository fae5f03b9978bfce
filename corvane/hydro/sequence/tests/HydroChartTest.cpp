#include "hydro/sequence/HydroChart.h"

#include "gdi/ImageDC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Whether `color` is drawn within two pixels of (x, y).
bool ColorNear(CImageDC& image, int x, int y, COLORREF color)
{
    for (int dy = -2; dy <= 2; ++dy)
    {
        for (int dx = -2; dx <= 2; ++dx)
        {
            if (image.GetDevicePixel(x + dx, y + dy) == color)
                return true;
        }
    }
    return false;
}

// The plot area's pixel for a time and a value, from the chart's own ranges
// and the plot rectangle of a 600 x 300 picture.
POINT At(const CHydroChart& chart, double time, double value, bool right)
{
    const CRect area(64, 44, 600 - 72, 300 - 56);
    double tMin = 0, tMax = 0, vMin = 0, vMax = 0;
    chart.GetTimeRange(tMin, tMax);
    chart.GetAxisRange(right, vMin, vMax);
    return POINT{area.left + static_cast<LONG>((time - tMin) / (tMax - tMin) * area.Width() + 0.5),
                 area.bottom -
                     static_cast<LONG>((value - vMin) / (vMax - vMin) * area.Height() + 0.5)};
}
} // namespace

TEST(HydroChartTest, TestChartDrawsEachSeriesOnItsAxis)
{
    CHydroChart chart = CHydroChart::ForTest(2);
    ASSERT_EQ(chart.GetSeries().size(), 3u);
    EXPECT_EQ(chart.GetSeries()[1].m_strName, "Jacket 2");
    EXPECT_EQ(chart.GetSeries()[2].m_strName, "Pressure");
    chart.AddPoint(0.0, {0.0, 10.0, 0.0});
    chart.AddPoint(60.0, {60.0, 10.0, 6000.0});
    chart.AddPoint(61.0, {60.0, CHydroChart::kDefaultNullData, 6000.0});
    chart.AddPoint(100.0, {60.0, 10.0, 6000.0});

    double min = 0, max = 0;
    chart.GetTimeRange(min, max);
    EXPECT_EQ(max, 120.0); // held to two minutes
    chart.GetAxisRange(true, min, max);
    EXPECT_EQ(max, 7500.0);

    CImageDC image(600, 300);
    chart.Draw(image, CRect(0, 0, 600, 300));
    const COLORREF jacket1 = chart.GetSeries()[0].m_color;
    const COLORREF jacket2 = chart.GetSeries()[1].m_color;
    const COLORREF pressure = chart.GetSeries()[2].m_color;
    POINT p = At(chart, 30.0, 30.0, false);
    EXPECT_TRUE(ColorNear(image, p.x, p.y, jacket1));
    p = At(chart, 30.0, 10.0, false);
    EXPECT_TRUE(ColorNear(image, p.x, p.y, jacket2));
    p = At(chart, 30.0, 3000.0, true);
    EXPECT_TRUE(ColorNear(image, p.x, p.y, pressure));
    // A null value breaks jacket 2's line; jacket 1's goes on.
    p = At(chart, 80.0, 10.0, false);
    EXPECT_FALSE(ColorNear(image, p.x, p.y, jacket2));
    p = At(chart, 80.0, 60.0, false);
    EXPECT_TRUE(ColorNear(image, p.x, p.y, jacket1));
    // Past the data nothing is drawn.
    p = At(chart, 110.0, 60.0, false);
    EXPECT_FALSE(ColorNear(image, p.x, p.y, jacket1));

    // A longer test lets the time axis grow to the data.
    chart.AddPoint(240.0, {60.0, 10.0, 6000.0});
    chart.ReleaseTimeRange();
    chart.GetTimeRange(min, max);
    EXPECT_EQ(max, 240.0);
}

// The test window's first jacket is green and the view's expansion red and
// pressure green, as the shop has always seen them: the test window's
// pressure is drawn in neither, so that red never stands for the pressure
// in one window and the expansion in the other.
TEST(HydroChartTest, NoColourMeansExpansionInOneChartAndPressureInTheOther)
{
    const CHydroChart test = CHydroChart::ForTest(4);
    const CHydroChart view = CHydroChart::ForView();
    ASSERT_EQ(test.GetSeries().size(), 5u);
    ASSERT_EQ(view.GetSeries().size(), 2u);
    EXPECT_EQ(test.GetSeries()[0].m_color, RGB(0, 198, 0));
    EXPECT_EQ(view.GetSeries()[0].m_color, RGB(255, 0, 0));
    EXPECT_EQ(view.GetSeries()[1].m_color, RGB(0, 255, 0));
    const COLORREF pressure = test.GetSeries()[4].m_color;
    for (const CHydroChart::Series& series : view.GetSeries())
        EXPECT_NE(pressure, series.m_color) << series.m_strName.GetString();
    for (int jacket = 0; jacket < 4; ++jacket)
        EXPECT_NE(test.GetSeries()[jacket].m_color, pressure) << jacket;
}

TEST(HydroChartTest, ViewChartFitsTheExpansionAndDrawsEmpty)
{
    CHydroChart chart = CHydroChart::ForView();
    CImageDC empty(600, 300);
    chart.Draw(empty, CRect(0, 0, 600, 300)); // titles and axes only
    const COLORREF expansion = chart.GetSeries()[0].m_color;
    EXPECT_EQ(expansion, RGB(255, 0, 0));
    EXPECT_EQ(chart.GetSeries()[1].m_color, RGB(0, 255, 0));
    double min = 0, max = 0;
    chart.GetAxisRange(true, min, max);
    EXPECT_EQ(max, 10000.0);

    chart.AddPoint(0.0, {0.0, 0.0});
    chart.AddPoint(10.0, {37.0, 5000.0});
    chart.GetAxisRange(false, min, max);
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, 40.0);
    CImageDC image(600, 300);
    chart.Draw(image, CRect(0, 0, 600, 300));
    const POINT p = At(chart, 5.0, 18.5, false);
    EXPECT_TRUE(ColorNear(image, p.x, p.y, expansion));

    chart.RemoveAllPoints();
    EXPECT_EQ(chart.GetPointCount(), 0);
}

TEST(HydroChartTest, DamagedStoredReadingsStillDraw)
{
    // Samples read from a damaged record: an endless time, readings at the
    // ends of the number range and a time far before the test. Drawing
    // them once stepped a tick at a time along an endless axis.
    CHydroChart chart = CHydroChart::ForView();
    chart.AddPoint(0.0, {0.0, 0.0});
    chart.AddPoint(std::numeric_limits<double>::infinity(), {1.0, 1.0});
    chart.AddPoint(-1e12, {-1e308, 5000.0});
    chart.AddPoint(5.0, {1e308, 5000.0});
    chart.AddPoint(10.0, {30.0, 5000.0});
    double min = 0, max = 0;
    chart.GetTimeRange(min, max);
    EXPECT_EQ(max, 10.0);
    chart.GetAxisRange(false, min, max);
    EXPECT_TRUE(std::isfinite(max - min)) << min << " " << max;

    CImageDC image(600, 300);
    chart.Draw(image, CRect(0, 0, 600, 300));
}
