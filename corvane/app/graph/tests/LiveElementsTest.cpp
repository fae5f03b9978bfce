// The live elements of a recording: the overlay's probe radius, the linear
// graphs' position cursors and the single-row graph following the probe,
// drawn on the screen only, never in a capture.

#include "GraphTestSupport.h"

#include "app/NoUnitLink.h"
#include "app/graph/GraphPainter.h"
#include "gdi/ImageDC.h"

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
