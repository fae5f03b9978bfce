// corvane-sim as a person runs it: started as a process with a cylinder on
// its command line, it serves its COM number and takes settings on its
// standard input.

#include "instruments/tests/SimulatorProcess.h"
#include "instruments/tests/WaitFor.h"
#include "document/CorvaneDoc.h"
#include "base/ScriptedMessageBoxes.h"
#include "instruments/CorvaneLink.h"
#include "base/testing/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// As a stream starts, the program says where the probe stands and where a
// recording on that stream will place each crack; "noise" puts random bytes
// on the line, which the link counts as damaged packets.
TEST(CorvaneSimProgramTest, SaysWhereTheStreamStartsAndPutsNoiseOnTheLine)
{
    TemporaryUserSettings settings;
    ScriptedMessageBoxes boxes;
    SimulatorProcess process(CORVANE_SIM, {"--com", "13", "--start-angle", "90", "--crack",
                                           "200,10,500,2,5", "--speed", "0"});
    ASSERT_TRUE(process.Started());
    ASSERT_EQ(process.FirstLine().rfind("/dev/pts/", 0), 0u);

    CCorvaneDoc document;
    auto owned = std::make_unique<CCorvaneLink>();
    CCorvaneLink& link = *owned;
    document.SetUnitLink(std::move(owned));
    link.SetPortName("COM13");
    document.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    EXPECT_EQ(process.NextLine(), "corvane-sim: stream 1 starts with the probe at 90.0 degrees "
                                  "(start angle 90.0); a recording places the crack at 200.0 at "
                                  "200.0 degrees");
    EXPECT_EQ(link.GetDamagedPacketCount(), 0);
    process.Tell("noise 500");
    EXPECT_TRUE(WaitFor([&] { return link.GetDamagedPacketCount() >= 10; }, 10000))
        << link.GetDamagedPacketCount();
    EXPECT_TRUE(document.StopAcquisition());
    EXPECT_EQ(process.Stop(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

// "burst" puts a burst of noise on the line and the line is clean again
// after it; "silent 1" makes the unit stop answering, which the program
// reports as a lost unit.
TEST(CorvaneSimProgramTest, SendsBurstsOfNoiseAndFallsSilent)
{
    TemporaryUserSettings settings;
    ScriptedMessageBoxes boxes;
    SimulatorProcess process(CORVANE_SIM, {"--com", "14", "--speed", "60"});
    ASSERT_TRUE(process.Started());
    ASSERT_EQ(process.FirstLine().rfind("/dev/pts/", 0), 0u);

    CCorvaneDoc document;
    auto owned = std::make_unique<CCorvaneLink>();
    CCorvaneLink& link = *owned;
    document.SetUnitLink(std::move(owned));
    link.SetPortName("COM14");
    document.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    ASSERT_TRUE(WaitFor([&] { return link.GetRcvGood() > 500; }, 10000));
    EXPECT_EQ(link.GetDamagedPacketCount(), 0);
    process.Tell("burst 0.3,3000");
    EXPECT_TRUE(WaitFor([&] { return link.GetDamagedPacketCount() >= 100; }, 10000))
        << link.GetDamagedPacketCount();
    // A quiet half second after the burst.
    int bad = -1;
    EXPECT_TRUE(WaitFor(
        [&]
        {
            const int now = link.GetDamagedPacketCount();
            const bool quiet = now == bad;
            bad = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return quiet;
        },
        10000));

    process.Tell("silent 1");
    ASSERT_TRUE(WaitFor([&] { return !document.IsAcquisitionThreadRunning(); }, 10000));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Lost communications with Corvane. Please check "
                                                  "all connections and re-run calibration before "
                                                  "attempting measurement again."});
    EXPECT_EQ(process.Stop(), 0);
}
