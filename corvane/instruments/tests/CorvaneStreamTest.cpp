// The Corvane unit's stream: the packet decoder, the acquisition's rules
// driven byte by byte with chosen times, and whole acquisitions from the
// simulated unit into a document: a recording of a synthetic cylinder that
// the analysis then judges, the speed, both ways of losing the unit, and a
// write command in the middle of a recording.

#include "instruments/tests/AcquisitionFixture.h"

#include "base/ScriptedMessageBoxes.h"
#include "base/SteadyClock.h"
#include "base/testing/TemporaryUserSettings.h"
#include "document/CorvaneDoc.h"
#include "instruments/AcquisitionStream.h"
#include "instruments/CorvaneLink.h"
#include "instruments/CorvaneStreamDecoder.h"
#include "simulators/CorvaneModel.h"
#include "simulators/CorvaneSimulator.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

namespace
{

constexpr const char* kProbeLost =
    "Lost communications with Corvane probe. Please check all connections and re-run "
    "calibration before attempting measurement again.";
constexpr const char* kSilenceLost =
    "Lost communications with Corvane. Please check all connections and re-run calibration "
    "before attempting measurement again.";
constexpr const char* kNoiseLost =
    "The data from the Corvane unit keeps arriving damaged: the line is noisy. The recording "
    "was stopped; what was recorded before is kept. Please check all connections and re-run "
    "calibration before attempting measurement again.";

// The accelerometer reading of the simulated probe at `degrees`.
CorvaneStreamFrame FrameAt(double degrees, int signal = 300, bool present = true)
{
    const double radians = degrees * 3.14159265358979 / 180.0;
    CorvaneStreamFrame frame;
    frame.signal = static_cast<WORD>(signal);
    frame.x = static_cast<WORD>(std::lround(2048 + 1400 * std::cos(radians)));
    frame.y = static_cast<WORD>(std::lround(2048 - 1400 * std::sin(radians)));
    frame.probePresent = present;
    return frame;
}

// A document with a link and an accelerometer that knows the probe's
// range, driven without a port.
class StreamRulesTest : public ::testing::Test
{
protected:
    StreamRulesTest()
    {
        m_doc.SetUnitLink(std::move(m_ownedLink));
        m_doc.m_Accelerometer.AddReading(648, 648);
        m_doc.m_Accelerometer.AddReading(3448, 3448);
    }

