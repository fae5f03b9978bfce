// The live elements of a recording: the overlay's probe radius, the linear
// graphs' position cursors and the single-row graph following the probe,
// drawn on the screen only, never in a capture.

#include "graph/testing/GraphTestSupport.h"

#include "document/NoUnitLink.h"
#include "gdi/Font.h"
#include "gdi/ImageDC.h"
#include "graph/GraphPainter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace graphtest;

namespace
{

constexpr COLORREF kTeal = RGB(0, 127, 127);
constexpr COLORREF kYellow = RGB(220, 220, 0);

// A unit that is always there: its acquisition runs until it is stopped.
class RunningLink : public CNoUnitLink
{
public:
    bool Connect() override { return true; }
    bool Ping(bool) override { return true; }
    unsigned RunAcquisition(CCorvaneDoc&) override
    {
        while (!GetStopFlag())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }
};

// Exposes the scroll position the single-row graph sets while recording.
class ScrollingPainter : public CGraphPainter
{
public:
    int m_nSetPosition = -1;
    int m_nPosition = 0;

protected:
    int GetGraphScrollPos() const override { return m_nPosition; }
    void SetGraphScrollPos(int position) override { m_nSetPosition = position; }
};

class LiveElements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCorvaneDoc& doc = m_fixture.Doc();
        doc.SetUnitLink(std::make_unique<RunningLink>());
        m_painter.SetDocument(&doc);
        // Four turns recorded; the probe is now at 90 degrees of turn 3.
        for (int turn = 0; turn < 4; ++turn)
            for (int step = 0; step < kSteps; step += 3)
                if (turn < 3 || step <= 360)
                    doc.m_InspectionTrace.AddSample(500, step);
        doc.m_dBaseline = 0;
        doc.StartAcquisition(ICorvaneUnitLink::kModeRecording);
        ASSERT_TRUE(doc.IsAcquiring());
    }
    void TearDown() override { m_fixture.Doc().StopAcquisition(); }

    GraphFixture m_fixture;
    ScrollingPainter m_painter;
};

} // namespace

TEST_F(LiveElements, OverlayShowsTheProbeRadiusOnTheScreenOnly)
{
    ASSERT_EQ(m_fixture.Doc().m_InspectionTrace.GetLastAngle(), 360);
    // 440 x 425 on the screen: the plot is 440 x 400 less the meter, so the
    // radius points left from the centre (200, 200).
    CImageDC screen(440, 425, kBlack);
    m_painter.DrawDisplay(screen, CRect(0, 0, 440, 425), CGraphPainter::kThreadOverlay);
    SavePicture(screen, "live-overlay");
    EXPECT_TRUE(AnyPixel(screen, CRect(60, 198, 90, 203), kTeal, 30));

    m_fixture.Doc().m_nDisplayType = CGraphPainter::kThreadOverlay;
    CImageDC capture(400, 400, kBlack);
    m_painter.DrawCaptureDisplay(capture, CRect(0, 0, 400, 400), false);
    EXPECT_FALSE(AnyPixel(capture, CRect(0, 0, 400, 400), kTeal, 10));
}

TEST_F(LiveElements, SingleRowGraphMarksTheProbeAndFollowsIt)
{
    CImageDC screen(1000, 425, kBlack);
    m_painter.DrawDisplay(screen, CRect(0, 0, 1000, 425), CGraphPainter::kSingleRowLinear);
    SavePicture(screen, "live-single-row");
    // The yellow double arrow in the probe's turn (turn 3, the fourth cell).
    EXPECT_TRUE(AnyPixel(screen, CRect(0, 0, 1000, 400), kYellow, 30));
    // The scroll position follows the newest sample: index of (3, 360)
    // less the first index and two turns, over the span of the trace and
    // two turns, on 0..999.
    const int span = 3 * kSteps + 360 + 2 * kSteps;
    EXPECT_EQ(m_painter.m_nSetPosition, (3 * kSteps + 360 - 2 * kSteps) * 999 / span);

    // A capture neither marks nor scrolls.
    m_painter.m_nSetPosition = -1;
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kSingleRowLinear;
    CImageDC capture(1000, 400, kBlack);
    m_painter.DrawCaptureDisplay(capture, CRect(0, 0, 1000, 400), false);
    EXPECT_FALSE(AnyPixel(capture, CRect(0, 0, 1000, 400), kYellow, 10));
    EXPECT_EQ(m_painter.m_nSetPosition, -1);
}

TEST_F(LiveElements, SingleRowGraphScrollsByTheScrollPosition)
{
    // At the far end the first turn has scrolled out of the picture.
    m_painter.m_nPosition = 999;
    m_fixture.Doc().m_nDisplayType = CGraphPainter::kSingleRowLinear;
    m_fixture.Doc().StopAcquisition();
    CImageDC dc(1000, 400, kBlack);
    m_painter.DrawCaptureDisplay(dc, CRect(0, 0, 1000, 400), false);
    EXPECT_FALSE(AnyPixel(dc, CRect(0, 0, 1000, 400), CGraphPainter::ThreadColour(0), 10));
    m_painter.m_nPosition = 0;
    m_painter.DrawCaptureDisplay(dc, CRect(0, 0, 1000, 400), false);
    EXPECT_TRUE(AnyPixel(dc, CRect(0, 0, 1000, 400), CGraphPainter::ThreadColour(0), 10));
}

