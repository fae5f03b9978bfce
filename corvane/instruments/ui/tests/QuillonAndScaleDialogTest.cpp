#include "instruments/ui/CorrosionGaugeTestDlg.h"
#include "instruments/ui/ScaleTestDlg.h"

#include "base/ScriptedMessageBoxes.h"
#include "base/SteadyClock.h"
#include "base/testing/TemporaryUserSettings.h"
#include "instruments/HydroScale.h"
#include "instruments/QuillonLink.h"
#include "simulators/HydroScaleSimulator.h"
#include "simulators/QuillonSimulator.h"
#include "ui/testing/DialogTestSupport.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kQuillonPort = 2;

class CorrosionGaugeDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(kQuillonPort));
        m_link.SetPortName("COM2");
    }
    void TearDown() override
    {
        if (m_dialog != nullptr)
            m_dialog->Destroy();
        FlushWxEvents();
    }
    void Open(int qdUnits) { m_dialog = new CCorrosionGaugeTestDlg(nullptr, m_link, qdUnits); }
    bool DepthShows(const char* text)
    {
        return PumpUntil([this, text] { return m_dialog->GetDepthText() == text; }, 5000);
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    QuillonSimulator m_unit;
    CQuillonLink m_link;
    CCorrosionGaugeTestDlg* m_dialog = nullptr;
};

} // namespace

TEST(CorrosionGaugeFormatTest, InchesOrMillimetres)
{
    EXPECT_EQ(CCorrosionGaugeTestDlg::FormatDepth(0.1, 0), "0.100in");
    EXPECT_EQ(CCorrosionGaugeTestDlg::FormatDepth(0.1, 1), "2.54mm");
    EXPECT_EQ(CCorrosionGaugeTestDlg::FormatDepth(-0.25, 2), "-6.35mm");
    EXPECT_EQ(CCorrosionGaugeTestDlg::FormatDepth(1.0, 0), "1.000in");
}

TEST_F(CorrosionGaugeDialogTest, CapturedDepthsAreCollectedInMillimetres)
{
    Open(1);
    ASSERT_TRUE(m_dialog->IsPolling());
    EXPECT_TRUE(m_unit.Inspect([](const QuillonModel& unit) { return unit.DataMode(); }));

    m_unit.Configure([](QuillonModel& unit) { unit.SetDepthInches(0.5); });
    ASSERT_TRUE(DepthShows("Depth: 12.70mm"));
    EXPECT_EQ(m_dialog->GetRecordedMeasurements(), "");

    // The unit's capture button: one entry, however many polls follow
    // before the inspector lets go of it (the unit clears its capture once
    // it has been read).
    m_unit.Configure([](QuillonModel& unit) { unit.Capture(0.1); });
    ASSERT_TRUE(
        PumpUntil([this] { return m_dialog->GetRecordedMeasurements() == "2.54mm"; }, 5000));

    // The inspector's own edits stay; the next entry follows a comma.
    m_dialog->SetRecordedMeasurements("2.54mm (thread root)");
    m_unit.Configure([](QuillonModel& unit) { unit.Capture(0.1); });
    ASSERT_TRUE(PumpUntil(
        [this] { return m_dialog->GetRecordedMeasurements() == "2.54mm (thread root), 2.54mm"; },
        5000));

    m_unit.Configure(
        [](QuillonModel& unit)
        {
            unit.ReleaseCapture();
            unit.SetDepthInches(0.5);
        });
    ASSERT_TRUE(DepthShows("Depth: 12.70mm"));
    m_dialog->OnMeasure();
    EXPECT_EQ(m_dialog->GetRecordedMeasurements(), "2.54mm (thread root), 2.54mm, 12.70mm");

    m_dialog->OnClear();
    EXPECT_EQ(m_dialog->GetRecordedMeasurements(), "");
    m_dialog->OnSetZero();
    EXPECT_TRUE(PumpUntil(
        [this]
        { return m_unit.Inspect([](const QuillonModel& unit) { return unit.ZeroCount(); }) == 1; },
        1000));
    EXPECT_TRUE(m_boxes.Texts().empty());
    m_dialog->SetRecordedMeasurements("2.54mm, 3.81mm");
    TakeScreenshot(m_dialog, "quillon-external-probe");
}

