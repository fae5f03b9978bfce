/*
 * Tests the hydro pressure gauge and scale drivers in two ways. Their static parsers are checked
 * case by case for reply forms and port names, and full exchanges run against simulators mapped to
 * COM3 and COM4. The fixture starts both simulators and maps their ports before pointing either
 * driver at them. ScriptedMessageBoxes records each error box, so tests can count them, and the
 * simulators' Received strings show exactly which commands went out.
 */
#include "base/ScriptedMessageBoxes.h"
#include "base/SteadyClock.h"
#include "base/testing/TemporaryUserSettings.h"
#include "instruments/HydroPressureGauge.h"
#include "instruments/HydroScale.h"
#include "simulators/HydroGaugeSimulator.h"
#include "simulators/HydroScaleSimulator.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

constexpr int kGaugePort = 3;
constexpr int kScalePort = 4;

class HydroDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gaugeDevice.Start());
        ASSERT_TRUE(m_gaugeDevice.MapToComPort(kGaugePort));
        ASSERT_TRUE(m_scaleDevice.Start());
        ASSERT_TRUE(m_scaleDevice.MapToComPort(kScalePort));
        m_gauge.SetPort("COM3");
        // The lower-case name still selects port 4, as the name test's "com4" case also shows.
        m_scale.SetPort("com4");
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    HydroGaugeSimulator m_gaugeDevice;
    HydroScaleSimulator m_scaleDevice;
    CHydroPressureGauge m_gauge;
    CHydroScale m_scale;
};

} // namespace

// A name longer than "COM" that begins with it selects the port its rest
// gives as atoi reads it (none: port 0); any other name leaves the port.
TEST(HydroPortNameTest, ComNamesSelectThePortTheirRestGives)
{
    // Each case starts from port 7, so a 7 in the table means the name was ignored: "COM" alone is
    // not longer than the prefix, and "LPT1" and "" do not begin with it. The rest is read the
    // atoi way: leading blanks are skipped ("COM 5"), reading stops at the first non-digit
    // ("COM3:"), a sign is kept ("COM-3"), no digits give 0 ("COMX"), and the overlong number is
    // expected as INT_MAX.
    const std::pair<const char*, int> cases[] = {
        {"COM3", 3},  {"com4", 4},   {"Com12", 12},
        {"COM", 7},   {"LPT1", 7},   {"COMX", 0},
        {"COM 5", 5}, {"", 7},       {"COM1234567", 1234567},
        {"COM3:", 3}, {"COM-3", -3}, {"COM99999999999", INT_MAX},
    };
    for (const auto& [name, number] : cases)
    {
        CHydroPressureGauge gauge;
        gauge.SetPort(7);
        gauge.SetPort(CString(name));
        EXPECT_EQ(gauge.GetPortNumber(), number) << name;
        CHydroScale scale;
        scale.SetPort(7);
        scale.SetPort(CString(name));
        EXPECT_EQ(scale.GetPortNumber(), number) << name;
    }
}

TEST(HydroReplyTest, GaugeRepliesMustHoldANumberInTwelveCharacters)
{
    struct Case
    {
        const char* reply;
        bool ok;
        double psi;
    };
    // A reply passes only if it is exactly twelve characters and begins, after blanks, with a
    // finite number; text after the number, as in "0.5 PSI", is accepted. The 8- and 14-character
    // readings fail on length alone, and blanks, letters, nan and inf fail as well.
    const Case cases[] = {
        {"     1234.50", true, 1234.5},
        {"        -3.5", true, -3.5},
        {"+00001500.00", true, 1500.0},
        {"0.5 PSI     ", true, 0.5},
        {"  1234.5", false, 0},
        {"      1234.500", false, 0},
        {"            ", false, 0},
        {"xxxxxxxxxxxx", false, 0},
        {"         nan", false, 0},
        {"         inf", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases)
    {
        // psi starts at -1, so a passing case must write its value; failing cases leave psi
        // unchecked.
        double psi = -1.0;
        EXPECT_EQ(CHydroPressureGauge::ParsePressure(c.reply, psi), c.ok) << c.reply;
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(psi, c.psi) << c.reply;
        }
    }
}

