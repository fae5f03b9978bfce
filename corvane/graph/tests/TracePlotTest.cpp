#include "graph/testing/GraphTestSupport.h"

#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/Pen.h"
#include "graph/GraphConstants.h"
#include "graph/GraphPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

using namespace graphtest;

namespace
{

int Arial12Height(CDC& dc)
{
    CFont font;
    font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0, "Arial");
    CFont* old = dc.SelectObject(&font);
    const int height = dc.GetTextExtent("8").cy;
    dc.SelectObject(old);
    return height;
}

class TracePlots : public ::testing::Test
{
protected:
    GraphFixture m_fixture;
    CGraphPainter m_painter;
    void SetUp() override { m_painter.SetDocument(&m_fixture.Doc()); }
};

} // namespace

TEST(PolarToScreen, PointsFollowTheAngleCounterClockwiseFromTheTop)
{
    const CRect rect(0, 0, 200, 200);
    struct Case
    {
        int step, height;
        double zoom;
        int x, y;
    };
    // Full scale reaches the radius (truncated towards the centre); step 0
    // is straight up and a quarter turn (360 steps) lies to the left.
    const Case cases[] = {
        {0, 1023, 1.0, 100, 1},
        {360, 1023, 1.0, 1, 100},
        {720, 1023, 1.0, 100, 199},
        {1080, 1023, 1.0, 199, 100},
        {0, 511, 2.0, 100, 1},
        {0, 0, 1.0, 100, 100},
        {1440, 1023, 1.0, 100, 100},
        {-1, 1023, 1.0, 100, 100},
        // Past full scale (or zoomed past it) the point leaves the circle.
        {0, 2046, 1.0, 100, -99},
        {360, 800, 2.0, -56, 100},
    };
    for (const Case& c : cases)
    {
        int x = 0;
        int y = 0;
        CGraphPainter::PolarToScreen(c.step, c.height, 100, rect, x, y, c.zoom);
        EXPECT_EQ(x, c.x) << "step " << c.step << " height " << c.height;
        EXPECT_EQ(y, c.y) << "step " << c.step << " height " << c.height;
    }
    // A height no signal has still gives coordinates a device can take.
    int x = 0;
    int y = 0;
    CGraphPainter::PolarToScreen(0, 2000000000, 100, rect, x, y, 1.0);
    EXPECT_LT(y, -100000);
    EXPECT_GT(y, -2000000);
}

TEST(ThreadColours, ThreadFourteenRepeatsThreadOne)
{
    EXPECT_EQ(CGraphPainter::ThreadColour(0), RGB(255, 0, 0));
    EXPECT_EQ(CGraphPainter::ThreadColour(13), CGraphPainter::ThreadColour(0));
    EXPECT_EQ(CGraphPainter::ThreadColour(14), CGraphPainter::ThreadColour(1));
    EXPECT_EQ(CGraphPainter::ThreadColour(12), RGB(0, 127, 127));
}

TEST(DisplayRows, RowsGrowWithTheTurns)
{
    // Individual threads: 3 rows up to 12 turns, then one row per 4 turns.
    EXPECT_EQ(CGraphPainter::IndividualThreadRows(0), 3);
    EXPECT_EQ(CGraphPainter::IndividualThreadRows(11), 3);
    EXPECT_EQ(CGraphPainter::IndividualThreadRows(12), 4);
    EXPECT_EQ(CGraphPainter::IndividualThreadRows(15), 4);
    EXPECT_EQ(CGraphPainter::IndividualThreadRows(16), 5);
    // Multi-row linear: 2 rows up to 8 turns, then D div 4 + 1.
    EXPECT_EQ(CGraphPainter::MultiRowLinearRows(0), 2);
    EXPECT_EQ(CGraphPainter::MultiRowLinearRows(7), 2);
    EXPECT_EQ(CGraphPainter::MultiRowLinearRows(8), 3);
    EXPECT_EQ(CGraphPainter::MultiRowLinearRows(12), 4);
}

