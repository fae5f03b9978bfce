/*
 * Checks how CDesktopLauncher and CProgramHelp find desktop programs on the PATH and start them
 * with a file argument. The fixture puts a fresh per-test temp folder first on PATH, so small
 * shell scripts written there are found in place of real programs. TearDown restores PATH, the
 * runner hook and the help file path. Tests either let a program really start and watch a recorder
 * script's output file, or call RecordRuns. RecordRuns makes the launcher hand its argument vector
 * to a lambda that logs it and reports start or failure from m_bRunnerStarts.
 */
#include "ui/DesktopLauncher.h"
#include "base/ScriptedMessageBoxes.h"
#include "ui/ProgramHelp.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A folder of stand-in programs put first on the PATH for one test.
class FakePrograms : public testing::Test
{
protected:
    void SetUp() override
    {
        // The pid and test name keep parallel test processes and separate tests out of each
        // other's folders. remove_all clears whatever an aborted earlier run left behind.
        m_folder = fs::temp_directory_path() /
                   ("corvane-desktop-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        const char* path = std::getenv("PATH");
        m_oldPath = path != nullptr ? path : "";
        ::setenv("PATH", (m_folder.string() + ":" + m_oldPath).c_str(), 1);
    }
    void TearDown() override
    {
        ::setenv("PATH", m_oldPath.c_str(), 1);
        // Clears the runner hook and help path so that later tests get the real launcher and the
        // default help location.
        CDesktopLauncher::SetRunner(nullptr);
        CProgramHelp::SetHelpFile(CString());
        fs::remove_all(m_folder);
    }
    // A program that writes each of its arguments on a line of `out`.
    void AddRecorder(const std::string& name, const fs::path& out)
    {
        const fs::path program = m_folder / name;
        // Each argument is printed as one line. The script writes to a .part file and then renames
        // it, so the output file appears only once it is complete, and the mail test waits for
        // exactly that.
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                               << out.string() << ".part\" && mv \"" << out.string() << ".part\" \""
                               << out.string() << "\"\n";
        // owner_all includes execute permission, which IsProgramAvailable requires.
        fs::permissions(program, fs::perms::owner_all);
    }
    // Programs are recorded in m_runs instead of started.
    void RecordRuns()
    {
        CDesktopLauncher::SetRunner(
            [this](const std::vector<std::string>& args)
            {
                m_runs.push_back(args);
                // The lambda's return value is what the launcher takes as whether the program
                // started.
                return m_bRunnerStarts;
            });
    }

    fs::path m_folder;
    std::string m_oldPath;
    std::vector<std::vector<std::string>> m_runs;
    bool m_bRunnerStarts = true;
};

TEST_F(FakePrograms, AProgramIsAvailableOnlyAsAnExecutableFileOnThePath)
{
    const fs::path out = m_folder / "out";
    AddRecorder("corvane-runnable", out);
    // A file without execute permission, a directory, a missing name, an empty name and a name
    // holding a path component must all count as unavailable. So must any name once PATH is empty.
    std::ofstream(m_folder / "corvane-plain") << "#!/bin/sh\n";
    fs::create_directories(m_folder / "corvane-folder");
    EXPECT_TRUE(CDesktopLauncher::IsProgramAvailable("corvane-runnable"));
    for (const char* name :
         {"corvane-plain", "corvane-folder", "corvane-missing", "", "../corvane-runnable"})
        EXPECT_FALSE(CDesktopLauncher::IsProgramAvailable(name)) << name;
    ::setenv("PATH", "", 1);
    EXPECT_FALSE(CDesktopLauncher::IsProgramAvailable("corvane-runnable"));
}

// The file name reaches the program as one argument, whatever it holds: no
// shell ever reads it.
TEST_F(FakePrograms, MailStartsTheMailProgramWithTheFileAsOneArgument)
{
    const fs::path out = m_folder / "argv";
    AddRecorder(CDesktopLauncher::kMailProgram, out);
    // The name carries quotes, a semicolon, command substitution and backticks. If a shell parsed
    // it, a file named pwned would be created.
    const fs::path attachment = m_folder / "ACME 'x'; $(touch pwned) `id` -Failed.crv";
    std::ofstream(attachment) << "inspection";
    ASSERT_TRUE(CDesktopLauncher::MailFile(attachment.string()));
    // The program runs on its own, so the test polls for up to 20 seconds and flushes wx events in
    // between.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
    {
        FlushWxEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(out));
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"--attach", attachment.string()}));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    EXPECT_FALSE(fs::exists(m_folder / "pwned"));
}

TEST_F(FakePrograms, AMissingProgramDoesNotStart)
{
    ::setenv("PATH", m_folder.string().c_str(), 1);
    EXPECT_FALSE(CDesktopLauncher::OpenFile("/tmp/anything.pdf"));
    EXPECT_FALSE(CDesktopLauncher::Run({}));
}

TEST_F(FakePrograms, RelativeFilesGoAbsoluteSoNoneReadsAsAnOption)
{
    RecordRuns();
    // A relative name is made absolute from the current directory, so "-report.pdf" cannot be read
    // as an option. An absolute path passes through unchanged.
    EXPECT_TRUE(CDesktopLauncher::OpenFile("-report.pdf"));
    EXPECT_TRUE(CDesktopLauncher::MailFile("/data/a.crv"));
    ASSERT_EQ(m_runs.size(), 2u);
    EXPECT_EQ(m_runs[0], (std::vector<std::string>{"xdg-open",
                                                   (fs::current_path() / "-report.pdf").string()}));
    EXPECT_EQ(m_runs[1], (std::vector<std::string>{"xdg-email", "--attach", "/data/a.crv"}));
}

TEST_F(FakePrograms, HelpOpensTheInstalledFileOrSaysThatThereIsNone)
{
    ScriptedMessageBoxes boxes;
    RecordRuns();
    const fs::path help = m_folder / "help" / "index.html";
    // The help file points into the fake folder and does not exist yet.
    CProgramHelp::SetHelpFile(CString::FromUtf8(help.string()));

    // Not installed: a plain message, nothing started.
    EXPECT_FALSE(CProgramHelp::IsInstalled());
    // Even with a context id, ShowHelp fails while the file is absent. It shows kNoHelpMessage and
    // starts nothing.
    EXPECT_FALSE(CProgramHelp::ShowHelp(0x200C6));
    EXPECT_TRUE(m_runs.empty());
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{CProgramHelp::kNoHelpMessage});

    // Installed: the desktop's viewer opens it.
    fs::create_directories(help.parent_path());
    std::ofstream(help) << "<html></html>";
    EXPECT_TRUE(CProgramHelp::ShowHelp());
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_runs[0], (std::vector<std::string>{"xdg-open", help.string()}));
    // A successful open adds no box, so the count stays at the one from the failed attempt.
    EXPECT_EQ(boxes.Texts().size(), 1u);

    // A desktop without a viewer says so.
    m_bRunnerStarts = false;
    EXPECT_FALSE(CProgramHelp::ShowHelp());
    EXPECT_EQ(boxes.Texts().back(), CProgramHelp::kNoViewerMessage);
}

} // namespace