    // One packet, then a quiet line, which lets the stream use it.
    void Feed(const std::array<std::uint8_t, 5>& packet, std::int64_t nowMs)
    {
        for (std::uint8_t byte : packet)
            m_lastLoss = m_stream.OnByte(byte, nowMs);
        if (m_lastLoss == CAcquisitionStream::Loss::None)
            m_lastLoss = m_stream.OnIdle(nowMs + CAcquisitionStream::kQuietReleaseMs);
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    CCorvaneDoc m_doc;
    std::unique_ptr<CCorvaneLink> m_ownedLink = std::make_unique<CCorvaneLink>();
    CCorvaneLink* m_link = m_ownedLink.get();
    CAcquisitionStream m_stream{*m_link, m_doc};
    CAcquisitionStream::Loss m_lastLoss = CAcquisitionStream::Loss::None;
};

} // namespace

TEST(CorvaneStreamDecoderTest, TheCheckValueAndTheEncoderAgree)
{
    const CorvaneStreamFrame frame = CCorvaneStreamDecoder::Decode({0x05, 0x2A, 0x40, 0x7F, 0xFF});
    EXPECT_EQ(frame.signal, 261);
    EXPECT_EQ(frame.x, 3082);
    EXPECT_EQ(frame.y, 4095);
    EXPECT_TRUE(frame.probePresent);

    for (int signal : {0, 1, 127, 128, 261, 1023})
        for (int x : {1, 15, 16, 2047, 2048, 3082, 4095})
            for (int y : {1, 63, 64, 4095})
                for (bool present : {false, true})
                {
                    const auto bytes = CorvaneModel::EncodePacket(signal, x, y, present);
                    const CorvaneStreamFrame back = CCorvaneStreamDecoder::Decode(bytes);
                    ASSERT_EQ(back.signal, signal);
                    ASSERT_EQ(back.x, x);
                    ASSERT_EQ(back.y, y);
                    ASSERT_EQ(back.probePresent, present);
                }
}

TEST(CorvaneStreamDecoderTest, OnlyFiveBytesSinceTheLastEndByteMakeAPacket)
{
    CCorvaneStreamDecoder decoder;
    CorvaneStreamFrame frame;
    const std::vector<BYTE> stream = {
        0x40, 0x7F, 0xFF,                   // joined in the middle of a packet
        0x05, 0x2A, 0x40, 0x7F, 0xFF,       // a whole one
        0x05, 0x2A, 0x7F, 0xFF,             // one that lost a byte
        0x05, 0x2A, 0x40, 0x40, 0x7F, 0xFF, // one that gained a byte
        0x06, 0x2A, 0x40, 0x7F, 0xFF,       // whole again
    };
    std::vector<int> signals;
    for (BYTE byte : stream)
        if (decoder.Feed(byte, frame))
            signals.push_back(frame.signal);
    EXPECT_EQ(signals, (std::vector<int>{261, 262}));
    EXPECT_EQ(decoder.GetMalformedCount(), 3);
}

TEST_F(StreamRulesTest, TheRecordingStartsAtPositionZeroWhereverTheProbeStands)
{
    m_link->SetAcquisitionMode(ICorvaneUnitLink::kModeRecording);
    m_doc.m_CalibrationResult.m_nBaseline = 200;
    m_stream.Start(0);
    Feed(CorvaneModel::EncodePacket(420, FrameAt(90).x, FrameAt(90).y, true), 1);
    EXPECT_EQ(m_link->GetLastPosition(), 0);
    EXPECT_EQ(m_link->GetLastSignalValue(), 420);
    EXPECT_EQ(m_doc.m_InspectionTrace.GetRawSample(CAngularTrace::kDefaultCount / 2), 420);
    EXPECT_DOUBLE_EQ(m_doc.m_dZoom.load(), 511.0 / 200);
    EXPECT_EQ(m_doc.m_nAutoZoom.load(), 1);
    EXPECT_EQ(m_link->GetRecordingMinimum(), 420);

    // 100 degrees on from there is step 400; the minimum follows lower values.
    Feed(CorvaneModel::EncodePacket(380, FrameAt(190).x, FrameAt(190).y, true), 2);
    EXPECT_NEAR(m_link->GetLastPosition(), 400, 2);
    EXPECT_EQ(m_link->GetRecordingMinimum(), 380);
    EXPECT_EQ(m_link->GetRcvGood(), 2);

    // To the calibration trace when the calibration standard is recorded.
    m_link->SetCalibrationTarget(1);
    Feed(CorvaneModel::EncodePacket(500, FrameAt(95).x, FrameAt(95).y, true), 3);
    EXPECT_NEAR(m_link->GetLastPosition(), 20, 1);
    EXPECT_EQ(m_doc.m_CalibrationTrace.GetRawSample(CAngularTrace::kDefaultCount / 2 +
                                                    m_link->GetLastPosition()),
              500);

    // A reading of 0 is no reading.
    Feed(CorvaneModel::EncodePacket(600, 0, 2000, true), 4);
    EXPECT_EQ(m_link->GetRcvGood(), 3);
}

TEST_F(StreamRulesTest, TheSpeedIsTheShortArcOverTheTime)
{
    m_stream.Start(0);
    m_stream.OnFrame(FrameAt(0), 101);
    EXPECT_EQ(m_link->GetProbeSpeed(), 0);
    // A quarter turn in 250 ms is 60 turns a minute.
    m_stream.OnFrame(FrameAt(90), 351);
    EXPECT_NEAR(m_link->GetProbeSpeed(), 60, 1);
    // The peak is a speed held for a second; a quarter of one raises nothing.
    EXPECT_EQ(m_link->GetMaxSpeed(), 0);
    // One step backwards across zero is a short arc, not nearly a turn.
    const int position = m_link->GetLastPosition();
    m_stream.OnFrame(FrameAt(position / 4.0 - 0.25), 452);
    EXPECT_EQ(m_link->GetProbeSpeed(), 0);
    // Not within 100 ms of the last measurement.
    m_stream.OnFrame(FrameAt(180), 500);
    EXPECT_EQ(m_link->GetProbeSpeed(), 0);
    // Across zero: from 350 to 10 degrees is 20 degrees, not 340.
    m_stream.OnFrame(FrameAt(350), 700);
    m_stream.OnFrame(FrameAt(10), 867);
    EXPECT_NEAR(m_link->GetProbeSpeed(), 20, 1);
    // A silent second counts a time-out and leaves the speed as measured.
    EXPECT_EQ(m_stream.OnIdle(1867), CAcquisitionStream::Loss::None);
    EXPECT_EQ(m_link->GetRcvTimeout(), 1);
    EXPECT_NEAR(m_link->GetProbeSpeed(), 20, 1);
}

TEST_F(StreamRulesTest, PacketsThatComeInBurstsDoNotRaiseThePeak)
{
    // A probe turned steadily, its packets sent evenly, and read by a
    // program on a busy machine: they come in bursts, most 5 ms apart, some
    // held back for tens of milliseconds and then read at once, each burst
    // taking its time of reading. One 100 ms figure may then be far off;
    // the peak, which is kept with the inspection and warns the inspector,
    // is not.
    struct Case
    {
        double turnsPerMinute;
        int packetsPerSecond;
    };
    for (const Case c : {Case{60, 2304}, Case{100, 2304}, Case{60, 768}})
    {
        SCOPED_TRACE(testing::Message() << c.turnsPerMinute << " turns a minute, "
                                        << c.packetsPerSecond << " packets a second");
        CAcquisitionStream stream(*m_link, m_doc);
        m_link->SetMaxSpeed(0);
        std::mt19937 random(7);
        const std::array<int, 6> delays = {5, 5, 5, 5, 20, 40};
        const double packetMs = 1000.0 / c.packetsPerSecond;
        const double degreesPerMs = c.turnsPerMinute * 360.0 / 60000.0;
        stream.Start(0);
        std::int64_t readAt = 0;
        int packet = 0;
        int fastestFigure = 0;
        while (readAt < 20000)
        {
            readAt += delays[random() % delays.size()];
            for (; packet * packetMs <= static_cast<double>(readAt); ++packet)
                stream.OnFrame(FrameAt(137.5 + packet * packetMs * degreesPerMs), readAt);
            fastestFigure = std::max(fastestFigure, m_link->GetProbeSpeed());
        }
        // The bursts are there: some 100 ms figure is well off.
        EXPECT_GT(fastestFigure, c.turnsPerMinute * 1.1);
        EXPECT_NEAR(m_link->GetMaxSpeed(), c.turnsPerMinute, c.turnsPerMinute * 0.04 + 1);
    }
}

TEST_F(StreamRulesTest, AJumpOfTheProbeOrAStreamStartedAgainIsNoSpeed)
{
    struct Case
    {
        double turnsPerMinute;
        int packetsPerSecond;
    };
    for (const Case c : {Case{60, 2304}, Case{150, 2304}, Case{120, 100}})
    {
        SCOPED_TRACE(testing::Message() << c.turnsPerMinute << " turns a minute, "
                                        << c.packetsPerSecond << " packets a second");
        const double tolerance = c.turnsPerMinute * 0.03 + 1;
        const double packetMs = 1000.0 / c.packetsPerSecond;
        const double degreesPerPacket = c.turnsPerMinute * 360.0 / 60000.0 * packetMs;
        CAcquisitionStream stream(*m_link, m_doc);
        m_link->SetMaxSpeed(0);
        double angle = 137.5;
        double ms = 0;
        const auto turn = [&](int forMs)
        {
            for (const double end = ms + forMs; ms < end; ms += packetMs)
            {
                stream.OnFrame(FrameAt(angle), std::llround(ms));
                angle += degreesPerPacket;
            }
        };
        stream.Start(0);
        turn(1000);
        EXPECT_NEAR(m_link->GetProbeSpeed(), c.turnsPerMinute, tolerance);

        // The probe is put back at the top of the cylinder, 150 degrees away.
        angle -= 150;
        turn(1000);
        EXPECT_NEAR(m_link->GetMaxSpeed(), c.turnsPerMinute, tolerance);
        EXPECT_NEAR(m_link->GetProbeSpeed(), c.turnsPerMinute, tolerance);

        // The stream starts again after a pause in which the probe went on.
        ms += 300;
        angle += 100;
        stream.Start(std::llround(ms));
        turn(500);
        EXPECT_NEAR(m_link->GetMaxSpeed(), c.turnsPerMinute, tolerance);
        EXPECT_NEAR(m_link->GetProbeSpeed(), c.turnsPerMinute, tolerance);
    }
}

TEST_F(StreamRulesTest, TheSecondSilenceOfTheRunLosesTheUnit)
{
    m_stream.Start(0);
    EXPECT_EQ(m_stream.OnIdle(999), CAcquisitionStream::Loss::None);
    EXPECT_EQ(m_stream.OnIdle(1000), CAcquisitionStream::Loss::None);
    EXPECT_EQ(m_link->GetRcvTimeout(), 1);
    // Minutes of good data after the first silence forgive nothing: the
    // next silence ends the stream.
    std::int64_t ms = 1500;
    for (; ms < 1500 + 3 * 60000; ms += 20)
    {
        Feed(CorvaneModel::EncodePacket(300, 3000, 2000, true), ms);
        ASSERT_EQ(m_stream.OnIdle(ms + 10), CAcquisitionStream::Loss::None) << ms;
    }
    EXPECT_EQ(m_link->GetRcvTimeout(), 1);
    EXPECT_EQ(m_stream.OnIdle(ms + 979), CAcquisitionStream::Loss::None);
    EXPECT_EQ(m_stream.OnIdle(ms + 980), CAcquisitionStream::Loss::Silence);
    EXPECT_EQ(m_link->GetRcvTimeout(), 2);

    // A stream that begins again starts the count afresh.
    m_stream.Start(ms + 2000);
    EXPECT_EQ(m_stream.OnIdle(ms + 3000), CAcquisitionStream::Loss::None);
}

TEST_F(StreamRulesTest, AMissingProbeLosesTheUnitOutsideCalibrationOnly)
{
    m_stream.Start(0);
    Feed(CorvaneModel::EncodePacket(300, 3000, 2000, false), 5);
    EXPECT_EQ(m_lastLoss, CAcquisitionStream::Loss::ProbeMissing);
    // The packet was still taken.
    EXPECT_EQ(m_link->GetRcvGood(), 1);

    m_link->SetCalibrationMode(true);
    m_doc.m_Accelerometer.Reset();
    Feed(CorvaneModel::EncodePacket(310, 3000, 2000, false), 6);
    EXPECT_EQ(m_lastLoss, CAcquisitionStream::Loss::None);
    Feed(CorvaneModel::EncodePacket(290, 1000, 2500, false), 7);
    EXPECT_EQ(m_doc.m_Accelerometer.GetMinX(), 1000);
    EXPECT_EQ(m_doc.m_Accelerometer.GetMaxY(), 2500);
    EXPECT_EQ(m_link->GetSignalMinimum(), 290);
    EXPECT_EQ(m_link->GetSignalMaximum(), 310);
    EXPECT_EQ(m_link->GetMaxSpeed(), 0);
}

TEST_F(StreamRulesTest, MalformedPacketsAreCountedApartFromRcvBad)
{
    m_stream.Start(0);
    for (BYTE byte : {0x40, 0x7F, 0xFF})
        m_stream.OnByte(byte, 1);
    EXPECT_EQ(m_link->GetDamagedPacketCount(), 1);
    EXPECT_EQ(m_link->GetRcvGood(), 0);
    EXPECT_EQ(m_link->GetRcvBad(), 0);
}

namespace
{

using Bytes = std::vector<BYTE>;

Bytes PacketAt(double degrees, int signal = 300)
{
    const CorvaneStreamFrame at = FrameAt(degrees);
    const auto packet = CorvaneModel::EncodePacket(signal, at.x, at.y, true);
    return Bytes(packet.begin(), packet.end());
}

// Random bytes, the same each run.
Bytes RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, 255);
    Bytes bytes(count);
    for (BYTE& byte : bytes)
        byte = static_cast<BYTE>(value(random));
    return bytes;
}