TEST_F(TracePlots, OverlayDrawsTheSignalAtItsPolarPointInsideTheGrid)
{
    // One turn at height 511 over a baseline of 0: a circle of half the
    // plot radius in the first thread colour.
    m_fixture.FillConstant(1, 511);
    m_fixture.Doc().m_dBaseline = 0;
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kThreadOverlay;
    CImageDC dc(400, 400, kBlack);
    m_painter.DrawCaptureDisplay(dc, CRect(0, 0, 400, 400), false);
    // R = 180: the signal at y = 200 - trunc(0.4995 * 180) = 111, the grid
    // circle at y = 20.
    EXPECT_TRUE(AnyPixel(dc, CRect(198, 109, 203, 114), RGB(255, 0, 0)));
    EXPECT_TRUE(AnyPixel(dc, CRect(198, 18, 203, 23), kWhite));
    EXPECT_TRUE(AnyPixel(dc, CRect(109, 198, 114, 203), RGB(255, 0, 0)));
    // Inside the signal circle nothing is drawn.
    EXPECT_FALSE(AnyPixel(dc, CRect(150, 150, 250, 250), RGB(255, 0, 0)));
}

// A signal above full scale leaves the grid circle, showing how far it goes,
// and stops at the plot's rectangle.
TEST_F(TracePlots, OverlayDrawsASignalAboveFullScaleOutsideTheCircleClippedToThePlot)
{
    m_fixture.FillConstant(1, 1500);
    m_fixture.Doc().m_dBaseline = 0;
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kThreadOverlay;
    CImageDC dc(500, 500, kBlack);
    m_painter.DrawCaptureDisplay(dc, CRect(0, 0, 400, 400), false);
    // R = 180, the signal's radius trunc(1500 / 1023 * 180) = 263: at 45
    // degrees it stands at (200 + 186, 200 - 186), beyond the grid circle.
    EXPECT_TRUE(AnyPixel(dc, CRect(380, 8, 392, 20), RGB(255, 0, 0)));
    EXPECT_FALSE(AnyPixel(dc, CRect(320, 66, 334, 80), RGB(255, 0, 0)));
    // Nothing beyond the plot's rectangle.
    EXPECT_FALSE(AnyPixel(dc, CRect(400, 0, 500, 500), RGB(255, 0, 0)));
    EXPECT_FALSE(AnyPixel(dc, CRect(0, 400, 500, 500), RGB(255, 0, 0)));
}

TEST_F(TracePlots, IndividualThreadsDrawEachTurnAtItsPolarPointsInItsOwnCell)
{
    // Two turns at height 511: 3 rows of 4 cells of 200 x 200 pixels, each
    // circle of radius 80; each turn's signal lies where PolarToScreen puts
    // it in its cell, in its own colour, and nowhere near the centre.
    m_fixture.FillConstant(2, 511);
    m_fixture.Doc().m_dBaseline = 0;
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kIndividualThreads;
    CImageDC dc(800, 600, kBlack);
    m_painter.DrawCaptureDisplay(dc, CRect(0, 0, 800, 600), false);
    const int radius = 80;
    for (int turn = 0; turn < 2; ++turn)
    {
        const CRect cell(200 * turn, 0, 200 * (turn + 1), 200);
        const COLORREF colour = CGraphPainter::ThreadColour(turn);
        for (int step : {0, 180, 360, 540, 720, 900, 1080, 1260, 1439})
        {
            int x = 0;
            int y = 0;
            CGraphPainter::PolarToScreen(step, 511, radius, cell, x, y, 1.0);
            EXPECT_TRUE(AnyPixel(dc, CRect(x - 2, y - 2, x + 3, y + 3), colour))
                << "turn " << turn << " step " << step;
        }
        const CPoint centre = cell.CenterPoint();
        EXPECT_FALSE(
            AnyPixel(dc, CRect(centre.x - 25, centre.y - 25, centre.x + 25, centre.y + 25), colour))
            << "turn " << turn;
    }
}

TEST_F(TracePlots, OverlaySkipsSamplesAtTheBaselineThatTheLinearGraphDraws)
{
    m_fixture.FillConstant(1, 200);
    m_fixture.Doc().m_dBaseline = 200;
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kThreadOverlay;
    CImageDC overlay(400, 400, kBlack);
    m_painter.DrawCaptureDisplay(overlay, CRect(0, 0, 400, 400), false);
    EXPECT_FALSE(AnyPixel(overlay, CRect(0, 0, 400, 400), RGB(255, 0, 0), 30));

    // Height 0 lies on the cell's bottom in the linear graph.
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kMultiRowLinear;
    CImageDC linear(800, 400, kBlack);
    m_painter.DrawCaptureDisplay(linear, CRect(0, 0, 800, 400), false);
    const int textHeight = Arial12Height(linear);
    const int cellBottom = 200 - textHeight;
    EXPECT_TRUE(
        AnyPixel(linear, CRect(60, cellBottom - 1, 150, cellBottom + 2), RGB(255, 0, 0), 30));
}

