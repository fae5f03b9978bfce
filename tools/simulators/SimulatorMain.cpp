/*
 * Gives each simulator program its main loop. Run parses "--name value" pairs: it handles --com
 * itself and passes every other pair to the caller's apply callback. It then starts the simulator
 * and prints the slave path on standard output. ServeUntilStopped then applies "name value" lines
 * read from standard input until SIGINT or SIGTERM writes a byte to a self-pipe. Run then stops
 * the simulator, which removes its COM mapping.
 */
#include "simulators/SimulatorMain.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace
{

// A self-pipe: the signal handler only writes one byte to it, and the serving loop polls the read
// end.
int g_stopPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const char byte = 's';
    const ssize_t ignored = ::write(g_stopPipe[1], &byte, 1);
    (void)ignored;
}

// Reads what standard input has; false once it has ended.
bool ReadMore(std::string& pending)
{
    char chunk[256];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof(chunk));
    if (got <= 0)
        return false;
    pending.append(chunk, static_cast<std::size_t>(got));
    return true;
}

} // namespace

bool SimulatorMain::ParseDouble(const std::string& text, double& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // Empty text and trailing characters are refused, so "12.5x" fails; errno catches out-of-range
    // values.
    return !text.empty() && end && *end == '\0' && errno == 0;
}

bool SimulatorMain::ParseInt(const std::string& text, int base, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, base);
    // With base 16, strtol also accepts a "0x" prefix.
    return !text.empty() && end && *end == '\0' && errno == 0;
}

int SimulatorMain::Usage(const std::string& problem) const
{
    if (!problem.empty())
        std::cerr << m_program << ": " << problem << "\n";
    std::cerr << "usage: " << m_program << " [--com N] " << m_usage << "\n";
    // --help exits with 0; a usage error exits with 2.
    return problem.empty() ? 0 : 2;
}

int SimulatorMain::Run(int argc, char** argv, DeviceSimulator& simulator, const Apply& apply)
{
    long comPort = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h")
            return Usage("");
        // Every option needs a value after it, so a trailing "--name" on its own is an error.
        if (option.rfind("--", 0) != 0 || i + 1 >= argc)
            return Usage("options come as --name value");
        const std::string name = option.substr(2);
        const std::string value = argv[++i];
        if (name == "com")
        {
            if (!ParseInt(value, 10, comPort) || comPort < 1 || comPort > 255)
                return Usage("--com takes a port number from 1 to 255");
        }
        else if (!apply(name, value))
            return Usage("bad option --" + name + " " + value);
    }
    // Stopping must be orderly from the moment the path is printed, so the
    // COM number is always removed again.
    if (::pipe2(g_stopPipe, O_CLOEXEC) != 0)
        return 1;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    if (!simulator.Start())
    {
        std::cerr << m_program << ": no pseudo-terminal could be opened\n";
        return 1;
    }
    // A failed mapping is reported, but serving continues on the path alone.
    if (comPort != 0 && !simulator.MapToComPort(static_cast<int>(comPort)))
        std::cerr << m_program << ": COM" << comPort << " could not be mapped\n";
    // endl flushes, so a parent process reading this pipe gets the path at once.
    std::cout << simulator.DevicePath() << std::endl;
    if (comPort != 0)
        std::cerr << m_program << ": serving COM" << comPort << " on " << simulator.DevicePath()
                  << "\n";
    ServeUntilStopped(apply);
    simulator.Stop();
    return 0;
}

void SimulatorMain::ServeUntilStopped(const Apply& apply)
{
    std::string pending;
    bool inputOpen = true;
    for (;;)
    {
        pollfd fds[2] = {{g_stopPipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // Once standard input has ended, only the stop pipe is polled; an interrupted poll falls
        // through and loops.
        if (::poll(fds, inputOpen ? 2 : 1, -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN)
            return;
        // POLLHUP is read as well, so the end of input is noticed and standard input is then left
        // out of the poll.
        if (!inputOpen || !(fds[1].revents & (POLLIN | POLLHUP)))
            continue;
        inputOpen = ReadMore(pending);
        // Only complete lines are handled; a partial line waits in pending for more input.
        for (std::size_t end = pending.find('\n'); end != std::string::npos;
             end = pending.find('\n'))
        {
            std::istringstream words(pending.substr(0, end));
            pending.erase(0, end + 1);
            std::string name;
            std::string value;
            if (!(words >> name))
                continue;
            // The value may be empty, so "powercycle" calls apply("powercycle", ""); any words
            // after the value are ignored.
            words >> value;
            std::cerr << m_program << ": " << (apply(name, value) ? "set " : "unknown setting ")
                      << name << (value.empty() ? "" : " " + value) << "\n";
        }
    }
}