TEST(HydroReplyTest, ScaleRepliesAreReadByPosition)
{
    struct Case
    {
        const char* reply;
        bool ok;
        double weight;
        bool stable;
    };
    // Each good line is 21 characters ending in one carriage return: "GROSS", a slot that holds
    // "-" for a negative weight, the number, and a stability field. The field counts as stable
    // when it holds an S, as both "STB" and "   S" do, and unstable when blank. A line without its
    // CR, with a second CR, or with no digits fails.
    const Case cases[] = {
        {"GROSS    1234.56 STB\r", true, 1234.56, true},
        {"GROSS -    12.34 STB\r", true, -12.34, true},
        {"GROSS      12.34    \r", true, 12.34, false},
        {"GROSS      12.34   S\r", true, 12.34, true},
        {"GROSS              S\r", false, 0, false},
        {"GROSS      12.34 STB", false, 0, false},
        {"GROSS      12.34 STB\r\r", false, 0, false},
        {"GROSS     abcdefg STB\r", false, 0, false},
    };
    for (const Case& c : cases)
    {
        double weight = -1.0;
        bool stable = false;
        EXPECT_EQ(CHydroScale::ParseWeight(c.reply, weight, stable), c.ok) << c.reply;
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(weight, c.weight) << c.reply;
            EXPECT_EQ(stable, c.stable) << c.reply;
        }
    }
}

