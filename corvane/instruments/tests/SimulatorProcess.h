/*
 * Starts a program with posix_spawn, its standard input and output tied to two pipes, so a test
 * can read what it prints one line at a time and write lines to it. The constructor creates the
 * pipes, gives the child its ends and keeps the other two in m_input and m_output. NextLine polls
 * the output pipe byte by byte until a newline, end of file or its deadline. Stop sends SIGTERM,
 * waits up to ten seconds and otherwise kills the child and fails the test. The destructor calls
 * Stop and closes both kept ends, so a second Stop does nothing.
 */
#pragma once
// A simulator program as a person runs it: started as a process with its
// standard input and output on pipes, stopped as Ctrl+C would.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

class SimulatorProcess
{
public:
    SimulatorProcess(const char* program, std::vector<std::string> arguments)
    {
        int input[2];
        int output[2];
        // If either pipe cannot be made, the constructor returns with m_pid still -1, so Started
        // is false and Stop returns -1 without sending a signal.
        if (::pipe(input) != 0 || ::pipe(output) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child reads the input pipe as standard input and writes the output pipe as standard
        // output; it closes the two ends the parent keeps.
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        // The program path becomes argv[0], as exec-style argument vectors expect.
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        // The argument vector must end with a null pointer.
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
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // The first line the program printed (its device path), within `ms`.
    std::string FirstLine(int ms = 5000) { return NextLine(ms); }
    // The next line the program prints, within `ms`.
    std::string NextLine(int ms = 5000)
    {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end)
        {
            pollfd fd{m_output, POLLIN, 0};
            // Poll in 100 ms slices; a timeout or an interrupted poll just goes round again until
            // the deadline.
            if (::poll(&fd, 1, 100) <= 0)
                continue;
            char ch = 0;
            // A read error or end of file ends the line early, so a program that has already
            // exited gives whatever was read, often an empty string; the newline itself is never
            // kept.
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
        // Never started, or already stopped: -1 and no signal.
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGTERM);
        // A simulator that does not end on SIGTERM fails the test (its exit
        // code is -1) instead of holding it.
        int status = 0;
        pid_t ended = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits without blocking, checking every 5 ms for up to 10 seconds.
        while ((ended = ::waitpid(m_pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (ended == 0)
        {
            ADD_FAILURE() << "the simulator did not end on SIGTERM";
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            status = -1;
        }
        m_pid = -1;
        // The exit code is returned only for a normal exit. A program ended by a signal, or one
        // that needed SIGKILL, gives -1; a program that exits with 2 gives 2.
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};
