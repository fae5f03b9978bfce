// The simulator programs as a person runs them: started as processes, they
// print their device path, map their COM number, take settings on standard
// input and remove their COM number when stopped.

#include "instruments/tests/SimulatorProcess.h"
#include "base/ScriptedMessageBoxes.h"
#include "instruments/HydroPressureGauge.h"
#include "instruments/QuillonLink.h"
#include "serial/SerialPortTable.h"
#include "base/testing/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

// The first table entry with this COM number decides: true only if its device path is `path`. No
// entry gives false.
bool ComPortListed(int number, const std::string& path)
{
    for (const SerialPortTable::Port& port : SerialPortTable::Ports())
    {
        if (port.number == number)
            return port.devicePath == path;
    }
    return false;
}

} // namespace

TEST(SimulatorProgramTest, QuillonSimServesItsComPortUntilStopped)
{
    TemporaryUserSettings settings;
    ScriptedMessageBoxes boxes;
    SimulatorProcess process(QUILLON_SIM,
                             {"--com", "9", "--serial", "ABCD", "--firmware", "0.0.1.0"});
    ASSERT_TRUE(process.Started());
    // The program prints its pseudo-terminal path first; rfind with position 0 checks that the
    // path begins with "/dev/pts/".
    const std::string path = process.FirstLine();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    EXPECT_TRUE(ComPortListed(9, path));

    CQuillonLink link;
    link.SetPortName("COM9");
    ASSERT_TRUE(link.Connect(true, false, false));
    EXPECT_EQ(link.GetSerialNumber(), 0xABCD);
    EXPECT_EQ(link.GetFirmwareVersionNumber(), 10);
    process.Tell("depth 0.5");
    double inches = 0.0;
    bool captured = false;
    // The program takes its input when it gets to it.
    for (int tries = 0; tries < 50 && inches != 0.5; ++tries)
        ASSERT_TRUE(link.DecodeDepthData(inches, captured));
    EXPECT_DOUBLE_EQ(inches, 0.5);
    link.Close();

    // A simulator ended by SIGTERM exits with 0, and its COM number is removed from the table.
    EXPECT_EQ(process.Stop(), 0);
    EXPECT_FALSE(ComPortListed(9, path));
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST(SimulatorProgramTest, HydroGaugeSimTakesNewReadingsOnItsInput)
{
    TemporaryUserSettings settings;
    SimulatorProcess process(HYDRO_GAUGE_SIM, {"--com", "11", "--pressure", "1500"});
    ASSERT_TRUE(process.Started());
    ASSERT_FALSE(process.FirstLine().empty());
    CHydroPressureGauge gauge;
    gauge.SetPort("COM11");
    double psi = 0.0;
    ASSERT_TRUE(gauge.ReadPressure(psi));
    EXPECT_DOUBLE_EQ(psi, 1500.0);
    process.Tell("pressure 3000.25");
    // Reads are repeated, up to 30 times, until the new pressure shows.
    for (int tries = 0; tries < 30 && psi != 3000.25; ++tries)
        ASSERT_TRUE(gauge.ReadPressure(psi));
    EXPECT_DOUBLE_EQ(psi, 3000.25);
}

TEST(SimulatorProgramTest, BadOptionsEndTheProgramWithItsUsage)
{
    SimulatorProcess process(HYDRO_SCALE_SIM, {"--weight", "heavy"});
    ASSERT_TRUE(process.Started());
    // The bad option makes the program exit without printing a path, so the read meets end of file
    // and gives an empty line; the exit code is 2.
    EXPECT_EQ(process.FirstLine(), "");
    EXPECT_EQ(process.Stop(), 2);
}
