/*
 * Parses the kernel's stat line for one process into its state and start time, reads that line
 * from a file, and turns the start time into an age. ReadProcessStat passes the whole file to
 * ParseProcessStat, and MillisecondsSinceProcessStart compares the start ticks with the boot-time
 * clock.
 */
#include "base/ProcessStat.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

namespace
{
// Fields 3 and 22 counted from the first field after the command name.
constexpr int kStateField = 0;
constexpr int kStartTimeField = 19;
} // namespace

std::optional<ProcessStat> ParseProcessStat(const std::string& line)
{
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || line.find('(') > close)
        return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    ProcessStat stat;
    std::string field;
    // Loop index i is stat field i + 3, since the first field after ')' is field 3. The loop stops
    // with `field` holding field 22, the start time.
    for (int i = 0; i <= kStartTimeField; ++i)
    {
        if (!(fields >> field))
            return std::nullopt;
        if (i == kStateField)
            stat.state = field[0];
    }
    char* end = nullptr;
    stat.startTicks = std::strtoull(field.c_str(), &end, 10);
    // strtoull would wrap a leading minus into a huge number, so a leading minus is refused. `end`
    // must reach the NUL, so "12x" fails.
    if (field[0] == '-' || *end != '\0')
        return std::nullopt;
    return stat;
}

std::optional<ProcessStat> ReadProcessStat(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    return ParseProcessStat(text);
}

double MillisecondsSinceProcessStart()
{
    const std::optional<ProcessStat> stat = ReadProcessStat();
    if (!stat)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    // Example: 250 start ticks at 100 ticks a second means the process started 2500 ms after boot.
    // At 10000 ms of boot time the result is 7500.
    return nowMs - static_cast<double>(stat->startTicks) * 1000.0 /
                       static_cast<double>(sysconf(_SC_CLK_TCK));
}
