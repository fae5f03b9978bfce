// corvane-sim as a person runs it: started as a process with a cylinder on
// its command line, it serves its COM number and takes settings on its
// standard input.

#include "SimulatorProcess.h"
#include "base/ScriptedMessageBoxes.h"
#include "instruments/CorvaneLink.h"
#include "simulators/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <string>

TEST(CorvaneSimProgramTest, ServesItsComPortAndTakesSettings)
{
    TemporaryUserSettings settings;
    ScriptedMessageBoxes boxes;
    SimulatorProcess process(CORVANE_SIM,
                             {"--com", "12", "--serial", "1A2B", "--firmware", "0.2.0.3", "--crack",
                              "200,10,500,2,5", "--speed", "90"});
    ASSERT_TRUE(process.Started());
    const std::string path = process.FirstLine();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

    CCorvaneLink link;
    link.SetPortName("COM12");
    ASSERT_TRUE(link.Connect(true, false, false));
    EXPECT_EQ(link.GetSerialNumber(), 0x1A2B);
    EXPECT_EQ(link.GetFirmwareVersionNumber(), 203);
    process.Tell("serial 00FF");
    WORD serial = 0;
    // The program takes its input when it gets to it.
    for (int tries = 0; tries < 50 && serial != 0x00FF; ++tries)
        ASSERT_TRUE(link.TryReadSerialNumber(serial));
    EXPECT_EQ(serial, 0x00FF);
    link.ClosePort();
    EXPECT_EQ(process.Stop(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}
