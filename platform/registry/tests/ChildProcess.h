#pragma once
// Runs this test program again as a second process that does one registry
// job (see RegistryTestMain.cpp) with the current environment.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

class ChildProcess
{
public:
    explicit ChildProcess(const std::string& job)
    {
        std::vector<std::string> variables;
        for (char** e = environ; *e; ++e)
            variables.emplace_back(*e);
        variables.push_back("CORVANE_REGISTRY_CHILD=" + job);
        std::vector<char*> envp;
        for (auto& v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string program = "/proc/self/exe";
        char* argv[] = {program.data(), nullptr};
        if (::posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            m_pid = -1;
    }
    ~ChildProcess()
    {
        if (m_pid > 0)
            Wait();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The child's exit code, -1 when it did not start or end normally. A
    // child that has not ended within `limit` (a lock it never gets) is
    // killed, so the test fails instead of waiting for ever.
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        if (m_pid <= 0)
            return -1;
        const pid_t pid = m_pid;
        m_pid = -1;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0)
        {
            if (std::chrono::steady_clock::now() >= deadline)
            {
                std::fprintf(stderr, "child process %d did not end in time: killed\n",
                             static_cast<int>(pid));
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (ended != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    static int Run(const std::string& job) { return ChildProcess(job).Wait(); }

private:
    pid_t m_pid = -1;
};
