// Frequency sweeps, the probe's frequency calibration and the accelerometer
// range check, against the simulated unit's resonance curve.

#include "signal/FrequencySweepData.h"
#include "base/ScriptedMessageBoxes.h"
#include "instruments/CorvaneLink.h"
#include "simulators/CorvaneSimulator.h"
#include "base/testing/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Tests a serial link to a simulated Corvane unit: frequency sweeps, probe calibration and the
// accelerometer range check. The fixture starts the simulator, maps it to a COM port, connects the
// link and clears what the unit has received, so each test inspects only its own command bytes.
// Sweep tests shape the simulator's resonance curve, run a link call, then check the bytes sent,
// the parsed sweep and the message boxes shown. The range test runs without a simulator and drives
// the check through a case table.
constexpr int kSweepPort = 6;

class CorvaneSweepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Order matters: the unit must be running and mapped to the port before Connect can open
        // it.
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(kSweepPort));
        m_link.SetPortName("COM6");
        ASSERT_TRUE(m_link.Connect(true, false, false));
        // Drops the connection traffic, so Received() in a test starts with that test's first
        // command.
        m_unit.ClearReceived();
    }

    TemporaryUserSettings m_settings;
    // Counts the message boxes shown, letting tests assert that failures stay quiet.
    ScriptedMessageBoxes m_boxes;
    CorvaneSimulator m_unit;
    // Declared last, so it is destroyed first, before the simulator it talks to.
    CCorvaneLink m_link;
};

} // namespace

TEST_F(CorvaneSweepTest, ASweepSetsItsFrequenciesAndReadsEveryPoint)
{
    m_unit.Configure([](CorvaneModel& unit) { unit.SetResonance(150000.0, 4000.0); });
    CFrequencySweepData sweep;
    ASSERT_TRUE(m_link.FrequencySweep(sweep, 100000, 250000, 1000));
    // Each C command is the two-letter code plus a four-byte value, six bytes in all, so the three
    // settings start at offsets 0, 6 and 12.
    const std::string sent = m_unit.Received();
    EXPECT_EQ(sent.substr(0, 2), "C1");
    EXPECT_EQ(sent.substr(6, 2), "C2");
    EXPECT_EQ(sent.substr(12, 2), "C3");
    // The point count follows Z as two bytes, high byte first: 0x03E8 is 1000.
    EXPECT_EQ(sent.substr(18), std::string("Z\x03\xE8", 3));
    EXPECT_EQ(sweep.m_nStartFrequency, 100000);
    EXPECT_EQ(sweep.m_nEndFrequency, 250000);
    ASSERT_EQ(sweep.m_amplitudes.GetSize(), 1000);
    DWORD minimum = 0;
    DWORD maximum = 0;
    int minimumHz = 0;
    int maximumHz = 0;
    // With 1000 points over 150 kHz, the points are about 150 Hz apart, so the dip lands within
    // 200 Hz of the set resonance.
    sweep.GetMinMax(minimum, minimumHz, maximum, maximumHz);
    EXPECT_NEAR(minimumHz, 150000, 200);
    EXPECT_EQ(minimum, 1000u);
    double start = 0;
    double end = 0;
    int points = 0;
    // Reports the range and point count of the last sweep.
    m_link.GetSweepSettings(start, end, points);
    EXPECT_EQ(start, 100000.0);
    EXPECT_EQ(end, 250000.0);
    EXPECT_EQ(points, 1000);
}