TEST_F(TracePlots, OverlayColourCountsWholeTurnsFromTheFirstSample)
{
    // The recording starts half a turn in: its first 1440 samples (height
    // 700) keep the first colour although the turn changes at the top; the
    // next 1440 (height 400) take the second.
    CAngularTrace& trace = m_fixture.Doc().m_InspectionTrace;
    for (int i = 0; i < 2 * kSteps; ++i)
        trace.SetSample(GraphFixture::IndexOf(-1, 720) + i, i < kSteps ? 700 : 400);
    m_fixture.Doc().m_dBaseline = 0;
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kThreadOverlay;
    CImageDC dc(400, 400, kBlack);
    m_painter.DrawCaptureDisplay(dc, CRect(0, 0, 400, 400), false);
    SavePicture(dc, "overlay-colour-spans");
    // Step 0 (top) of turn 0 at height 700 is 720 samples after the first.
    const int top = 200 - static_cast<int>(700 * 0.0009775171065493646 * 180);
    EXPECT_TRUE(AnyPixel(dc, CRect(197, top - 2, 204, top + 3), RGB(255, 0, 0), 30));
    EXPECT_FALSE(AnyPixel(dc, CRect(197, top - 2, 204, top + 3), RGB(0, 255, 0), 30));
    // Step 720 (bottom) of turn 0 at height 400 is 1440 samples after it.
    const int bottom = 200 + static_cast<int>(400 * 0.0009775171065493646 * 180);
    EXPECT_TRUE(AnyPixel(dc, CRect(197, bottom - 2, 204, bottom + 3), RGB(0, 255, 0), 30));
}

TEST_F(TracePlots, The180LabelIsOnTheOverlayAndNotOnTheIndividualThreads)
{
    m_fixture.FillConstant(1, 100);
    m_fixture.Doc().m_dBaseline = 0;
    // The overlay's 180 label sits below the circle: R = 180, at 1.08 R.
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kThreadOverlay;
    CImageDC overlay(400, 400, kBlack);
    m_painter.DrawCaptureDisplay(overlay, CRect(0, 0, 400, 400), false);
    EXPECT_TRUE(AnyPixel(overlay, CRect(185, 388, 215, 400), kWhite, 100));
    EXPECT_TRUE(AnyPixel(overlay, CRect(185, 0, 215, 12), kWhite, 100)); // 0°

    // Individual threads: cell 0 of 4 x 3 in 800 x 900 is 200 x 300,
    // R = trunc(100 * 0.8) = 80 around (100, 150); the 180 label would be
    // at 1.16 R below the centre.
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kIndividualThreads;
    CImageDC threads(800, 900, kBlack);
    m_painter.DrawCaptureDisplay(threads, CRect(0, 0, 800, 900), false);
    EXPECT_TRUE(AnyPixel(threads, CRect(85, 50, 115, 64), kWhite, 100));    // 0° above
    EXPECT_FALSE(AnyPixel(threads, CRect(88, 236, 112, 250), kWhite, 100)); // no 180°
    EXPECT_TRUE(AnyPixel(threads, CRect(0, 142, 16, 158), kWhite, 100));    // 90° left
}

TEST_F(TracePlots, LevelMeterShowsTheLevelAndBaselineAndNarrowsThePlot)
{
    m_fixture.Doc().m_dBaseline = 256;
    m_painter.SetLiveValueSource([] { return GraphLiveValues{512, 30, {}}; });
    CImageDC dc(200, 220, kBlack);
    dc.SelectStockObject(WHITE_PEN);
    CRect rect(0, 0, 200, 220);
    m_painter.DrawLevelMeter(&dc, &rect);
    EXPECT_EQ(rect.right, 160);
    // H = 200: the bar from y = 100 to 200 between x = 170 and 190.
    EXPECT_TRUE(Near(dc.GetDevicePixel(180, 120), kWhite, 10));
    EXPECT_TRUE(Near(dc.GetDevicePixel(180, 95), kBlack, 10));
    // Baseline 256 of 1024: the green line at y = 150 from x = 160 to 200.
    EXPECT_TRUE(Near(dc.GetDevicePixel(163, 150), RGB(0, 220, 0), 30));
    // The level's number under the bar.
    EXPECT_TRUE(AnyPixel(dc, CRect(170, 200, 190, 212), kWhite, 100));
}

