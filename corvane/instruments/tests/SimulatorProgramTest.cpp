// The simulator programs as a person runs them: started as processes, they
// print their device path, map their COM number, take settings on standard
// input and remove their COM number when stopped.

#include "base/ScriptedMessageBoxes.h"
#include "instruments/HydroPressureGauge.h"
#include "instruments/QuillonLink.h"
#include "serial/SerialPortTable.h"
#include "simulators/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{

class SimulatorProcess
{
public:
    SimulatorProcess(const char* program, std::vector<std::string> arguments)
    {
        int input[2];
        int output[2];
        if (::pipe(input) != 0 || ::pipe(output) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, program, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }
    ~SimulatorProcess()
    {
        Stop();
        ::close(m_input);
        ::close(m_output);
    }

    // The first line the program printed, within `ms`.
    std::string FirstLine(int ms = 5000)
    {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end)
        {
            pollfd fd{m_output, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0)
                continue;
            char ch = 0;
            if (::read(m_output, &ch, 1) != 1 || ch == '\n')
                break;
            line += ch;
        }
        return line;
    }
    void Tell(const std::string& line)
    {
        const std::string text = line + "\n";
        EXPECT_EQ(::write(m_input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    int Stop()
    {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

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
    for (int tries = 0; tries < 30 && psi != 3000.25; ++tries)
        ASSERT_TRUE(gauge.ReadPressure(psi));
    EXPECT_DOUBLE_EQ(psi, 3000.25);
}

TEST(SimulatorProgramTest, BadOptionsEndTheProgramWithItsUsage)
{
    SimulatorProcess process(HYDRO_SCALE_SIM, {"--weight", "heavy"});
    ASSERT_TRUE(process.Started());
    EXPECT_EQ(process.FirstLine(), "");
    EXPECT_EQ(process.Stop(), 2);
}