TEST_F(CorvaneSweepTest, CarriageReturnAndLineFeedInsideTheDataDoNotEndTheReply)
{
    // Ten bytes: "z=", six data bytes for three points and a final CR LF; the first and last
    // points are themselves CR LF.
    m_unit.Configure(
        [](CorvaneModel& unit)
        { unit.SetReplyOverride("Z", std::string("z=\r\n\x01\x02\x0D\x0A\r\n", 10)); });
    CFrequencySweepData sweep;
    ASSERT_TRUE(m_link.FrequencySweep(sweep, 100000, 101000, 3));
    ASSERT_EQ(sweep.m_amplitudes.GetSize(), 3);
    // Each point is two bytes, low byte first: bytes 0D 0A give 0x0A0D. This shows the reply is
    // read by its length, not cut at the first CR LF.
    EXPECT_EQ(sweep.m_amplitudes[0], 0x0A0Du);
    EXPECT_EQ(sweep.m_amplitudes[1], 0x0201u);
    EXPECT_EQ(sweep.m_amplitudes[2], 0x0A0Du);

    // A reply of the length that does not end in CR LF fails, without a message.
    m_unit.Configure(
        [](CorvaneModel& unit)
        { unit.SetReplyOverride("Z", std::string("z=\x01\x02\x03\x04\x05\x06xx", 10)); });
    CFrequencySweepData partial;
    // Same length as before, but ending in "xx" instead of CR LF.
    EXPECT_FALSE(m_link.FrequencySweep(partial, 100000, 101000, 3));
    EXPECT_EQ(partial.m_amplitudes.GetSize(), 0);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CorvaneSweepTest, TheProbeIsCalibratedAboveItsResonance)
{
    m_unit.Configure([](CorvaneModel& unit) { unit.SetResonance(160000.0, 3000.0); });
    CFrequencySweepData result;
    // Runs a sweep, takes the resonance from it, then sweeps finely around it.
    ASSERT_TRUE(m_link.CalibrateProbe(result));
    // The fine sweep lies 10 kHz either side of the resonance.
    EXPECT_NEAR(result.m_nStartFrequency, 150000, 400);
    EXPECT_NEAR(result.m_nEndFrequency, 170000, 400);
    // The edge is where the curve has risen 35 % of its span above the dip.
    const double operating = m_link.GetLastValue();
    EXPECT_GT(operating, 160500.0);
    EXPECT_LT(operating, 165000.0);
    // The calibrated frequency must also be set on the unit, as its frequency 1.
    EXPECT_NEAR(m_unit.Inspect([](const CorvaneModel& unit) { return unit.Frequency(1); }),
                operating, 1.0);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CorvaneSweepTest, AProbeWithoutAnEdgeFailsQuietly)
{
    // A flat curve: no point rises above the threshold, so every edge is 0.
    m_unit.Configure([](CorvaneModel& unit) { unit.SetResonance(150000.0, 1e12); });
    CFrequencySweepData result;
    EXPECT_FALSE(m_link.CalibrateProbe(result));
    EXPECT_EQ(m_boxes.Count(), 0u);
    // No operating frequency of 0 was set.
    const std::string sent = m_unit.Received();
    // Searches for C1 followed by four zero bytes, the command that would set a frequency of 0.
    EXPECT_EQ(sent.find(std::string("C1\0\0\0\0", 6)), std::string::npos);
}

TEST(AccelerometerRangeTest, RangesAreCheckedAgainstTheProbesBounds)
{
    ScriptedMessageBoxes boxes;
    std::vector<CCorvaneLink::AccelerometerRangeError> shown;
    CCorvaneLink::SetAccelerometerErrorHandler(
        [&](const CCorvaneLink::AccelerometerRangeError& error) { shown.push_back(error); });
    CCorvaneLink link;
    struct Case
    {
        int minX, maxX, minY, maxY, probe;
        const char* start; // of the message; null when it passes
    };
    const Case cases[] = {
        {1000, 1840, 1000, 1840, 1, nullptr},
        {1000, 1839, 1000, 1840, 1,
         "Accelerometer range for X axis is 839, it should be at least 840."},
        {1000, 1840, 1000, 1839, 1,
         "Accelerometer range for Y axis is 839, it should be at least 840."},
        {1000, 1510, 1000, 1510, 3, nullptr},
        {1000, 1509, 1000, 1510, 3,
         "Magnetic sensor range for X axis is 509, it should be at least 510."},
        {500, 3500, 500, 3500, 1, nullptr},
        {500, 3501, 500, 3500, 1,
         "Accelerometer range for X axis is 3001, it should be less than 3000. Please make sure "
         "that you did not bump"},
        {500, 3500, 500, 3501, 3,
         "Accelerometer range for Y axis is 3001, it should be less than 3000. Please make sure "
         "that there are no magnets"},
        {9, 3000, 500, 3000, 1, "Corvane encountered error during probe calibration."},
        {500, 3000, 500, 9, 3, "Corvane encountered error during probe calibration."},
    };
    for (const Case& c : cases)
    {
        shown.clear();
        const bool passed = link.CheckAccelerometerRange(c.minX, c.maxX, c.minY, c.maxY, c.probe);
        // The range is max minus min: probe 1 needs at least 840 and probe 3 at least 510, and
        // either may reach 3000 but not 3001.
        EXPECT_EQ(passed, c.start == nullptr) << c.minX << " " << c.maxX;
        if (c.start == nullptr)
        {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].message.Left(static_cast<int>(std::strlen(c.start))), c.start);
        // Only the error for a bound of 9 disconnects.
        EXPECT_EQ(shown[0].disconnected, std::string(c.start).find("Corvane encountered") == 0);
        EXPECT_EQ(shown[0].maxX, c.maxX);
        EXPECT_EQ(shown[0].probeType, c.probe);
    }
    CCorvaneLink::SetAccelerometerErrorHandler({});
    // With the handler cleared, the error goes to a message box instead.
    EXPECT_FALSE(link.CheckAccelerometerRange(9, 10, 11, 12, 1));
    EXPECT_EQ(boxes.Last().Left(50), "Corvane encountered error during probe calibration");
}