// Measure records the depth the unit reads when the key is pressed, not the
// last poll's, and leaves the label to the polls; a unit that gives none
// records nothing, without a word.
TEST_F(CorrosionGaugeDialogTest, MeasureTakesAFreshReading)
{
    Open(0);
    m_unit.Configure([](QuillonModel& unit) { unit.SetDepthInches(0.25); });
    ASSERT_TRUE(DepthShows("Depth: 0.250in"));
    // The probe moves; no poll reaches the window before the key press.
    m_unit.Configure([](QuillonModel& unit) { unit.SetDepthInches(0.4); });
    m_dialog->OnMeasure();
    EXPECT_EQ(m_dialog->GetRecordedMeasurements(), "0.400in");
    EXPECT_EQ(m_dialog->GetDepthText(), "Depth: 0.250in");
    EXPECT_TRUE(m_boxes.Texts().empty());

    m_unit.SetSilent(true);
    m_dialog->OnMeasure();
    EXPECT_EQ(m_dialog->GetRecordedMeasurements(), "0.400in");
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// Escape leaves at once, recorded measurements or not.
TEST_F(CorrosionGaugeDialogTest, EscapeLeavesWithoutAQuestion)
{
    Open(0);
    CallAfterModal(
        [this]
        {
            m_dialog->SetRecordedMeasurements("0.125in");
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            m_dialog->GetEventHandler()->ProcessEvent(key);
        });
    EXPECT_EQ(m_dialog->ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// A command sent for the window while the poller runs tells its failure as
// the link does.
TEST_F(CorrosionGaugeDialogTest, ACommandSentBetweenPollsTellsItsFailure)
{
    ASSERT_TRUE(m_link.Reconnect());
    m_unit.Configure([](QuillonModel& unit) { unit.SetReplyOverride("H", "x\r\n"); });
    CQuillonPoller poller(m_link, {}, 50);
    poller.Start();
    poller.Post([](CQuillonLink& link) { link.SetLevel(100); });
    EXPECT_TRUE(PumpUntil([this] { return m_boxes.Count() > 0; }, 5000));
    EXPECT_EQ(m_boxes.Texts(),
              std::vector<CString>{"The Quillon unit gave wrong reply to 'H' command."});
    EXPECT_TRUE(poller.IsRunning());
}

TEST_F(CorrosionGaugeDialogTest, CaptureWithoutAGReadingLogsNothing)
{
    Open(0);
    m_unit.Configure([](QuillonModel& unit) { unit.SetReplyOverride("G", ""); });
    m_unit.Configure(
        [](QuillonModel& unit)
        {
            unit.Capture(0.2);
            unit.SetDepthInches(0.3);
        });
    ASSERT_TRUE(DepthShows("Depth: 0.300in"));
    EXPECT_EQ(m_dialog->GetRecordedMeasurements(), "");
}

TEST_F(CorrosionGaugeDialogTest, StaysIdleWithoutAUnit)
{
    m_unit.SetSilent(true);
    Open(0);
    EXPECT_FALSE(m_dialog->IsPolling());
    EXPECT_EQ(m_dialog->GetDepthText(), "Depth: ---");
    TakeScreenshot(m_dialog, "quillon-external-probe-no-unit");
}

// An idle window (no unit answered as it opened) still measures and sets
// the zero: the link connects when the unit answers by then.
TEST_F(CorrosionGaugeDialogTest, AnIdleWindowStillMeasuresAndSetsTheZero)
{
    m_unit.SetSilent(true);
    Open(0);
    ASSERT_FALSE(m_dialog->IsPolling());
    const std::size_t toldAtOpening = m_boxes.Count();
    m_unit.SetSilent(false);
    m_unit.Configure([](QuillonModel& unit) { unit.SetDepthInches(0.25); });
    m_dialog->OnMeasure();
    EXPECT_EQ(m_dialog->GetRecordedMeasurements(), "0.250in");
    m_dialog->OnSetZero();
    EXPECT_TRUE(PumpUntil(
        [this]
        { return m_unit.Inspect([](const QuillonModel& unit) { return unit.ZeroCount(); }) == 1; },
        2000));
    EXPECT_EQ(m_boxes.Count(), toldAtOpening) << m_boxes.Last().ToUtf8();
    EXPECT_FALSE(m_dialog->IsPolling());
}

// A unit that falls silent leaves the depth as it was, without a word, and
// the window thread keeps running while the polls wait for it.
TEST_F(CorrosionGaugeDialogTest, ASilentUnitLeavesTheDepthAsItWas)
{
    Open(0);
    m_unit.Configure([](QuillonModel& unit) { unit.SetDepthInches(0.25); });
    ASSERT_TRUE(DepthShows("Depth: 0.250in"));
    m_unit.SetSilent(true);
    m_unit.Configure([](QuillonModel& unit) { unit.SetDepthInches(0.5); });
    PumpUntil([] { return false; }, 2000);
    EXPECT_EQ(m_dialog->GetDepthText(), "Depth: 0.250in");
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_TRUE(m_dialog->IsPolling());

    m_unit.SetSilent(false);
    ASSERT_TRUE(DepthShows("Depth: 0.500in"));
}

TEST_F(CorrosionGaugeDialogTest, AnUnpluggedUnitIsToldOnceAndThePollingEnds)
{
    Open(0);
    ASSERT_TRUE(DepthShows("Depth: 0.000in"));
    m_dialog->SetRecordedMeasurements("0.125in");
    m_unit.Stop();
    ASSERT_TRUE(PumpUntil([this] { return !m_dialog->IsPolling(); }, 15000));
    FlushWxEvents();
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Last(), "Unable to send 'C' command to Quillon unit.");
    EXPECT_EQ(m_dialog->GetDepthText(), "Depth: 0.000in");
    EXPECT_EQ(m_dialog->GetRecordedMeasurements(), "0.125in");
    EXPECT_FALSE(m_link.IsOpen());

    // Measure and Set Zero still go to the unit, which is gone: each tells
    // the link's one message and records nothing.
    m_dialog->OnMeasure();
    ASSERT_EQ(m_boxes.Texts().size(), 2u);
    m_dialog->OnSetZero();
    ASSERT_EQ(m_boxes.Texts().size(), 3u);
    EXPECT_EQ(m_boxes.Texts()[1], m_boxes.Texts()[2]);
    EXPECT_EQ(m_dialog->GetRecordedMeasurements(), "0.125in");
}

namespace
{

class ScaleDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(m_devices[i].Start());
            ASSERT_TRUE(m_devices[i].MapToComPort(4 + i));
            m_scales[i].SetPort(4 + i);
        }
        // The scales are simulated: the second after each position is not
        // waited for (the pause itself is tested on a fake clock).
        CScaleTestDlg::SetPositionPauseMs(1);
    }
    void TearDown() override
    {
        CScaleTestDlg::SetPositionPauseMs(CScaleTestDlg::kPositionPauseMs);
        if (m_dialog != nullptr)
            m_dialog->Destroy();
        FlushWxEvents();
    }
    void Open(int mask)
    {
        m_dialog = new CScaleTestDlg(nullptr, {&m_scales[0], &m_scales[1], &m_scales[2]}, mask);
    }
    int Tares(int i)
    {
        return m_devices[i].Inspect([](const HydroScaleModel& scale) { return scale.Tares(); });
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    HydroScaleSimulator m_devices[3];
    CHydroScale m_scales[3];
    CScaleTestDlg* m_dialog = nullptr;
};

std::size_t CountOf(const CString& text, const char* part)
{
    std::size_t count = 0;
    for (int at = text.Find(part); at >= 0; at = text.Find(part, at + 1))
        ++count;
    return count;
}

} // namespace

