#pragma once
// Test helpers for processes: running a program and reading the first line
// it prints, and waiting, with a deadline, for a process to end. The test
// process becomes a subreaper, so that a server whose client was killed is
// reparented to it and can be reaped and seen gone. A started program leads a
// process group of its own, so that a test which stops early can end it and
// whatever it started (see `GroupGuard`): a server left running would hold the
// test's output open, and the test runner would wait on it until its time-out.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace ChildProcess
{
// Starts `argv` with its standard output on a pipe; returns the process id
// (0 on failure) and the pipe's reading end in `output`.
inline pid_t Start(const std::vector<std::string>& args, int& output)
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int result = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (result != 0)
    {
        ::close(pipeEnds[0]);
        return 0;
    }
    output = pipeEnds[0];
    return pid;
}

// The first line read from `fd`, or what came of it within `limit` (a
// child that hangs before it prints does not hold the test).
inline std::string ReadLine(int fd, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string line;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd ready{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0)
            break;
        char c = 0;
        if (::read(fd, &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    return line;
}

// True when `pid` (a child or a reparented grandchild) ended within `limit`.
inline bool WaitForExit(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline)
    {
        const pid_t result = ::waitpid(pid, &status, WNOHANG);
        if (result == pid || (result < 0 && errno == ECHILD && ::kill(pid, 0) != 0))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Ends the process group a started program leads when the test leaves its
// scope, however it leaves it, and reaps what it can.
class GroupGuard
{
public:
    explicit GroupGuard(pid_t leader) : m_leader(leader) {}
    GroupGuard(const GroupGuard&) = delete;
    GroupGuard& operator=(const GroupGuard&) = delete;
    ~GroupGuard()
    {
        if (m_leader <= 0)
            return;
        ::kill(-m_leader, SIGKILL);
        while (::waitpid(-m_leader, nullptr, WNOHANG) > 0)
        {
        }
    }

private:
    pid_t m_leader;
};
} // namespace ChildProcess