// How many packets `bytes` would frame (the fixture must hold some).
int FramedPackets(const Bytes& bytes)
{
    CCorvaneStreamDecoder decoder;
    CorvaneStreamFrame frame;
    int framed = 0;
    for (BYTE byte : bytes)
        framed += decoder.Feed(byte, frame) ? 1 : 0;
    return framed;
}

struct DamageCase
{
    const char* name;
    // The damage put on the line where the probe stands at 60 degrees, in
    // place of that packet.
    std::function<Bytes(const Bytes& packet)> damage;
};

} // namespace

// A recording of one turn of a probe over a flat signal, with damage on the
// line half-way: whatever the noise frames must not reach the trace, which
// stays one turn of the one signal the probe saw.
TEST_F(StreamRulesTest, DamageOnTheLineNeverReachesTheRecording)
{
    const DamageCase cases[] = {
        // A stray end byte after four bytes frames a packet with a wrong Y
        // (an angle more than half a turn away); the rest is left over.
        {"a stray end byte cuts a packet short", [](const Bytes& packet)
         { return Bytes{packet[0], packet[1], packet[2], packet[3], 0xFF, packet[4]}; }},
        {"a byte lost",
         [](const Bytes& packet) {
             return Bytes{packet[0], packet[2], packet[3], packet[4]};
         }},
        {"a byte doubled", [](const Bytes& packet)
         { return Bytes{packet[0], packet[0], packet[1], packet[2], packet[3], packet[4]}; }},
        {"a burst of random bytes",
         [](const Bytes&)
         {
             const Bytes burst = RandomBytes(4000, 7);
             EXPECT_GT(FramedPackets(burst), 50);
             return burst;
         }},
    };
    for (const DamageCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        m_doc.m_InspectionTrace.Clear();
        m_link->SetAcquisitionMode(ICorvaneUnitLink::kModeRecording);
        CAcquisitionStream stream(*m_link, m_doc);
        stream.Start(0);
        const int bad = m_link->GetDamagedPacketCount();
        // 0 to 350 degrees in half-degree steps.
        for (int step = 0; step <= 700; ++step)
        {
            const Bytes packet = PacketAt(step * 0.5);
            for (BYTE byte : step == 120 ? test.damage(packet) : packet)
                ASSERT_EQ(stream.OnByte(byte, step / 2), CAcquisitionStream::Loss::None);
        }
        EXPECT_GT(m_link->GetDamagedPacketCount(), bad);
        const CAngularTrace& trace = m_doc.m_InspectionTrace;
        const int middle = CAngularTrace::kDefaultCount / 2;
        EXPECT_EQ(trace.GetFirstIndex(), middle);
        EXPECT_LE(trace.GetLastIndex(), middle + 1402);
        EXPECT_GE(trace.GetLastIndex(), middle + 1390);
        for (int index = trace.GetFirstIndex(); index <= trace.GetLastIndex(); ++index)
            ASSERT_EQ(trace.GetRawSample(index), 300) << "at index " << index - middle;
    }
}