// Each tick tares the enabled scales, then reads them: a sound scale reads
// zero and stable right after its tare.
TEST_F(ScaleDialogTest, EachTickTaresThenLogsTheWeightsOfEnabledScales)
{
    m_devices[0].Configure([](HydroScaleModel& scale) { scale.SetGross(500.0); });
    m_devices[2].Configure([](HydroScaleModel& scale) { scale.SetGross(80.0); });
    Open(0b101);
    ASSERT_TRUE(m_dialog->IsReading());
    EXPECT_EQ(Tares(0), 1);
    EXPECT_EQ(Tares(1), 0);
    EXPECT_EQ(Tares(2), 1);
    EXPECT_EQ(CountOf(m_dialog->GetLog(), "Tare Completed."), 2u);

    m_devices[0].Configure([](HydroScaleModel& scale) { scale.SetGross(750.0); });
    m_devices[2].Configure(
        [](HydroScaleModel& scale)
        {
            scale.SetGross(92.5);
            scale.SetStable(false);
        });
    m_dialog->OnTimerTick();
    m_dialog->OnTimerTick();
    const CString log = m_dialog->GetLog();
    EXPECT_EQ(Tares(0), 3);
    EXPECT_EQ(Tares(1), 0);
    EXPECT_EQ(Tares(2), 3);
    EXPECT_EQ(CountOf(log, "Tare Completed."), 6u);
    EXPECT_EQ(CountOf(log, "Scale# 1, Weight: 0.0, Stability: 1\r\n"), 2u) << log.GetString();
    EXPECT_EQ(CountOf(log, "Scale# 3, Weight: 0.0, Stability: 0\r\n"), 2u) << log.GetString();
    EXPECT_EQ(CountOf(log, "Scale# 2"), 0u);
    // In each tick the tares come before the readings.
    const int lastTare = log.Find("Scale# 3, Tare Completed.", log.Find("Scale# 3, Weight:"));
    EXPECT_GT(lastTare, 0);
    EXPECT_LT(lastTare, log.Find("Scale# 1, Weight:", lastTare));
    EXPECT_TRUE(m_boxes.Texts().empty());
    TakeScreenshot(m_dialog, "scale-test");
}

