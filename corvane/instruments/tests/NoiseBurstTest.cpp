// Noise on the line during a recording, played in-process: the simulated
// unit's byte stream, with random bytes mixed in, goes straight into the
// acquisition's rules with the unit's own times, so a burst lands at the
// same place on every run. What the line lost is filled in, kept as filled
// stretches and never folds turns away.

#include "document/CorvaneDoc.h"
#include "base/ScriptedMessageBoxes.h"
#include "instruments/AcquisitionStream.h"
#include "instruments/CorvaneLink.h"
#include "simulators/CorvaneModel.h"
#include "base/testing/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{

constexpr int kSteps = CAngularTrace::kStepsPerTurn;
constexpr int kThreads = 8;
constexpr std::int64_t kTickMs = 5;

// A document recording from the simulated unit's stream, tick by tick.
class NoisyLine
{
public:
    NoisyLine()
    {
        m_doc.SetUnitLink(std::move(m_ownedLink));
        // The probe's range, as the calibration ring gives it.
        m_doc.m_Accelerometer.AddReading(648, 648);
        m_doc.m_Accelerometer.AddReading(3448, 3448);
        m_doc.m_CalibrationResult.m_nHeight = 500;
        m_doc.m_CalibrationResult.m_nWidth = 10;
        std::string reply;
        m_unit.Receive('M', reply);
        m_unit.Cylinder().SetThreads(kThreads);
        m_link->SetAcquisitionMode(ICorvaneUnitLink::kModeRecording);
        m_stream.Start(m_nowMs);
    }

    // Plays the line for `ms`; the loss that ended it, if any.
    CAcquisitionStream::Loss Play(std::int64_t ms)
    {
        for (const std::int64_t end = m_nowMs + ms; m_nowMs < end; m_nowMs += kTickMs)
        {
            std::string bytes;
            m_unit.Tick(m_nowMs, bytes);
            for (char byte : bytes)
            {
                const auto loss = m_stream.OnByte(static_cast<BYTE>(byte), m_nowMs);
                if (loss != CAcquisitionStream::Loss::None)
                    return loss;
            }
            if (const auto loss = m_stream.OnIdle(m_nowMs); loss != CAcquisitionStream::Loss::None)
                return loss;
        }
        return m_stream.OnIdle(m_nowMs + CAcquisitionStream::kQuietReleaseMs);
    }

    // The whole cylinder at `turnsPerMinute`, and a little more.
    CAcquisitionStream::Loss PlayCylinder(double turnsPerMinute)
    {
        m_unit.SetProbeSpeed(turnsPerMinute);
        return Play(static_cast<std::int64_t>(kThreads * 60000.0 / turnsPerMinute) + 300);
    }

    int Span() const
    {
        return m_doc.m_InspectionTrace.GetLastIndex() - m_doc.m_InspectionTrace.GetFirstIndex();
    }

    ScriptedMessageBoxes m_boxes;
    CCorvaneDoc m_doc;
    std::unique_ptr<CCorvaneLink> m_ownedLink = std::make_unique<CCorvaneLink>();
    CCorvaneLink* m_link = m_ownedLink.get();
    CorvaneModel m_unit;
    CAcquisitionStream m_stream{*m_link, m_doc};
    std::int64_t m_nowMs = 1000;
};

class NoisyLineTest : public ::testing::Test, public NoisyLine
{
protected:
    TemporaryUserSettings m_settings;
};

struct FoundCrack
{
    int count = 0;
    int firstThread = -1;
    int lastThread = -1;
};

FoundCrack FindCrack(CCorvaneDoc& doc)
{
    CAngularTrace& trace = doc.m_InspectionTrace;
    trace.FindIndications(FALSE, &doc.m_CalibrationResult, 0);
    FoundCrack found;
    found.count = trace.GroupIntoCracks(2);
    if (found.count > 0)
    {
        found.firstThread = trace.GetCracks().GetAt(0)->m_firstThread;
        found.lastThread = trace.GetCracks().GetAt(0)->m_lastThread;
    }
    return found;
}

} // namespace

// Four one-second bursts of 3000 random bytes a second at 60 turns a
// minute: each loses about a turn of the probe. The recording still spans
// the cylinder's threads (the turns are not folded away), each lost turn is
// a filled stretch where the burst was, and the crack after the bursts is on
// the threads it is on.
TEST_F(NoisyLineTest, FourBurstsAreFilledInAndMarkedAndTheThreadsStayCounted)
{
    // Between the second and the third burst.
    m_unit.Cylinder().AddCrack({90.0, 10.0, 500, 5, 6});
    // The bursts begin half a second in, three seconds apart.
    ASSERT_EQ(Play(500), CAcquisitionStream::Loss::None);
    m_unit.SetNoiseBurst(1.0, 3000, 4, 2.0);
    ASSERT_EQ(PlayCylinder(60), CAcquisitionStream::Loss::None);
    EXPECT_GT(m_link->GetDamagedPacketCount(), 1000);

    EXPECT_NEAR(Span(), kThreads * kSteps, kSteps / 8);
    const FoundCrack crack = FindCrack(m_doc);
    EXPECT_EQ(crack.count, 1);
    EXPECT_EQ(crack.firstThread, 5);
    EXPECT_EQ(crack.lastThread, 6);

    const std::vector<FilledStretch> filled = m_doc.m_InspectionTrace.GetFilledStretches();
    // The fourth burst comes after the probe has stopped at the last thread.
    ASSERT_EQ(filled.size(), 3u);
    const int middle = m_doc.m_InspectionTrace.GetCount() / 2;
    for (std::size_t i = 0; i < filled.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Burst i runs from 0.5 + 3i to 1.5 + 3i turns in.
        const int burstStart = middle + static_cast<int>((0.5 + 3.0 * i) * kSteps);
        EXPECT_NEAR(filled[i].firstIndex, burstStart, kSteps / 10);
        EXPECT_NEAR(filled[i].Steps(), kSteps, kSteps / 10);
    }
    EXPECT_EQ(m_boxes.Count(), 0u);
}