// One-second windows of a recording with damaged packets: the recording is
// stopped at the third noisy window in a row; fewer damaged packets, a
// quieter window between, or following the probe without recording, never.
TEST_F(StreamRulesTest, ALineThatKeepsBringingDamageStopsTheRecording)
{
    struct Case
    {
        const char* name;
        int mode;
        std::vector<int> damagedPerSecond;
        int stoppedInSecond; // -1: never (a window is judged as the next begins)
    };
    const int noisy = CAcquisitionStream::kNoisyPacketsPerSecond;
    const Case cases[] = {
        {"three noisy seconds", ICorvaneUnitLink::kModeRecording, {noisy, noisy, noisy, noisy}, 3},
        {"just below the threshold",
         ICorvaneUnitLink::kModeRecording,
         {noisy - 1, noisy - 1, noisy - 1, noisy - 1},
         -1},
        {"a quieter second between",
         ICorvaneUnitLink::kModeRecording,
         {noisy, noisy, 1, noisy, noisy},
         -1},
        {"following the probe", ICorvaneUnitLink::kModeFollowing, {noisy, noisy, noisy, noisy}, -1},
        {"a healthy line", ICorvaneUnitLink::kModeRecording, {0, 0, 0, 0}, -1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        m_doc.m_InspectionTrace.Clear();
        m_link->SetAcquisitionMode(test.mode);
        CAcquisitionStream stream(*m_link, m_doc);
        stream.Start(0);
        int stoppedIn = -1;
        for (std::size_t second = 0; second < test.damagedPerSecond.size() && stoppedIn < 0;
             ++second)
        {
            // 100 packets a second; the damage (a lone end byte after a
            // packet) comes first, then a clean stretch that is recorded.
            for (int i = 0; i < 100 && stoppedIn < 0; ++i)
            {
                const std::int64_t now = static_cast<std::int64_t>(second) * 1000 + i * 10;
                Bytes bytes = PacketAt(i * 3.6);
                if (i < test.damagedPerSecond[second])
                    bytes.push_back(0xFF);
                for (BYTE byte : bytes)
                {
                    const CAcquisitionStream::Loss loss = stream.OnByte(byte, now);
                    if (loss != CAcquisitionStream::Loss::None)
                    {
                        EXPECT_EQ(loss, CAcquisitionStream::Loss::Noise);
                        stoppedIn = static_cast<int>(second);
                        break;
                    }
                }
            }
        }
        EXPECT_EQ(stoppedIn, test.stoppedInSecond);
        if (test.mode == ICorvaneUnitLink::kModeRecording)
        {
            EXPECT_NE(m_doc.m_InspectionTrace.GetLastAngle(), CAngularTrace::kNoAngle);
        }
    }
}

// ---- Whole acquisitions from the simulated unit

TEST_F(AcquisitionTest, ASyntheticCylinderIsRecordedAndItsCrackFoundWhereItIs)
{
    CalibrateAccelerometer();
    EXPECT_TRUE(m_link->CheckAccelerometerRange(
        m_doc.m_Accelerometer.GetMinX(), m_doc.m_Accelerometer.GetMaxX(),
        m_doc.m_Accelerometer.GetMinY(), m_doc.m_Accelerometer.GetMaxY(), 1));

    CalibrateWithStandard();

    // The cylinder: a crack at 200 degrees on threads 2 to 5.
    m_unit.Configure(
        [](CorvaneModel& unit) {
            unit.Cylinder().AddCrack({200.0, 10.0, 500, 2, 5});
        });
    RecordCylinder(0);
    EXPECT_GT(m_link->GetMaxSpeed(), 200);
    EXPECT_LT(m_link->GetMaxSpeed(), 360);
    const int middle = CAngularTrace::kDefaultCount / 2;
    const int step = 205 * 4;
    EXPECT_NEAR(m_doc.m_InspectionTrace.GetRawSample(middle + 3 * 1440 + step), 800, 10);
    EXPECT_NEAR(m_doc.m_InspectionTrace.GetRawSample(middle + 3 * 1440 + 100 * 4), 300, 10);
    EXPECT_NEAR(m_doc.m_InspectionTrace.GetRawSample(middle + 7 * 1440 + step), 300, 10);

    m_doc.m_strManufacturer = "ACME";
    m_doc.m_MfgDate = COleDateTime(1985, 6, 1, 0, 0, 0);
    int cracks = 0;
    ASSERT_EQ(m_doc.ValidateCalibrationStandard(cracks), 1) << m_boxes.Last();
    EXPECT_EQ(cracks, 1);
    // The crack runs from 200 to 210 degrees; the analysis places it there.
    const CString lead = "Group of indications at position ";
    const int at = m_doc.m_strComments.Find(lead);
    ASSERT_NE(at, -1) << m_doc.m_strComments;
    const int position = std::atoi(m_doc.m_strComments.Mid(at + lead.GetLength()).GetString());
    EXPECT_GE(position, 195) << m_doc.m_strComments;
    EXPECT_LE(position, 210) << m_doc.m_strComments;
    EXPECT_NE(m_doc.m_strComments.Find("first thread: 2, last thread: 5"), -1)
        << m_doc.m_strComments;
    EXPECT_EQ(m_lost.load(), 0);
}

TEST_F(AcquisitionTest, TheProbeSpeedIsMeasured)
{
    CalibrateAccelerometer();
    m_unit.Configure(
        [](CorvaneModel& unit)
        {
            unit.SetProbeSpeed(120);
            unit.Cylinder().SetThreads(100);
            unit.ResetProbe();
        });
    m_doc.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    // Each figure covers 100 ms of a stream that may come in bursts on a
    // busy machine: one of them soon shows the probe's speed. (The packet
    // rate is measured in bench/.)
    EXPECT_TRUE(WaitFor([&] { return std::abs(m_link->GetProbeSpeed() - 120) <= 6; }, 10000))
        << m_link->GetProbeSpeed();
    ASSERT_TRUE(WaitFor([&] { return m_link->GetRcvGoodPerSec() > 0; }, 3000));
    // A healthy line brings no damaged packet.
    EXPECT_EQ(m_link->GetDamagedPacketCount(), 0);
    EXPECT_TRUE(m_doc.StopAcquisition());
    EXPECT_FALSE(m_doc.IsAcquisitionThreadRunning());
    // The end of the stream clears only its modes: the last figures stay.
    EXPECT_GT(m_link->GetProbeSpeed(), 0);
    EXPECT_GT(m_link->GetRcvGoodPerSec(), 0);
}

TEST_F(AcquisitionTest, AProbePutBackAtTheTopIsNoSpeed)
{
    CalibrateAccelerometer();
    m_unit.Configure(
        [](CorvaneModel& unit)
        {
            unit.SetProbeSpeed(40);
            unit.SetStartAngle(0);
            unit.Cylinder().SetThreads(100);
            unit.ResetProbe();
        });
    m_doc.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    // Half a turn in, the probe goes back to the top, as "restart" does.
    ASSERT_TRUE(WaitFor([&] { return std::abs(m_link->GetLastPosition() - 720) < 120; }, 10000))
        << m_link->GetLastPosition();
    const int packets = m_link->GetRcvGood();
    m_unit.Configure([](CorvaneModel& unit) { unit.ResetProbe(); });
    ASSERT_TRUE(WaitFor([&] { return m_link->GetRcvGood() > packets + 1000; }, 10000));
    // However the stream comes in on a busy machine, 40 turns a minute never
    // reads as above the 150 that the instrument pane warns at; the jump of
    // half a turn in a packet's time would.
    EXPECT_LT(m_link->GetMaxSpeed(), 150);
    EXPECT_TRUE(m_doc.StopAcquisition());
}

TEST_F(AcquisitionTest, AMissingProbeEndsTheAcquisition)
{
    m_doc.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    ASSERT_TRUE(WaitFor([&] { return m_link->GetRcvGood() > 100; }, 3000));
    m_link->SetAcquisitionEnabled(true);
    m_unit.Configure([](CorvaneModel& unit) { unit.SetProbePresent(false); });
    ASSERT_TRUE(WaitFor([&] { return !m_doc.IsAcquisitionThreadRunning(); }, 3000));
    EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{kProbeLost});
    EXPECT_FALSE(m_link->IsOpen());
    EXPECT_FALSE(m_link->IsAcquisitionEnabled());
    EXPECT_TRUE(m_link->GetStopFlag());
    EXPECT_EQ(m_lost.load(), 1);
}

