/*
 * Checks CSerialPort's write framing, open-time setup, port switching, open errors and close
 * against a simulated gauge on COM5. TestPort is a minimal subclass for these tests that records
 * the line settings it is handed. A second group fills COM9's input queue with 3000 bytes that
 * never end a line. Those tests check that SerialLine's reader and CUnitLink's ReadLine stop at
 * their deadline on a fake clock instead of draining the queue. A last test replaces the device
 * behind COM5 and expects the next write to reach the new one.
 */
#include "instruments/SerialPort.h"
#include "base/ScriptedMessageBoxes.h"
#include "base/SteadyClock.h"
#include "instruments/SerialLine.h"
#include "instruments/UnitLink.h"
#include "serial/SerialPortTable.h"
#include "simulators/HydroGaugeSimulator.h"
#include "simulators/PseudoTerminal.h"
#include "base/testing/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace
{

// The smallest device: 4800 baud, 8N1, reads return at once.
class TestPort : public CSerialPort
{
public:
    // The device needs no handshake, so connecting is just opening the port.
    bool Connect() override { return Open(); }
    HANDLE Handle() const { return m_port; }
    int lineCalls = 0;
    DWORD reportedBaud = 0;

protected:
    // This runs once per open that actually opens. It records the baud rate the base put into the
    // DCB before replacing it.
    void ConfigureLine(DCB& dcb) override
    {
        ++lineCalls;
        reportedBaud = dcb.BaudRate;
        dcb.BaudRate = CBR_4800;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
    }
    // An interval of MAXDWORD with zero multiplier and constant makes a read return at once with
    // whatever is queued.
    void ConfigureTimeouts(COMMTIMEOUTS& timeouts) override { timeouts = {MAXDWORD, 0, 0, 0, 0}; }
};

class SerialPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_device.Start());
        // The simulator's line is mapped as COM5, and the port object is pointed at that number.
        ASSERT_TRUE(m_device.MapToComPort(5));
        m_port.SetPort(5);
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    HydroGaugeSimulator m_device;
    TestPort m_port;
};

} // namespace