// Scale 3 failing to tare in a tick: scales 1 and 2 are logged in that pass,
// the timer stops and nothing is read.
TEST_F(ScaleDialogTest, ATareFailureInATickStopsTheTimerBeforeAnyReading)
{
    Open(0b111);
    ASSERT_TRUE(m_dialog->IsReading());
    const CString before = m_dialog->GetLog();
    m_scales[2].SetPort(9); // nothing on COM9
    m_dialog->OnTimerTick();
    EXPECT_FALSE(m_dialog->IsReading());
    EXPECT_EQ(m_boxes.Last(), "Error setting zero on scale 3.");
    const CString tick = m_dialog->GetLog().Mid(before.GetLength());
    EXPECT_EQ(CountOf(tick, "Tare Completed."), 2u) << tick.GetString();
    EXPECT_EQ(CountOf(tick, "Weight:"), 0u);
}

TEST_F(ScaleDialogTest, AReadingFailureStopsTheTimer)
{
    Open(0b111);
    ASSERT_TRUE(m_dialog->IsReading());
    m_devices[1].SetSilent(true);
    m_dialog->OnTimerTick();
    EXPECT_FALSE(m_dialog->IsReading());
    EXPECT_EQ(m_boxes.Last(), "Error reading data from scale 2.");
    EXPECT_EQ(CountOf(m_dialog->GetLog(), "Scale# 1, Weight:"), 1u);
}

// Every pass pauses a second after each scale position, enabled or not: a
// mask of 0 makes each pass a series of pauses that logs nothing.
TEST_F(ScaleDialogTest, NoEnabledScaleMakesEachPassASeriesOfPauses)
{
    CScaleTestDlg::SetPositionPauseMs(CScaleTestDlg::kPositionPauseMs);
    ScopedFakeClock clock;
    const std::int64_t start = clock.NowMs();
    Open(0);
    EXPECT_EQ(clock.NowMs() - start, 3000);
    m_dialog->OnTimerTick();
    EXPECT_EQ(clock.NowMs() - start, 6000);
    EXPECT_EQ(m_dialog->GetLog(), "");
    EXPECT_EQ(Tares(0) + Tares(1) + Tares(2), 0);
}

// A closed or destroyed dialog takes no further pass (each would hold the
// user-interface thread a second per scale position).
TEST_F(ScaleDialogTest, EndingOrDestroyingTheDialogStopsItsPasses)
{
    Open(0b001);
    ASSERT_TRUE(m_dialog->IsReading());
    m_dialog->Destroy();
    EXPECT_FALSE(m_dialog->IsReading());
    m_dialog = nullptr;
    FlushWxEvents();

    CScaleTestDlg dialog(nullptr, {&m_scales[0]}, 0b001);
    ASSERT_TRUE(dialog.IsReading());
    CallAfterModal([&dialog] { dialog.EndModal(wxID_CANCEL); });
    dialog.ShowModal();
    EXPECT_FALSE(dialog.IsReading());
}

TEST_F(ScaleDialogTest, ATareFailureNamesTheScaleAndStartsNoTimer)
{
    m_scales[2].SetPort(9); // nothing on COM9
    Open(0b111);
    EXPECT_FALSE(m_dialog->IsReading());
    EXPECT_EQ(m_boxes.Last(), "Error setting zero on scale 3.");
    EXPECT_EQ(CountOf(m_dialog->GetLog(), "Tare Completed."), 2u);
}