TEST_F(AcquisitionTest, ASilentUnitEndsTheAcquisitionAtTheSecondSilentSecond)
{
    m_doc.StartAcquisition(ICorvaneUnitLink::kModeRecording);
    ASSERT_TRUE(WaitFor([&] { return m_link->GetRcvGood() > 100; }, 3000));
    m_unit.SetSilent(true);
    ASSERT_TRUE(WaitFor([&] { return !m_doc.IsAcquisitionThreadRunning(); }, 4000));
    EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{kSilenceLost});
    EXPECT_EQ(m_link->GetRcvTimeout(), 2);
    EXPECT_FALSE(m_link->IsOpen());
    EXPECT_EQ(m_lost.load(), 1);
    // The recorded samples stay.
    EXPECT_NE(m_doc.m_InspectionTrace.GetRawSample(CAngularTrace::kDefaultCount / 2), -1);
}

TEST_F(AcquisitionTest, AStreamThatWillNotStartIsReported)
{
    m_unit.Configure([](CorvaneModel& unit) { unit.SetReplyOverride("M", "x\r\n"); });
    m_doc.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    ASSERT_TRUE(WaitFor([&] { return !m_doc.IsAcquisitionThreadRunning(); }, 3000));
    EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{"Error starting acquisition."});
    EXPECT_TRUE(m_link->IsOpen());
}

