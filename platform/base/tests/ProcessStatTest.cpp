#include "base/ProcessStat.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The fields of a stat line after the command name, from field 3 (the state)
// to field 22 (the start time, here 4242) and a few more.
std::string Line(const std::string& command, const std::string& state = "S")
{
    return "1234 (" + command + ") " + state +
           " 1 1234 1234 0 -1 4194560 1180 0 0 0 3 1 0 0 20 0 1 0 4242 11894784 1021 "
           "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0\n";
}
} // namespace

TEST(ProcessStat, ReadsStateAndStartTimeAfterTheCommandName)
{
    struct Case
    {
        const char* what;
        const char* command;
        const char* state;
    } cases[] = {
        {"plain name", "corvane", "S"},
        {"name with blanks", "gas cylinder tool", "S"},
        // A reader that stops at the first ')' would take "x" for the state
        // and count every later field one off.
        {"name with parentheses and blanks", "a) x (b) R 9", "R"},
        {"name ending in ')'", "probe)", "D"},
        {"empty name", "", "Z"},
    };
    for (const Case& c : cases)
    {
        const std::optional<ProcessStat> stat = ParseProcessStat(Line(c.command, c.state));
        ASSERT_TRUE(stat.has_value()) << c.what;
        EXPECT_EQ(stat->state, c.state[0]) << c.what;
        EXPECT_EQ(stat->startTicks, 4242u) << c.what;
    }
}

TEST(ProcessStat, RefusesWhatIsNoStatLine)
{
    struct Case
    {
        const char* what;
        std::string line;
    } cases[] = {
        {"empty", ""},
        {"no command name", "1234 corvane S 1 2 3"},
        {"name never closed", "1234 (corvane S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"},
        {"')' before '('", "1234 )corvane( S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19"},
        {"nothing after the name", "1234 (corvane)"},
        {"start time missing", "1234 (corvane) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18"},
        {"start time no number", "1234 (corvane) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 x"},
        {"start time negative", "1234 (corvane) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 -5"},
        {"start time cut", "1234 (corvane) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 42x"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ParseProcessStat(c.line).has_value()) << c.what;
    // The smallest line that has both fields is read.
    EXPECT_TRUE(ParseProcessStat("1 (c) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19"));
}

TEST(ProcessStat, ReadsThisProcessFromProc)
{
    const std::optional<ProcessStat> stat = ReadProcessStat();
    ASSERT_TRUE(stat.has_value());
    // The process reads its own stat while it runs.
    EXPECT_EQ(stat->state, 'R');
    EXPECT_GT(stat->startTicks, 0u);
    EXPECT_GE(MillisecondsSinceProcessStart(), 0.0);
    EXPECT_FALSE(ReadProcessStat("/proc/self/no-such-file").has_value());
}