// The largest level's number shows whole under the bar, not cut to the
// bar's width.
TEST_F(TracePlots, LevelMeterShowsAFourDigitLevelWhole)
{
    m_painter.SetLiveValueSource([] { return GraphLiveValues{1023, 0, {}}; });
    CImageDC meter(200, 220, kBlack);
    CRect rect(0, 0, 200, 220);
    m_painter.DrawLevelMeter(&meter, &rect);

    CImageDC whole(200, 220, kBlack);
    CFont font;
    font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0, "Arial");
    CFont* old = whole.SelectObject(&font);
    whole.SetTextColor(kWhite);
    whole.SetBkMode(TRANSPARENT);
    CRect box(150, 200, 210, 210);
    whole.DrawText("1023", &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    whole.SelectObject(old);

    // Text pixels, light on the black: the number's ink right of the bar's
    // middle is all there.
    const auto ink = [](CImageDC& dc)
    {
        int count = 0;
        for (int y = 202; y < 220; ++y)
            for (int x = 181; x < 200; ++x)
                count += Near(dc.GetDevicePixel(x, y), kWhite, 128) ? 1 : 0;
        return count;
    };
    EXPECT_GT(ink(whole), 0);
    EXPECT_GE(ink(meter), ink(whole));
}

TEST_F(TracePlots, CaptureShowsNeitherLevelMeterNorCursor)
{
    m_fixture.FillConstant(1, 700);
    m_painter.SetLiveValueSource([] { return GraphLiveValues{1000, 30, {}}; });
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kMultiRowLinear;
    CImageDC capture(800, 400, kBlack);
    m_painter.DrawCaptureDisplay(capture, CRect(0, 0, 800, 400), false);
    // The meter's bar would fill x 770..790 from y 380 nearly to the top.
    EXPECT_FALSE(AnyPixel(capture, CRect(772, 100, 788, 300), kWhite, 30));

    // On the screen the meter is there.
    CImageDC screen(800, 425, kBlack);
    m_painter.DrawDisplay(screen, CRect(0, 0, 800, 425), CGraphPainter::kMultiRowLinear);
    EXPECT_TRUE(AnyPixel(screen, CRect(772, 100, 788, 300), kWhite, 30));
}

TEST_F(TracePlots, LinearRowsPlaceEachTurnInItsCell)
{
    // Nine turns give three rows of four cells; each turn at height 511.
    m_fixture.FillConstant(9, 511);
    m_fixture.Doc().m_dBaseline = 0;
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kMultiRowLinear;
    CImageDC dc(815, 600, kBlack);
    m_painter.DrawCaptureDisplay(dc, CRect(0, 0, 815, 600), false);
    const int textHeight = Arial12Height(dc);
    // Scale labels take 15 pixels: cells are 200 wide from x = 15, rows
    // 200 high, each cell's bottom raised by a text height.
    for (int k = 0; k < 9; ++k)
    {
        const int left = 15 + 200 * (k % 4);
        const int bottom = 200 * (k / 4 + 1) - textHeight;
        const int cellHeight = 200 - textHeight;
        const int y = bottom - 511 * cellHeight / 1023;
        EXPECT_TRUE(AnyPixel(dc, CRect(left + 90, y - 1, left + 110, y + 2),
                             CGraphPainter::ThreadColour(k), 30))
            << "turn " << k;
    }
    // The tenth cell stays empty.
    EXPECT_FALSE(
        AnyPixel(dc, CRect(215 + 50, 400, 215 + 150, 590), CGraphPainter::ThreadColour(9), 30));
}

TEST_F(TracePlots, LinearHeightsStopAtTheCellTop)
{
    m_fixture.FillConstant(5, 1000);
    m_fixture.Doc().m_dBaseline = 0;
    m_fixture.Doc().m_dZoom = 4.0;
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kMultiRowLinear;
    CImageDC dc(815, 400, kBlack);
    m_painter.DrawCaptureDisplay(dc, CRect(0, 0, 815, 400), false);
    SavePicture(dc, "linear-clamped");
    // Turn 4 opens the second row (y 200..400): its line is held at the
    // cell's top edge (where the grid's row line covers it), so nothing of
    // it reaches into the first row.
    EXPECT_FALSE(AnyPixel(dc, CRect(15, 0, 815, 199), CGraphPainter::ThreadColour(4), 30));
    EXPECT_FALSE(AnyPixel(dc, CRect(15, 205, 815, 400), CGraphPainter::ThreadColour(4), 30));
}