TEST_F(AcquisitionTest, AWriteCommandPausesTheStreamAndTheRecordingGoesOn)
{
    m_unit.Configure([](CorvaneModel& unit) { unit.Cylinder().SetThreads(100); });
    m_doc.StartAcquisition(ICorvaneUnitLink::kModeRecording);
    ASSERT_TRUE(WaitFor([&] { return m_link->GetRcvGood() > 100; }, 3000));
    ASSERT_TRUE(m_link->SetFlashCycleCount(42));
    ASSERT_TRUE(m_link->WriteStoredWord(20, 0x1234));
    EXPECT_EQ(m_unit.Inspect([](const CorvaneModel& unit) { return unit.StoredWord(20); }), 0x1234);
    // The stream was started again each time, and the thread still records.
    const auto streams = [&]
    { return m_unit.Inspect([](const CorvaneModel& unit) { return unit.StreamsStarted(); }); };
    EXPECT_TRUE(WaitFor([&] { return streams() == 3; }, 2000)) << streams();
    const int good = m_link->GetRcvGood();
    EXPECT_TRUE(WaitFor([&] { return m_link->GetRcvGood() > good + 100; }, 3000));
    EXPECT_TRUE(m_doc.IsAcquiring());
    EXPECT_EQ(m_boxes.Count(), 0u);
    EXPECT_TRUE(m_doc.StopAcquisition());
}