// A cursor stands at the height of its turn's sample at the probe's angle,
// wherever that is: with the baseline above the signal it is below the
// cell's foot, not held there.
TEST_F(LiveElements, CursorsStandAtTheSampleEvenBelowTheCell)
{
    // Height 500 - 540 = -40: below the foot, not so far that the single
    // row's clip (two pixels inside the plot) hides the whole cursor.
    m_fixture.Doc().m_dBaseline = 540;
    for (int type : {CGraphPainter::kMultiRowLinear, CGraphPainter::kSingleRowLinear})
    {
        SCOPED_TRACE(type);
        CImageDC screen(815, 425, kBlack);
        m_painter.DrawDisplay(screen, CRect(0, 0, 815, 425), type);
        SavePicture(screen, type == CGraphPainter::kMultiRowLinear ? "live-cursor-multi-row"
                                                                   : "live-cursor-single-row");
        // The plot: 815 x 400 less the meter (40) and the scale (15); the
        // first turn's cell from x = 15, 190 wide, its foot a text height
        // above its row's. Its white cursor runs from y - 10 to y + 10.
        CFont font;
        font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0,
                        "Arial");
        CFont* old = screen.SelectObject(&font);
        const int textHeight = screen.GetTextExtent("8").cy;
        screen.SelectObject(old);
        const int rowHeight = type == CGraphPainter::kMultiRowLinear ? 200 : 400;
        const int foot = rowHeight - textHeight;
        const int x = 15 + 360 * 190 / kSteps;
        const int y = foot + 40 * foot / 1023;
        EXPECT_TRUE(AnyPixel(screen, CRect(x, y - 9, x + 1, y - 5), kWhite, 30));
        EXPECT_FALSE(AnyPixel(screen, CRect(x, 0, x + 1, y - 11), kWhite, 30));
    }
}

// The accelerometer calibration display shows the unit link's packet counts
// at (10, 5), on the screen and on paper, never in a capture.
TEST(LinkStatistics, StandTopLeftOnTheAccelerometerDisplayButNotInACapture)
{
    GraphFixture fixture;
    fixture.Doc().m_nDisplayType = CGraphPainter::kAccelerometerCalibration;
    CGraphPainter painter;
    painter.SetDocument(&fixture.Doc());
    const CRect client(0, 0, 800, 600);
    const CRect corner(CGraphPainter::kStatisticsLeft, CGraphPainter::kStatisticsTop, 400, 12);
    enum class Target
    {
        Screen,
        Paper,
        Capture
    };
    auto draw = [&](const char* statistics, Target target)
    {
        painter.SetLiveValueSource(
            [statistics]
            {
                GraphLiveValues values;
                values.m_strLinkStatistics = statistics;
                return values;
            });
        auto dc = std::make_unique<CImageDC>(800, 600, target == Target::Paper ? kWhite : kBlack);
        if (target == Target::Paper)
            dc->m_bPrinting = TRUE;
        if (target == Target::Capture)
            painter.DrawCaptureDisplay(*dc, client, false);
        else
            painter.DrawDisplay(*dc, client, CGraphPainter::kAccelerometerCalibration);
        return dc;
    };
    auto differing = [&](CImageDC& a, CImageDC& b)
    {
        int count = 0;
        for (int y = corner.top; y < corner.bottom; ++y)
            for (int x = corner.left; x < corner.right; ++x)
                count += a.GetDevicePixel(x, y) != b.GetDevicePixel(x, y) ? 1 : 0;
        return count;
    };
    const char* statistics = "Osc: 3, RcvGood: 12000, RcvBad: 1, RcvTimeout: 0, RcvGoodPerSec: 400";
    for (const Target target : {Target::Screen, Target::Paper})
    {
        const auto with = draw(statistics, target);
        const auto without = draw("", target);
        EXPECT_GT(differing(*with, *without), 100) << static_cast<int>(target);
        // In the scheme's text colour: white on the screen, black on paper.
        EXPECT_GT(Count(*with, target == Target::Paper ? kBlack : kWhite, corner), 10);
        // Nothing of it left of x = 10.
        EXPECT_EQ(Count(*with, target == Target::Paper ? kBlack : kWhite,
                        CRect(0, corner.top, CGraphPainter::kStatisticsLeft, corner.bottom)),
                  Count(*without, target == Target::Paper ? kBlack : kWhite,
                        CRect(0, corner.top, CGraphPainter::kStatisticsLeft, corner.bottom)));
    }
    const auto captured = draw(statistics, Target::Capture);
    const auto plain = draw("", Target::Capture);
    EXPECT_EQ(differing(*captured, *plain), 0);
}