// A burst over the crack's threads takes the crack's signal with it: the
// stretch is marked, so the analysis cannot pass over it in silence.
TEST_F(NoisyLineTest, ABurstOverACrackLeavesItsThreadsMarked)
{
    m_unit.Cylinder().AddCrack({200.0, 10.0, 500, 2, 4});
    ASSERT_EQ(Play(2000), CAcquisitionStream::Loss::None);
    m_unit.SetNoiseBurst(1.0, 3000);
    ASSERT_EQ(PlayCylinder(60), CAcquisitionStream::Loss::None);
    EXPECT_NEAR(Span(), kThreads * kSteps, kSteps / 8);
    const std::vector<FilledStretch> filled = m_doc.m_InspectionTrace.GetFilledStretches();
    ASSERT_EQ(filled.size(), 1u);
    int thread = 0;
    int step = 0;
    m_doc.m_InspectionTrace.SplitIndex(filled[0].firstIndex + filled[0].Steps() / 2, thread, step);
    EXPECT_EQ(thread, 2);
    EXPECT_TRUE(m_doc.HasFilledSignal());
    EXPECT_NEAR(m_doc.GetFilledDegrees(), 360, 36);
}

// The probe's speed is known from the stream before the recording starts:
// a burst at the very start of a recording is reckoned like any other.
TEST_F(NoisyLineTest, ABurstAsTheRecordingStartsIsReckonedFromTheSpeedBefore)
{
    m_link->SetAcquisitionMode(ICorvaneUnitLink::kModeFollowing);
    m_unit.SetProbeSpeed(60);
    ASSERT_EQ(Play(500), CAcquisitionStream::Loss::None);
    m_link->SetAcquisitionMode(ICorvaneUnitLink::kModeRecording);
    ASSERT_EQ(Play(100), CAcquisitionStream::Loss::None);
    m_unit.SetNoiseBurst(1.0, 3000);
    ASSERT_EQ(Play(kThreads * 1000), CAcquisitionStream::Loss::None);
    // The trace's first index stays at its middle for a recording that
    // begins at a later angle: the span still reaches the last thread.
    EXPECT_NEAR(Span(), kThreads * kSteps, kSteps / 8);
    const std::vector<FilledStretch> filled = m_doc.m_InspectionTrace.GetFilledStretches();
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_NEAR(filled[0].Steps(), kSteps, kSteps / 10);
}

// Noise just as the probe starts to turn: no speed to reckon the gap by,
// so it is placed by the angles alone, and once the speed after it is
// measured the stretch the probe turned through is marked all the same.
TEST_F(NoisyLineTest, ABurstAsTheProbeStartsToTurnIsStillMarked)
{
    m_unit.SetProbeSpeed(0);
    ASSERT_EQ(Play(500), CAcquisitionStream::Loss::None);
    m_unit.SetProbeSpeed(60);
    m_unit.SetNoiseBurst(1.0, 3000);
    ASSERT_EQ(Play(3000), CAcquisitionStream::Loss::None);
    EXPECT_TRUE(m_doc.HasFilledSignal());
    EXPECT_NEAR(m_doc.GetFilledDegrees(), 360, 40);
}

// Where the threshold stands: a healthy line fills a step or two between
// readings up to twice the fastest speed the probe is allowed, and a probe
// held still loses nothing under noise; a line with 50 or 500 random bytes
// a second (a noisy line) fills stretches worth reporting once the probe
// turns fast enough for a packet's worth to be more than a few degrees.
TEST(NoisyLineLimitsTest, ReportedFillLimits)
{
    struct Case
    {
        const char* name;
        double turnsPerMinute;
        int noise;
        bool reported;
    };
    const Case cases[] = {
        {"clean, slow", 30, 0, false},
        {"clean", 60, 0, false},
        {"clean, fastest allowed", 150, 0, false},
        {"clean, twice the fastest allowed", 300, 0, false},
        {"held still in noise", 0, 3000, false},
        {"50 bytes a second, fast", 300, 50, true},
        {"500 bytes a second", 60, 500, true},
    };
    TemporaryUserSettings settings;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        NoisyLine line;
        line.m_unit.SetNoiseRate(test.noise);
        line.m_unit.SetProbeSpeed(test.turnsPerMinute);
        // Not three seconds: a noisy line is stopped then.
        line.Play(2500);
        EXPECT_EQ(line.m_doc.m_InspectionTrace.HasFilledStretches(), test.reported);
        if (test.noise == 0)
        {
            EXPECT_EQ(line.m_link->GetDamagedPacketCount(), 0);
        }
    }
}