TEST_F(TracePlots, CrackLabelsOfTheTopRowStayInsideThePlot)
{
    // The synthetic crack of turn 3 lies in the top row's last cell; zoomed
    // in, its peak touches the row's top, where the three labels above it
    // would start above the plot and be cut off.
    m_fixture.FillSyntheticInspection();
    m_fixture.Doc().m_dZoom = 8.0;
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kMultiRowLinear;
    // Cell 3 spans x 615..815; the crack is a quarter of the way across.
    // The peak's own white line runs down at x: only the labels' left
    // halves are counted.
    const int x = 615 + 200 * kCrackStep / kSteps;
    // The white label pixels around the plot's top edge, the plot drawn
    // from the top of the picture or further down it.
    auto labelPixels = [&](int plotTop, const char* name)
    {
        CImageDC dc(815, plotTop + 400, kBlack);
        m_painter.DrawCaptureDisplay(dc, CRect(0, plotTop, 815, plotTop + 400), false);
        SavePicture(dc, name);
        int count = 0;
        for (int y = std::max(0, plotTop - 60); y < plotTop + 60; ++y)
            for (int left = x - 60; left < x - 5; ++left)
                count += Near(dc.GetDevicePixel(left, y), kWhite, 30) ? 1 : 0;
        return count;
    };
    const int atTop = labelPixels(0, "crack-labels-top-row");
    const int lower = labelPixels(100, "crack-labels-lower");
    EXPECT_GT(atTop, 0);
    EXPECT_EQ(atTop, lower) << "the labels at the picture's top are cut off";
}

TEST_F(TracePlots, CrackLabelsOfALowerRowStandAboveThePeakOverTheRowAbove)
{
    // Turn 4 opens the second row (y 200..400); zoomed in, the peak of its
    // crack touches the row's top. Only the top row moves its labels down:
    // here they stand above the peak, over the first row's captions.
    m_fixture.FillSyntheticInspection();
    CCorvaneDoc& doc = m_fixture.Doc();
    doc.m_dZoom = 8.0;
    doc.m_nDisplayType = CGraphPainter::kMultiRowLinear;
    const auto draw = [&](CImageDC& dc)
    { m_painter.DrawCaptureDisplay(dc, CRect(0, 0, 815, 600), false); };
    CImageDC without(815, 600, kBlack);
    draw(without);
    const int peak = GraphFixture::IndexOf(4, kCrackStep);
    doc.m_InspectionTrace.GetIndications().Add(new CIndication(
        peak - 11, peak + 11, peak, kCrackHeight, 4, peak - 6, peak + 6, kBaseSignal));
    CImageDC with(815, 600, kBlack);
    draw(with);
    SavePicture(with, "crack-labels-second-row");

    // Away from the peak's own marks, the labels changed the three text
    // heights above the row's top and nothing below it.
    const int x = 15 + 200 * kCrackStep / kSteps;
    const int textHeight = Arial12Height(with);
    const auto changed = [&](int top, int bottom)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int column = 15; column < 815; ++column)
                if (std::abs(column - x) > 4)
                    count += with.GetDevicePixel(column, y) != without.GetDevicePixel(column, y);
        return count;
    };
    EXPECT_GT(changed(200 - 3 * textHeight, 200), 0);
    EXPECT_EQ(changed(201, 200 + 3 * textHeight), 0);
}

