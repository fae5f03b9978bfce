#pragma once
// The few fields of a process's stat line (/proc/<pid>/stat, or a thread's
// /proc/<pid>/task/<tid>/stat) that the program reads: its state and when it
// started. The line is read from the last ')': the command name before it
// is the program's own and may hold blanks and parentheses of its own.

#include <optional>
#include <string>

struct ProcessStat
{
    // Field 3: 'R' running, 'S' sleeping, 'D' waiting on a device, ...
    char state = '?';
    // Field 22: clock ticks (sysconf(_SC_CLK_TCK)) after the boot.
    unsigned long long startTicks = 0;
};

// The fields of one stat line; nothing when it is not one (no command name
// in parentheses, too few fields, a start time that is no number).
std::optional<ProcessStat> ParseProcessStat(const std::string& line);
// The fields of the stat file at `path`; nothing when it cannot be read.
std::optional<ProcessStat> ReadProcessStat(const std::string& path = "/proc/self/stat");
// Milliseconds since the kernel started this process (so loading its
// libraries counts too), or -1 when its stat cannot be read.
double MillisecondsSinceProcessStart();