TEST_F(HydroDeviceTest, TheGaugeReadsPressureWithTA)
{
    m_gaugeDevice.Configure([](HydroGaugeModel& gauge) { gauge.SetPressure(1234.5); });
    double psi = 0.0;
    // One reading sends just "TA*" and nothing else.
    ASSERT_TRUE(m_gauge.ReadPressure(psi));
    EXPECT_DOUBLE_EQ(psi, 1234.5);
    EXPECT_EQ(m_gaugeDevice.Received(), "TA*");

    ASSERT_TRUE(m_gauge.Connect());
    EXPECT_TRUE(m_gauge.IsConnected());
    // A gauge connection leaves the identification empty, unlike the scale's.
    EXPECT_TRUE(m_gauge.GetIdentification().IsEmpty());
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(HydroDeviceTest, GaugeReplyFormsThatFail)
{
    // Each bad line is followed by junk that only a purge removes; the next
    // good reading shows it was removed.
    const char* bad[] = {
        "b error\r\nJUNK",      // the gauge's error answer
        "  1234.5    \r\nJUNK", // 8 characters once trailing blanks go
        "     1234.50 PSI\r\nJUNK",
        "\x01\xFF\x80garbage!\x7F\r\nJUNK",
    };
    // The error answer, a short reading padded with blanks, a reading whose units push it past
    // twelve characters, and binary garbage must all fail.
    for (const char* reply : bad)
    {
        m_gaugeDevice.Configure([&](HydroGaugeModel& gauge)
                                { gauge.SetReplyOverride("TA*", reply); });
        double psi = 0.0;
        EXPECT_FALSE(m_gauge.ReadPressure(psi)) << reply;
        m_gaugeDevice.Configure(
            [](HydroGaugeModel& gauge)
            {
                gauge.ClearReplyOverrides();
                gauge.SetPressure(10.25);
            });
        ASSERT_TRUE(m_gauge.ReadPressure(psi)) << reply;
        EXPECT_DOUBLE_EQ(psi, 10.25);
    }
}

TEST_F(HydroDeviceTest, SilenceFailsAReadingAfterItsTimeout)
{
    ASSERT_TRUE(m_gauge.Open());
    m_gaugeDevice.SetSilent(true);
    // The fake clock is installed after Open, so the elapsed time covers only the reading, read
    // from that clock, with up to 30 ms allowed for the last pass.
    ScopedFakeClock clock;
    const std::int64_t start = clock.NowMs();
    double psi = 0.0;
    EXPECT_FALSE(m_gauge.ReadPressure(psi));
    const std::int64_t elapsed = clock.NowMs() - start;
    // The write's rest, the pause, the 2000 ms and one last pass.
    EXPECT_GE(elapsed, 20 + 100 + 2000);
    EXPECT_LE(elapsed, 20 + 100 + 2000 + 30);
    // After the silent read, Connect also fails and leaves the gauge unconnected, raising no box.
    EXPECT_FALSE(m_gauge.Connect());
    EXPECT_FALSE(m_gauge.IsConnected());
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(HydroDeviceTest, TheScaleReadsTaresAndIdentifies)
{
    m_scaleDevice.Configure(
        [](HydroScaleModel& scale)
        {
            scale.SetGross(250.0);
            scale.SetStable(false);
        });
    double weight = 0.0;
    bool stable = true;
    ASSERT_TRUE(m_scale.ReadWeight(weight, stable));
    EXPECT_DOUBLE_EQ(weight, 250.0);
    EXPECT_FALSE(stable);

    // The tare is taken at gross 250.0, so the later gross of 238.5 reads 238.5 - 250.0 = -11.5.
    ASSERT_TRUE(m_scale.Tare());
    m_scaleDevice.Configure(
        [](HydroScaleModel& scale)
        {
            scale.SetGross(238.5);
            scale.SetStable(true);
        });
    ASSERT_TRUE(m_scale.ReadWeight(weight, stable));
    EXPECT_DOUBLE_EQ(weight, -11.5);
    EXPECT_TRUE(stable);
    // Each command goes out as its letter and a CR: read, tare, read.
    EXPECT_EQ(m_scaleDevice.Received(), "P\rT\rP\r");

    ASSERT_TRUE(m_scale.Connect());
    EXPECT_TRUE(m_scale.IsConnected());
    EXPECT_EQ(m_scale.GetIdentification(), "HYDRO SCALE SIM 1.0\r");
    // Connect adds "I" to the recorded stream, and the identification keeps the reply's CR.
    EXPECT_EQ(m_scaleDevice.Received(), "P\rT\rP\rI");
}

TEST_F(HydroDeviceTest, ScaleLinesWithoutTheirCarriageReturnOrOfAnotherLengthFail)
{
    const char* bad[] = {
        "GROSS      12.34 STB\n",    // no CR before the LF
        "GROSS       12.34 STB\r\n", // 22 characters
        "GROSS     12.34 STB\r\n",   // 20 characters
    };
    for (const char* reply : bad)
    {
        m_scaleDevice.Configure([&](HydroScaleModel& scale)
                                { scale.SetReplyOverride("P", reply); });
        double weight = 0.0;
        bool stable = false;
        EXPECT_FALSE(m_scale.ReadWeight(weight, stable)) << reply;
    }
    // An identification reply ending in LF alone makes Connect fail and leaves the identification
    // empty.
    m_scaleDevice.Configure([](HydroScaleModel& scale) { scale.SetReplyOverride("I", "SCALE\n"); });
    EXPECT_FALSE(m_scale.Connect());
    EXPECT_FALSE(m_scale.IsConnected());
    EXPECT_TRUE(m_scale.GetIdentification().IsEmpty());
}

TEST_F(HydroDeviceTest, AScaleOnAPortThatIsNotThereReportsItOnce)
{
    // No simulator is mapped to COM40, so both calls fail to open the port; two boxes appear, the
    // first carrying the system's file-not-found text.
    CHydroScale missing;
    missing.SetPort("COM40");
    double weight = 0.0;
    bool stable = false;
    EXPECT_FALSE(missing.ReadWeight(weight, stable));
    EXPECT_FALSE(missing.Tare());
    ASSERT_EQ(m_boxes.Count(), 2u);
    EXPECT_EQ(m_boxes.Texts()[0],
              "Error opening communications port. The system cannot find the file specified.");
}