TEST_F(TracePlots, CrackLabelsAreCentredOnThePeakEvenAtThePlotsLeftEdge)
{
    // A crack near the left edge of the first cell: its labels stay centred
    // on the peak, reaching over the scale numbers beside the plot, on
    // either linear graph.
    CCorvaneDoc& doc = m_fixture.Doc();
    for (int displayType : {CGraphPainter::kMultiRowLinear, CGraphPainter::kSingleRowLinear})
    {
        SCOPED_TRACE(displayType);
        m_fixture.FillConstant(5, 600);
        doc.m_dBaseline = 0;
        doc.m_dZoom = 1.0;
        doc.m_nDisplayType = displayType;
        const auto draw = [&](CImageDC& dc)
        { m_painter.DrawCaptureDisplay(dc, CRect(0, 0, 815, 400), false); };
        CImageDC without(815, 400, kBlack);
        draw(without);
        constexpr int kStep = 72;
        const int peak = GraphFixture::IndexOf(0, kStep);
        doc.m_InspectionTrace.GetIndications().Add(
            new CIndication(peak - 11, peak + 11, peak, 600, 4, peak - 6, peak + 6, 0));
        CImageDC with(815, 400, kBlack);
        draw(with);
        SavePicture(with, displayType == CGraphPainter::kMultiRowLinear
                              ? "crack-labels-left-edge-multi"
                              : "crack-labels-left-edge-single");

        // The labels stand above the peak, whose height 600 puts it well
        // inside the cell: what changed there spans the widest label,
        // centred on the peak's column.
        const int cellWidth = (815 - 15) / 4;
        const int x = 15 + cellWidth * kStep / kSteps;
        int left = 815;
        int right = -1;
        for (int y = 0; y < 400; ++y)
            for (int column = 0; column < 815; ++column)
                if (with.GetDevicePixel(column, y) != without.GetDevicePixel(column, y))
                {
                    left = std::min(left, column);
                    right = std::max(right, column);
                }
        ASSERT_GT(right, left);
        EXPECT_LT(left, 15) << "the labels were moved in from the plot's edge";
        EXPECT_NEAR((left + right) / 2.0, x, 3.0);
    }
}

TEST_F(TracePlots, ScaleLabelsTickFourTimesARowAndShiftTheLeftEdge)
{
    CImageDC dc(100, 200, kBlack);
    CRect rect(0, 0, 100, 200);
    m_painter.DrawScaleLabels(&dc, &rect, 1, 200, 14);
    EXPECT_EQ(rect.left, 15);
    // Ticks at y = 200 - d - 14 for d = 0, 62, 124, 186, from x 2 to 10.
    for (int d : {0, 62, 124, 186})
        EXPECT_TRUE(Near(dc.GetDevicePixel(6, 200 - d - 14), kWhite, 10)) << d;
}

// On a printed page low rows have no room for four numbers each: those that
// would overlap are left out, the rest keep one number a row at least, and
// a tall row keeps all four. The screen and pictures show every number.
TEST_F(TracePlots, ScaleLabelsThatWouldOverlapAreLeftOutOnPaperOnly)
{
    CCorvaneDoc& doc = m_fixture.Doc();
    doc.m_dBaseline = 300;
    doc.m_dZoom = 1.0;
    struct Case
    {
        int rows;
        int rowHeight;
        size_t fewestPrinted;
    };
    for (const Case& c : {Case{1, 200, 4}, Case{12, 33, 12}, Case{24, 16, 12}})
        for (const bool printing : {true, false})
        {
            SCOPED_TRACE(testing::Message() << c.rows << (printing ? " printed" : " screen"));
            CImageDC dc(100, c.rows * c.rowHeight, printing ? kWhite : kBlack);
            dc.m_bPrinting = printing;
            CRect rect(0, 0, 100, c.rows * c.rowHeight);
            m_painter.DrawScaleLabels(&dc, &rect, c.rows, c.rowHeight, 14);
            const std::vector<CRect>& boxes = m_painter.ScaleLabelBoxes();
            if (!printing)
            {
                EXPECT_EQ(boxes.size(), static_cast<size_t>(4 * c.rows));
                continue;
            }
            EXPECT_GE(boxes.size(), c.fewestPrinted);
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_TRUE(boxes[i].bottom <= boxes[j].top || boxes[j].bottom <= boxes[i].top)
                        << i << " and " << j << " overlap";
        }

    // A long recording's graph on the screen's black and a picture's
    // white: thirteen rows, every number of each.
    m_fixture.FillConstant(60, 600);
    doc.m_nDisplayType = CGraphPainter::kMultiRowLinear;
    for (const bool white : {false, true})
    {
        CImageDC dc(815, 400, white ? kWhite : kBlack);
        m_painter.DrawCaptureDisplay(dc, CRect(0, 0, 815, 400), white);
        SavePicture(dc, white ? "scale-labels-many-rows-white" : "scale-labels-many-rows");
        EXPECT_EQ(m_painter.ScaleLabelBoxes().size(), 4u * 13u) << white;
    }
}

