#include "base/SteadyClock.h"
#include "serial/WinSerial.h"
#include "simulators/CorvaneModel.h"
#include "simulators/HydroScaleSimulator.h"
#include "simulators/QuillonModel.h"
#include "base/testing/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

// The program's side of a simulated line, through the serial layer.
class Line
{
public:
    explicit Line(const char* name)
    {
        m_port =
            CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
        SetCommTimeouts(m_port, &timeouts);
    }
    ~Line() { CloseHandle(m_port); }
    bool IsOpen() const { return m_port != INVALID_HANDLE_VALUE; }
    void Send(const std::string& bytes)
    {
        DWORD written = 0;
        WriteFile(m_port, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    // What arrives within `ms`, until `count` bytes came.
    std::string Receive(std::size_t count, int ms)
    {
        std::string bytes;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (bytes.size() < count && std::chrono::steady_clock::now() < end)
        {
            char chunk[64];
            DWORD got = 0;
            if (ReadFile(m_port, chunk, sizeof(chunk), &got, nullptr) && got > 0)
                bytes.append(chunk, got);
            else
                Sleep(2);
        }
        return bytes;
    }

private:
    HANDLE m_port;
};

} // namespace

TEST(DeviceSimulatorTest, ServesItsModelAndTakesScripting)
{
    TemporaryUserSettings settings;
    HydroScaleSimulator scale;
    ASSERT_TRUE(scale.Start());
    ASSERT_TRUE(scale.MapToComPort(12));
    EXPECT_EQ(scale.ComPort(), 12);
    Line line("COM12");
    ASSERT_TRUE(line.IsOpen());

    line.Send("I");
    EXPECT_EQ(line.Receive(21, 2000), "HYDRO SCALE SIM 1.0\r\n");

    scale.SetSilent(true);
    line.Send("I");
    EXPECT_TRUE(scale.WaitForReceived(2, 2000));
    EXPECT_EQ(line.Receive(1, 200), "");
    scale.SetSilent(false);

    scale.Inject("unasked\r\n");
    EXPECT_EQ(line.Receive(9, 2000), "unasked\r\n");

    scale.SetReplyDelay(150);
    const auto start = std::chrono::steady_clock::now();
    line.Send("P\r");
    EXPECT_EQ(line.Receive(22, 2000), "GROSS       0.00 STB\r\n");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_EQ(scale.Received(), "IIP\r");

    scale.Stop();
    EXPECT_FALSE(scale.IsRunning());
    EXPECT_EQ(scale.ComPort(), 0);
}

TEST(DeviceSimulatorTest, QuillonCommandsMayArriveInPieces)
{
    QuillonModel unit;
    std::string reply;
    unit.Receive('H', reply);
    EXPECT_EQ(reply, "");
    unit.Receive(0x03, reply);
    unit.Receive(0xFF, reply);
    EXPECT_EQ(reply, "h=03FF\r\n");
    reply.clear();
    for (char ch : std::string("E31"))
        unit.Receive(static_cast<std::uint8_t>(ch), reply);
    EXPECT_EQ(unit.GetMode(), QuillonModel::Mode::Firmware);
    unit.Receive('9', reply);
    EXPECT_EQ(reply, "BOOT\r\n");
    EXPECT_EQ(unit.GetMode(), QuillonModel::Mode::BootLoader);
    reply.clear();
    unit.Receive('T', reply);
    EXPECT_EQ(reply, "");
    unit.Receive('@', reply);
    unit.Receive('Z', reply);
    EXPECT_EQ(reply, "b\r\n");
}

// Switched on, the unit greets from its boot loader, which answers nothing
// but the log-in of an update; after its wait the firmware runs and answers
// its commands. A log-in within the wait keeps the boot loader.
TEST(CorvaneModelTest, SwitchedOnItRunsItsFirmwareAfterTheBootLoadersWait)
{
    CorvaneModel unit;
    std::string out;
    unit.PowerCycle(out);
    EXPECT_EQ(out, "BOOT\r\n");
    unit.Tick(1000, out);
    out.clear();
    unit.Receive('I', out);
    unit.Tick(1000 + CorvaneModel::kBootLoaderWaitMs - 1, out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(unit.GetMode(), CorvaneModel::Mode::BootLoader);
    unit.Tick(1000 + CorvaneModel::kBootLoaderWaitMs, out);
    EXPECT_EQ(unit.GetMode(), CorvaneModel::Mode::Command);
    EXPECT_EQ(unit.BootLoader().Restarts(), 0);
    for (const char byte : std::string("O"))
        unit.Receive(static_cast<std::uint8_t>(byte), out);
    EXPECT_EQ(out, "o=00000E10\r\n");

    out.clear();
    unit.PowerCycle(out);
    unit.Tick(5000, out);
    unit.Receive('^', out);
    unit.Receive('*', out);
    EXPECT_EQ(out, "BOOT\r\nOK");
    unit.Tick(5000 + 10 * CorvaneModel::kBootLoaderWaitMs, out);
    EXPECT_EQ(unit.GetMode(), CorvaneModel::Mode::BootLoader);
    EXPECT_TRUE(unit.BootLoader().IsLoggedIn());

    // An update broken off after the erase leaves no firmware: switched on
    // again, the unit stays in its boot loader.
    unit.Receive('e', out);
    unit.PowerCycle(out);
    unit.Tick(100000, out);
    unit.Tick(100000 + 10 * CorvaneModel::kBootLoaderWaitMs, out);
    EXPECT_EQ(unit.GetMode(), CorvaneModel::Mode::BootLoader);
}

// Bursts of noise: COUNT bursts of their rate, PAUSE apart, from the
// stream's next packets on; between and after them the line's own noise.
TEST(CorvaneModelTest, NoiseBurstsFollowTheirSchedule)
{
    CorvaneModel unit;
    std::string out;
    unit.Receive('M', out);
    unit.SetNoiseRate(10);
    unit.Tick(1000, out);
    unit.SetNoiseBurst(1.0, 3000, 2, 0.5);
    EXPECT_EQ(unit.NoiseRateAt(1500), 10); // not begun before the stream sends again
    // The first burst takes in the time since the last tick.
    unit.Tick(1010, out);
    const struct
    {
        std::int64_t atMs;
        int rate;
    } cases[] = {{999, 10},    {1000, 3000}, {1999, 3000}, {2000, 10}, {2499, 10},
                 {2500, 3000}, {3499, 3000}, {3500, 10},   {9000, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(unit.NoiseRateAt(c.atMs), c.rate) << c.atMs;

    // What the line carries: about a second's worth of each burst.
    const std::int64_t before = unit.NoiseBytesSent();
    for (std::int64_t ms = 1015; ms <= 4000; ms += 5)
        unit.Tick(ms, out);
    EXPECT_NEAR(static_cast<double>(unit.NoiseBytesSent() - before), 6000 + 10 * 1, 60);
}