TEST_F(AcquisitionTest, NoiseOnTheLineStopsTheRecordingAndKeepsWhatCameBefore)
{
    CalibrateAccelerometer();
    m_unit.Configure(
        [](CorvaneModel& unit)
        {
            unit.SetProbeSpeed(60);
            unit.Cylinder().SetThreads(100);
            unit.ResetProbe();
        });
    m_doc.StartAcquisition(ICorvaneUnitLink::kModeRecording);
    const CAngularTrace& trace = m_doc.m_InspectionTrace;
    ASSERT_TRUE(WaitFor([&] { return trace.GetLastIndex() - trace.GetFirstIndex() >= 360; }, 5000));
    EXPECT_EQ(m_link->GetDamagedPacketCount(), 0);

    // Random bytes on the line at about one in every ten of the stream.
    m_unit.Configure([](CorvaneModel& unit) { unit.SetNoiseRate(1200); });
    ASSERT_TRUE(WaitFor([&] { return !m_doc.IsAcquisitionThreadRunning(); }, 10000));
    const std::int64_t noise =
        m_unit.Inspect([](const CorvaneModel& unit) { return unit.NoiseBytesSent(); });
    const double turned =
        m_unit.Inspect([](const CorvaneModel& unit) { return unit.ProbeTurns(GetTickCount64()); });
    EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{kNoiseLost});
    EXPECT_GT(m_link->GetDamagedPacketCount(), 100) << noise;
    EXPECT_FALSE(m_link->IsOpen());
    EXPECT_EQ(m_lost.load(), 1);
    // What was recorded stays, and the noise added no turns the probe did
    // not make.
    const int span = trace.GetLastIndex() - trace.GetFirstIndex();
    EXPECT_GE(span, 360);
    EXPECT_LE(span, static_cast<int>((turned + 0.1) * CAngularTrace::kStepsPerTurn)) << turned;
    EXPECT_EQ(trace.GetFirstIndex(), CAngularTrace::kDefaultCount / 2);
}

// The recording counts its angles, and its threads, from where the probe
// stood when the stream started (the base), not from the start of the
// cylinder (the same while every core is busy: CrackAngleUnderLoadTest).
TEST_F(AcquisitionTest, TheCrackShowsAtItsAngleLessTheStreamsBase)
{
    CalibrateAccelerometer();
    CalibrateWithStandard();
    FindTheCrackFromSeveralStartsAndBases();
}