TEST_F(TracePlots, HeaderLineNamesScaleProbeAndCalibration)
{
    CCorvaneDoc& doc = m_fixture.Doc();
    doc.m_dBaseline = 120;
    doc.m_dZoom = 1.5;
    EXPECT_STREQ(m_painter.FormatHeaderLine().GetString(), "Baseline: 120, Zoom: 1.5X");

    doc.m_CalibrationResult.m_nHeight = 300;
    doc.m_CalibrationResult.m_nWidth = 4;
    doc.m_CalibrationResult.m_nBaseline = 180;
    doc.m_CalibrationResult.m_nFrequency = 150000;
    doc.m_nProbeID = 10001;
    doc.m_strCalibratedBy = "J. Smith";
    const CString description = doc.m_CalibrationResult.GetDescription(false);
    struct Case
    {
        int accelType;
        const char* probeSerial;
        const char* standardSerial;
        std::string expected;
    };
    const Case cases[] = {
        {1, "", "C7", "Baseline: 120, Zoom: 1.5X, Probe: 3/4-14 NGS; "},
        {2, "P12", "", "Baseline: 120, Zoom: 1.5X, PD Probe: 3/4-14 NGS (Serial# P12); "},
        {3, "P12", "C7",
         "Baseline: 120, Zoom: 1.5X, MAG Probe: 3/4-14 NGS (Serial# P12, Cal.Std. Serial# C7); "},
    };
    for (const Case& c : cases)
    {
        doc.m_nProbeAccelType = c.accelType;
        doc.m_strProbeSerialNumber = c.probeSerial;
        doc.m_strCalStdSerialNumber = c.standardSerial;
        EXPECT_EQ(m_painter.FormatHeaderLine().GetString(),
                  c.expected + description.GetString() + "; Calibrated By: J. Smith");
    }
}

// The header line is drawn as it is, however narrow the window: what does
// not fit runs past the edge, nothing is cut or replaced.
TEST_F(TracePlots, ALongHeaderLineIsDrawnAsItIs)
{
    CCorvaneDoc& doc = m_fixture.Doc();
    doc.m_CalibrationResult.m_nHeight = 300;
    doc.m_CalibrationResult.m_nWidth = 4;
    doc.m_CalibrationResult.m_nBaseline = 180;
    doc.m_CalibrationResult.m_nFrequency = 150000;
    doc.m_nProbeID = 10001;
    doc.m_nProbeAccelType = 3;
    doc.m_strProbeSerialNumber = "P-2024-000017";
    doc.m_strCalStdSerialNumber = "CS-2019-004411";
    doc.m_strCalibratedBy = "Maximilian Oberhauser-Lindqvist";
    const int narrow = 500;
    const int height = 200;
    const int top = height - CGraphPainter::kHeaderHeight;
    CImageDC dc(narrow, height, kBlack);
    m_painter.DrawDisplay(dc, CRect(0, 0, narrow, height), CGraphPainter::kMultiRowLinear);
    SavePicture(dc, "header-line-long");
    CImageDC wide(4000, height, kBlack);
    m_painter.DrawDisplay(wide, CRect(0, 0, 4000, height), CGraphPainter::kMultiRowLinear);
    // The strip of the narrow window shows the start of the same line.
    int differing = 0;
    for (int y = top; y < height; ++y)
        for (int x = 0; x < narrow; ++x)
            differing += dc.GetPixel(x, y) != wide.GetPixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(AnyPixel(dc, CRect(narrow - 20, top, narrow, height), kWhite, 60));
}

TEST_F(TracePlots, EmptyTraceDrawsGridsAndScalesOnly)
{
    for (int type : {1, 2, 3, 5})
    {
        m_fixture.Doc().m_nDisplayType = type;
        CImageDC dc(400, 300, kBlack);
        m_painter.DrawCaptureDisplay(dc, CRect(0, 0, 400, 300), false);
        for (int k = 0; k < 13; ++k)
        {
            if (CGraphPainter::ThreadColour(k) == RGB(128, 128, 128))
                continue;
            EXPECT_FALSE(AnyPixel(dc, CRect(0, 0, 400, 300), CGraphPainter::ThreadColour(k), 0))
                << "type " << type << " colour " << k;
        }
    }
}

