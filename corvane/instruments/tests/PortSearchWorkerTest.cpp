/*
 * Runs a CPortSearchWorker over simulated units mapped to COM ports and checks the log, progress
 * position, result, message boxes and link state it leaves. The fixture's Search helper builds the
 * worker with two callbacks that count log events and finish events, starts it and waits for it.
 * It then copies the worker's results into members, so each test checks the same fields. Ports are
 * tried in the order given, and the link passed in ends up open on the found port, or naming the
 * last port tried.
 */
#include "instruments/PortSearchWorker.h"
#include "base/ScriptedMessageBoxes.h"
#include "base/testing/TemporaryUserSettings.h"
#include "instruments/CorvaneLink.h"
#include "instruments/QuillonLink.h"
#include "simulators/CorvaneSimulator.h"
#include "simulators/QuillonSimulator.h"
#include "simulators/SimulatedPortSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// COM7: a unit that answers nothing; COM8: the Corvane unit; COM9: the
// Quillon unit; COM12: no device at all.
class PortSearchWorkerTest : public ::testing::Test
{
protected:
    // If the simulated units fail to start, the test ends here before any search touches a port.
    void SetUp() override { ASSERT_TRUE(m_units.Start()); }

    template <typename Link> void Search(Link& link, std::vector<CString> ports)
    {
        // The counters are atomic so the callbacks can bump them from the worker's thread while
        // the test thread waits.
        CPortSearchWorker worker(link, std::move(ports),
                                 {[this] { ++m_logEvents; }, [this] { ++m_finished; }});
        worker.Start();
        // Wait blocks until the search has ended, so the getters below read final values, not a
        // search in progress.
        worker.Wait();
        EXPECT_FALSE(worker.IsRunning());
        m_log = worker.GetLog();
        m_position = worker.GetPosition();
        m_found = worker.IsFound();
        m_foundPort = worker.GetFoundPort();
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    SimulatedPortSet m_units;
    // These references bind into m_units, which is declared above them, so it is already built
    // when they are initialized.
    CorvaneSimulator& m_silent = m_units.m_silent;
    CorvaneSimulator& m_corvane = m_units.m_corvane;
    QuillonSimulator& m_quillon = m_units.m_quillon;
    std::atomic<int> m_logEvents{0};
    std::atomic<int> m_finished{0};
    CString m_log;
    // The progress position, advanced by one for each port tried.
    int m_position = 0;
    bool m_found = false;
    CString m_foundPort;
};

} // namespace

TEST_F(PortSearchWorkerTest, FindsTheCorvaneUnitByItsIdentifyReply)
{
    CCorvaneLink link;
    Search(link, {"COM7", "COM8", "COM9"});
    // COM7 stays silent and COM8 answers the identify command, so the search stops there and COM9
    // is never tried.
    EXPECT_EQ(m_log, "Testing com port COM7\r\nTesting com port COM8\r\n"
                     "Found Corvane on com port COM8.\r\n");
    // Only two of three ports were tried, yet the position is 3: a success sets it to the full
    // count.
    EXPECT_EQ(m_position, 3) << "the progress bar ends full";
    EXPECT_TRUE(m_found);
    EXPECT_EQ(m_foundPort, "COM8");
    EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{"Found Corvane on com port COM8.\r\n"});
    // Three log events: two testing lines and the found line.
    EXPECT_EQ(m_logEvents, 3);
    EXPECT_EQ(m_finished, 1);
    // The silent port was asked; the link stays open where the unit is,
    // with the unit's serial number read as a connection reads it.
    EXPECT_EQ(m_silent.Received(), "I");
    EXPECT_EQ(m_corvane.Received(), "IP");
    EXPECT_EQ(link.GetInstrumentNumber(), "A001111");
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.GetPortName(), "COM8");
    EXPECT_EQ(link.GetFirmwareVersionNumber(), 201);
}

TEST_F(PortSearchWorkerTest, FindsTheQuillonUnitAndPassesOverTheOtherUnit)
{
    CQuillonLink link;
    // COM12 has no device, and COM8 answers but with the other unit's identify reply.
    Search(link, {"COM12", "COM8", "COM9"});
    EXPECT_EQ(m_log, "Testing com port COM12\r\nTesting com port COM8\r\nTesting com port COM9\r\n"
                     "Found Quillon on com port COM9.\r\n");
    EXPECT_TRUE(m_found);
    EXPECT_EQ(m_foundPort, "COM9");
    // The Corvane unit's identify reply is read and rejected, so it gets nothing beyond the "I".
    EXPECT_EQ(m_corvane.Received(), "I") << "the Corvane unit answered, but is not taken";
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.GetPortName(), "COM9");
}

