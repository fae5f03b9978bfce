#pragma once
// A writer that dies between the steps of replacing its file: each case runs
// the writer in a child process that ends (_exit, as a crash would, without
// cleaning up) right after one step of FileReplacement. The file must then
// hold the old bytes whole before the rename and the new bytes whole after
// it, never a mix and never nothing. Shared by the tests of every writer
// that replaces a whole file.

#include "base/FileReplacement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace killbetweensteps
{
constexpr int kEndedAtStep = 42;
constexpr int kFinished = 0;
constexpr int kThrew = 3;
// A child that hangs (a lock it inherited held by a thread that did not
// come along) fails the case instead of the test run.
constexpr auto kChildDeadline = std::chrono::seconds(60);

inline std::optional<FileReplacement::Step>& StepToEndAt()
{
    static std::optional<FileReplacement::Step> step;
    return step;
}

inline void EndAtChosenStep(FileReplacement::Step step)
{
    if (StepToEndAt() == step)
        ::_exit(kEndedAtStep);
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `write` in a child process that ends right after `step` (with none,
// runs it to the end); the child's exit code, or -1 when it did not end in
// time or by itself.
inline int RunInChild(const std::function<void()>& write, std::optional<FileReplacement::Step> step)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        StepToEndAt() = step;
        FileReplacement::SetStepHookForTests(&EndAtChosenStep);
        try
        {
            write();
        }
        catch (...)
        {
            ::_exit(kThrew);
        }
        ::_exit(kFinished);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kChildDeadline;
    while (::waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `write` replaces the file `target`; it starts from `oldBytes` each time.
// The new bytes are those a child running `write` to the end leaves.
inline void ExpectOldOrNewWholeAfterEveryStep(const std::string& target,
                                              const std::string& oldBytes,
                                              const std::function<void()>& write)
{
    WriteFile(target, oldBytes);
    ASSERT_EQ(RunInChild(write, std::nullopt), kFinished) << "the writer failed";
    const std::string newBytes = ReadFile(target);
    ASSERT_NE(newBytes, oldBytes);

    struct Case
    {
        FileReplacement::Step step;
        const char* name;
        bool replaced;
    };
    const Case cases[] = {
        {FileReplacement::Step::Written, "temporary file written", false},
        {FileReplacement::Step::Synced, "its data synced", false},
        {FileReplacement::Step::Renamed, "renamed over the target", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(target, oldBytes);
        ASSERT_EQ(RunInChild(write, c.step), kEndedAtStep) << "the writer never reached the step";
        ASSERT_TRUE(std::filesystem::exists(target));
        // Compared whole but described briefly: the files may be large.
        const std::string found = ReadFile(target);
        const std::string& expected = c.replaced ? newBytes : oldBytes;
        EXPECT_TRUE(found == expected)
            << "the file holds " << found.size() << " bytes"
            << (found == oldBytes   ? ", the old file"
                : found == newBytes ? ", the new file"
                                    : ", neither file")
            << "; expected the " << (c.replaced ? "new" : "old") << " file";
    }
}
} // namespace killbetweensteps
