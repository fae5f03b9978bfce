// corvane-sim as a person runs it: started as a process with a cylinder on
// its command line, it serves its COM number and takes settings on its
// standard input.

#include "base/ScriptedMessageBoxes.h"
#include "instruments/CorvaneLink.h"
#include "simulators/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

// The simulator program with its standard input and output on pipes.
class CorvaneSimProcess
{
public:
    explicit CorvaneSimProcess(std::vector<std::string> arguments)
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
        arguments.insert(arguments.begin(), CORVANE_SIM);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, CORVANE_SIM, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }
    ~CorvaneSimProcess()
    {
        Stop();
        ::close(m_input);
        ::close(m_output);
    }
    CorvaneSimProcess(const CorvaneSimProcess&) = delete;
    CorvaneSimProcess& operator=(const CorvaneSimProcess&) = delete;

    // The first line the program printed (its device path).
    std::string FirstLine()
    {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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

} // namespace

TEST(CorvaneSimProgramTest, ServesItsComPortAndTakesSettings)
{
    TemporaryUserSettings settings;
    ScriptedMessageBoxes boxes;
    CorvaneSimProcess process({"--com", "12", "--serial", "1A2B", "--firmware", "0.2.0.3",
                               "--crack", "200,10,500,2,5", "--speed", "90"});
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