TEST_F(TracePlots, DamagedScaleSamplesAndIndicationsDrawWithoutFault)
{
    // What a damaged data file may hold: samples and indication fields far
    // out of range, a baseline that is no number, a zoom of 0 or huge.
    CCorvaneDoc& doc = m_fixture.Doc();
    CAngularTrace& trace = doc.m_InspectionTrace;
    trace.SetSample(GraphFixture::IndexOf(0, 10), 2147483647);
    trace.SetSample(GraphFixture::IndexOf(0, 20), -2147483647);
    trace.SetSample(GraphFixture::IndexOf(1, 700), 2000000000);
    trace.GetIndications().Add(
        new CIndication(-2147483647, 2147483647, 2147483647, 2147483647, -2147483647, 0, -1, 0));
    trace.GetIndications().Add(
        new CIndication(0, 0, GraphFixture::IndexOf(1, 700), 2147483647, 2147483647, 0, 0, 0));
    doc.m_CalibrationResult.m_nHeight = 1;
    for (double baseline : {std::nan(""), 1e300, -1e300, 0.0})
        for (double zoom : {0.0, 1e300, -5.0, std::nan("")})
        {
            doc.m_dBaseline = baseline;
            doc.m_dZoom = zoom;
            for (int type : {1, 2, 3, 5})
            {
                CImageDC dc(300, 200, kBlack);
                m_painter.DrawDisplay(dc, CRect(0, 0, 300, 200), type);
            }
        }
    doc.m_dZoom = 1.0;
    doc.m_dBaseline = 0;
    EXPECT_STREQ(m_painter.FormatHeaderLine().GetString(), "Baseline: 0, Zoom: 1.0X");
}

TEST_F(TracePlots, RepaintsWithKeptLabelsMatchTheFirstRepaintOfAThread)
{
    // Laid-out labels are kept per thread from one repaint to the next: a
    // repaint that finds them (here the third) gives the pixels of a first
    // repaint on a thread that has none.
    m_fixture.FillSyntheticInspection(14);
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kIndividualThreads;
    const CRect client(0, 0, 960, 540);
    CImageDC kept(client.Width(), client.Height(), kBlack);
    for (int i = 0; i < 3; ++i)
        m_painter.DrawDisplay(kept, client, CGraphPainter::kIndividualThreads);
    CImageDC fresh(client.Width(), client.Height(), kBlack);
    std::thread(
        [&]
        {
            CGraphPainter painter;
            painter.SetDocument(&m_fixture.Doc());
            painter.DrawDisplay(fresh, client, CGraphPainter::kIndividualThreads);
        })
        .join();
    int differing = 0;
    for (int y = 0; y < client.Height(); ++y)
        for (int x = 0; x < client.Width(); ++x)
            differing += kept.GetDevicePixel(x, y) != fresh.GetDevicePixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// Signal filled in for what the line lost is shaded behind its thread in
// the linear graphs, the rest of the thread not.
TEST_F(TracePlots, FilledSignalIsShadedBehindItsThread)
{
    m_fixture.FillConstant(2, 300);
    m_fixture.Doc().m_InspectionTrace.SetFilledStretches(
        {{GraphFixture::IndexOf(0, 360), GraphFixture::IndexOf(0, 720)}});
    const COLORREF band = graphdraw::kFilledBandScreen;
    for (int type : {CGraphPainter::kMultiRowLinear, CGraphPainter::kSingleRowLinear})
    {
        SCOPED_TRACE(type);
        m_fixture.Doc().m_nDisplayType = type;
        CImageDC dc(800, 400, kBlack);
        m_painter.DrawCaptureDisplay(dc, CRect(0, 0, 800, 400), false);
        // Four threads to a row after the scale: thread 0 in the first
        // quarter, steps 360 to 720 in its second eighth.
        EXPECT_TRUE(AnyPixel(dc, CRect(90, 40, 105, 120), band, 10));
        EXPECT_FALSE(AnyPixel(dc, CRect(140, 40, 190, 120), band, 10));
        EXPECT_FALSE(AnyPixel(dc, CRect(230, 40, 390, 120), band, 10));
    }
    m_fixture.Doc().m_InspectionTrace.SetFilledStretches({});
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kMultiRowLinear;
    CImageDC clean(800, 400, kBlack);
    m_painter.DrawCaptureDisplay(clean, CRect(0, 0, 800, 400), false);
    EXPECT_FALSE(AnyPixel(clean, CRect(0, 0, 800, 400), band, 10));
}
