/*
 * Checks the built shared library's dynamic interface by running nm and readelf on it through a
 * shell pipe and reading their text output line by line. Command builds each shell line from a
 * tool path, its options and the library path, all compile-time definitions, and OutputLines
 * collects what the tool prints. Each test skips itself when its tool path is empty or names no
 * file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The output of a command, or nothing when it could not run.
std::vector<std::string> OutputLines(const std::string& command)
{
    std::vector<std::string> lines;
    // The pipe is closed by pclose on every return; if popen fails, the empty result makes the
    // callers' count assertions fail.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return lines;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr)
    {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        lines.push_back(text);
    }
    return lines;
}

std::string Command(const char* tool, const char* options)
{
    std::ostringstream command;
    // The library path is single-quoted so spaces survive the shell, and stderr is merged so a
    // tool's error text shows up as lines and breaks the expected output.
    command << tool << ' ' << options << " '" << TLDEVCAP_LIBRARY << "' 2>&1";
    return command.str();
}

bool IsTool(const char* path)
{
    // An empty path is rejected before the filesystem is asked.
    return path[0] != '\0' && std::filesystem::exists(path);
}

} // namespace

TEST(LibraryExports, OnlyMyDeviceCapabilitiesIsExported)
{
    if (!IsTool(TLDEVCAP_NM))
        GTEST_SKIP() << "nm is not installed";
    const auto lines = OutputLines(Command(TLDEVCAP_NM, "-D --defined-only"));
    // Exactly one defined dynamic symbol is allowed, and the whole output is printed on failure.
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    std::istringstream fields(lines[0]);
    std::string address, kind, name;
    fields >> address >> kind >> name;
    EXPECT_EQ(kind, "T");
    EXPECT_EQ(name, "MyDeviceCapabilities");
}

TEST(LibraryExports, NeedsNothingButTheCAndCppRuntimes)
{
    if (!IsTool(TLDEVCAP_READELF))
        GTEST_SKIP() << "readelf is not installed";
    const std::set<std::string> allowed = {"libc.so.6", "libstdc++.so.6", "libm.so.6",
                                           "libgcc_s.so.1"};
    int needed = 0;
    for (const auto& line : OutputLines(Command(TLDEVCAP_READELF, "-d")))
    {
        // readelf -d prints each dependency as a (NEEDED) row with the library's name in square
        // brackets.
        const auto open = line.find("(NEEDED)");
        if (open == std::string::npos)
            continue;
        const auto from = line.find('[');
        const auto to = line.find(']');
        ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << line;
        const std::string library = line.substr(from + 1, to - from - 1);
        EXPECT_TRUE(allowed.count(library)) << library;
        ++needed;
    }
    // At least one dependency is required, so empty output from a failed tool cannot pass.
    EXPECT_GT(needed, 0);
}