TEST_F(PortSearchWorkerTest, NoUnitFoundIsToldAndTheLinkKeepsTheLastPortTried)
{
    CQuillonLink link;
    // A starting port name other than the ports searched, so the check at the end shows it was
    // overwritten.
    link.SetPortName("COM1");
    Search(link, {"COM12", "COM8"});
    EXPECT_EQ(m_log, "Testing com port COM12\r\nTesting com port COM8\r\n"
                     "Could not find Quillon on any available com port.\r\n");
    // On failure the position equals the number of ports tried, 2, rather than being forced to
    // full.
    EXPECT_EQ(m_position, 2);
    EXPECT_FALSE(m_found);
    EXPECT_EQ(m_foundPort, "");
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_THAT(m_boxes.Last().str(),
                ::testing::StartsWith("Could not find Quillon on any available com port. Please "
                                      "make sure that Quillon is connected and turned on"));
    EXPECT_THAT(m_boxes.Last().str(),
                ::testing::EndsWith("please reinstall the drivers or call for assistance."));
    EXPECT_EQ(m_finished, 1);
    EXPECT_FALSE(link.IsOpen());
    // The link is left closed but still names COM8, the last port tried, not the COM1 it started
    // with.
    EXPECT_EQ(link.GetPortName(), "COM8");

    // Without any port there is nothing to try.
    m_boxes.Clear();
    CCorvaneLink corvane;
    // An empty list writes no testing lines and leaves the position at 0, but still reports the
    // failure.
    Search(corvane, {});
    EXPECT_EQ(m_log, "Could not find Corvane on any available com port.\r\n");
    EXPECT_EQ(m_position, 0);
}

TEST_F(PortSearchWorkerTest, AStopRequestEndsTheSearchBeforeTheNextPort)
{
    CCorvaneLink link;
    link.SetPortName("COM3");
    // No callbacks are given, so the worker runs with an empty callback set.
    CPortSearchWorker worker(link, {"COM7", "COM8"}, {});
    worker.Start();
    EXPECT_TRUE(worker.IsRunning());
    // The silent port is being asked: the stop waits for its time-out.
    ASSERT_TRUE(m_silent.WaitForReceived(1, 5000));
    worker.RequestStop();
    worker.Wait();
    EXPECT_FALSE(worker.IsRunning());
    // COM8's testing line and the position step come before the stop check for that port, so the
    // abort is seen after both.
    EXPECT_EQ(worker.GetLog(), "Testing com port COM7\r\nTesting com port COM8\r\n"
                               "Com port search aborted.\r\n");
    EXPECT_EQ(worker.GetPosition(), 2);
    EXPECT_FALSE(worker.IsFound());
    EXPECT_EQ(m_corvane.Received(), "") << "the next port was not tried";
    EXPECT_EQ(m_boxes.Count(), 0u);
    // The link's port changes only when a port is actually opened, so it still names COM7.
    EXPECT_EQ(link.GetPortName(), "COM7") << "the last port tried";
}

TEST_F(PortSearchWorkerTest, TheSystemListsTheMappedPortsAndTheUserIsToldWhatToDo)
{
    std::vector<CString> ports;
    ASSERT_TRUE(CPortSearchWorker::ListSystemPorts(ports));
    for (const char* port : {"COM7", "COM8", "COM9"})
        EXPECT_NE(std::find(ports.begin(), ports.end(), CString(port)), ports.end()) << port;
    EXPECT_EQ(std::find(ports.begin(), ports.end(), CString("COM12")), ports.end());
    // at gives a port's index in the list, or the list size if the port is missing.
    const auto at = [&](const char* port)
    { return std::find(ports.begin(), ports.end(), CString(port)) - ports.begin(); };
    // The mapped ports come back in ascending order.
    EXPECT_LT(at("COM7"), at("COM8"));
    EXPECT_LT(at("COM8"), at("COM9"));

    EXPECT_EQ(CPortSearchWorker::InstructionText(CPortSearchWorker::Unit::Quillon),
              "Please make sure that Quillon is connected to the computer. If the unit is "
              "currently on (red light illuminated on the front panel) please turn it off and "
              "then turn it back on. Please wait 3 seconds before proceeding.");
}