TEST_F(SerialPortTest, WritesLeadTextAndTrailAsOneCommand)
{
    struct Case
    {
        const char* text;
        char lead;
        char trail;
        std::string sent;
    };
    const Case cases[] = {
        {"TA*", 0, 0, "TA*"},     {"", 0, '\r', "\r"}, {"P", 0, '\r', "P\r"},
        {"X", '@', '\r', "@X\r"}, {"", 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        m_device.ClearReceived();
        EXPECT_TRUE(m_port.Write(c.text, c.lead, c.trail)) << c.text;
        m_device.WaitForReceived(c.sent.size(), 1000);
        EXPECT_EQ(m_device.Received(), c.sent) << c.text;
    }
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(SerialPortTest, OpenAppliesTheDerivedClassesSettingsOnce)
{
    ASSERT_TRUE(m_port.Open());
    EXPECT_EQ(m_port.lineCalls, 1);
    // The base filled in a nonzero baud rate before the subclass overrode it.
    EXPECT_NE(m_port.reportedBaud, 0u);
    DCB dcb{};
    ASSERT_TRUE(GetCommState(m_port.Handle(), &dcb));
    EXPECT_EQ(dcb.BaudRate, CBR_4800);
    COMMTIMEOUTS timeouts{};
    ASSERT_TRUE(GetCommTimeouts(m_port.Handle(), &timeouts));
    EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD);
    // Already open: nothing is configured again.
    EXPECT_TRUE(m_port.Open());
    EXPECT_EQ(m_port.lineCalls, 1);
}

TEST_F(SerialPortTest, SetPortClosesAndTheNextWriteOpensTheNewPort)
{
    HydroGaugeSimulator other;
    ASSERT_TRUE(other.Start());
    ASSERT_TRUE(other.MapToComPort(6));
    ASSERT_TRUE(m_port.Write("A"));
    EXPECT_TRUE(m_port.IsOpen());

    // SetPort closes the open handle, and the new number is used by the next open.
    m_port.SetPort(6);
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_EQ(m_port.GetPortNumber(), 6);
    ASSERT_TRUE(m_port.Write("B"));
    other.WaitForReceived(1, 1000);
    EXPECT_EQ(other.Received(), "B");
    EXPECT_EQ(m_device.Received(), "A");
}

TEST_F(SerialPortTest, APortThatCannotBeOpenedShowsTheSystemsReason)
{
    m_port.SetPort(9);
    // COM9 is not mapped in this fixture, so opening fails and the box carries the system's error
    // text.
    EXPECT_FALSE(m_port.Open());
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_EQ(m_boxes.Last(),
              "Error opening communications port. The system cannot find the file specified.");
    EXPECT_FALSE(m_port.Write("T"));
    // A write on a closed port tries to open it again, which fails again with a second box.
    EXPECT_EQ(m_boxes.Count(), 2u);

    // A port another device object holds.
    m_port.SetPort(5);
    TestPort holder;
    holder.SetPort(5);
    ASSERT_TRUE(holder.Open());
    // holder already has COM5 open without sharing, so this open fails with the "in use" reason.
    EXPECT_FALSE(m_port.Open());
    EXPECT_EQ(m_boxes.Last(), "Error opening communications port. The process cannot access the "
                              "file because it is being used by another process.");
}

TEST_F(SerialPortTest, CloseOnAClosedPortSucceedsAndDoesNothing)
{
    // Close on a port that was never opened still returns true.
    EXPECT_TRUE(m_port.Close());
    ASSERT_TRUE(m_port.Open());
    EXPECT_TRUE(m_port.Close());
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_TRUE(m_port.Close());
}

namespace
{

// A device on COM9 that chatters without ever ending a line: 3000 bytes
// wait in the port's queue. The readers must not be held past their
// deadline by bytes that keep coming: their byte loops look at the clock.
class ChatteringLineTest : public ::testing::Test
{
protected:
    static constexpr DWORD kQueued = 3000;
    static constexpr DWORD kTimeoutMs = 2000;

    void SetUp() override
    {
        ASSERT_TRUE(m_device.Open());
        ASSERT_TRUE(SerialPortTable::MapPort(9, m_device.DevicePath()));
    }
    void Chatter(HANDLE port)
    {
        const std::string chatter(kQueued, 'x');
        ASSERT_EQ(::write(m_device.MasterFd(), chatter.data(), chatter.size()),
                  static_cast<ssize_t>(chatter.size()));
        // The test polls for up to 400 × 5 ms = 2 s until all 3000 bytes show in the port's input
        // queue.
        for (int wait = 0; wait < 400 && Queued(port) < kQueued; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(Queued(port), kQueued);
    }
    static DWORD Queued(HANDLE port)
    {
        COMSTAT status{};
        DWORD errors = 0;
        // ClearCommError fills in the queue count, which is read as the number of bytes waiting.
        ClearCommError(port, &errors, &status);
        return status.cbInQue;
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    PseudoTerminal m_device;
};

// A clock that moves a millisecond each time it is read, so a loop that
// reads without resting still sees its deadline come.
class TickingClock : public FakeClock
{
public:
    // The clock installs itself as the clock in use and removes itself when destroyed, so later
    // code reads the default clock again.
    TickingClock() { SetClock(this); }
    ~TickingClock() override { SetClock(nullptr); }
    std::int64_t NowMs() override
    {
        // Each read moves time forward by 1 ms before returning it.
        Advance(1);
        return FakeClock::NowMs();
    }
};

class ChatteringUnit : public CUnitLink
{
public:
    ChatteringUnit() : CUnitLink("Quillon", "QD", 0) { SetPortName("COM9"); }
    bool RunFirmwareUpdate() override { return false; }
    HANDLE Handle() const { return m_port.load(); }
};

} // namespace

TEST_F(ChatteringLineTest, TheHydroLineReaderEndsAtTheDeadline)
{
    const HANDLE port =
        CreateFileA("COM9", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    // Reads return at once, so only the reader's clock check can end its loop.
    COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
    Chatter(port);

    ScopedFakeClock clock;
    const std::int64_t start = clock.NowMs();
    CString line;
    EXPECT_FALSE(SerialLine::ReadUntilLineFeed(port, kTimeoutMs, 64, line));
    // One byte and one rest past the deadline at most, then the pass pause.
    EXPECT_LE(clock.NowMs() - start, kTimeoutMs + 50);
    // Bytes still queued show the reader stopped at the deadline rather than after consuming all
    // the chatter.
    EXPECT_GT(Queued(port), 0u);
    CloseHandle(port);
}

TEST_F(ChatteringLineTest, TheUnitsReplyReaderEndsAtTheDeadline)
{
    ChatteringUnit unit;
    DWORD error = 0;
    ASSERT_TRUE(unit.OpenPort(CUnitLink::kBaudRate, error, true, true));
    Chatter(unit.Handle());

    // ReadLine may read without resting, so this clock moves on each read to let the deadline
    // arrive.
    TickingClock clock;
    const std::int64_t start = clock.NowMs();
    // A timed-out read gives an empty line.
    EXPECT_EQ(unit.ReadLine(kTimeoutMs), "");
    EXPECT_LE(clock.NowMs() - start, kTimeoutMs + 50);
    EXPECT_GT(Queued(unit.Handle()), 0u);
}

TEST_F(SerialPortTest, ADevicePluggedInAgainIsFoundByTheNextCommand)
{
    ASSERT_TRUE(m_port.Write("T"));
    m_device.Stop();
    // The device behind COM5 is gone, so the write on the old handle fails.
    EXPECT_FALSE(m_port.Write("T"));
    // Plugged in again: the same COM number, a new line.
    HydroGaugeSimulator again;
    ASSERT_TRUE(again.Start());
    ASSERT_TRUE(again.MapToComPort(5));
    // The same COM number now leads to a new line, and the next write reaches it.
    EXPECT_TRUE(m_port.Write("T"));
}
