/*
 * Tests that FileReplacement swaps a file's contents in one step, using either an unnamed or a
 * named temporary as chosen by SetUnnamedTemporary. Each test works in its own folder made by
 * mkdtemp, and Names checks that no temporary is left beside the target. Calls run in the order
 * Open, Write, Commit, and TakeFd only yields a descriptor after Commit. Failures are judged by
 * the errno value returned, and the old contents must survive every failure, thrown exception or
 * kill between steps.
 */
#include "base/FileReplacement.h"

#include "base/testing/FileSizeLimit.h"
#include "base/testing/KillBetweenSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using killbetweensteps::ReadFile;
using killbetweensteps::WriteFile;

namespace
{

class FileReplacementTest : public testing::Test
{
protected:
    FileReplacementTest()
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern buffer becomes the
        // folder's name; when it fails the folder stays empty.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane-replace-XXXXXX").string();
        m_folder = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~FileReplacementTest() override
    {
        std::error_code ignored;
        // Adds the owner bits back first because one failure case leaves the folder at 0555, where
        // remove_all could not delete the entries inside it.
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    // Sorted so comparisons against a fixed vector do not depend on directory order; any leftover
    // temporary shows up as an extra name.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static unsigned ModeOf(const std::string& path)
    {
        struct stat info
        {
        };
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file type; a failed stat gives 0, which matches no expected mode.
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    std::string m_folder;
};

// Sets the umask for one test.
class Umask
{
public:
    // umask returns the old mask, which the destructor restores so one case's mask does not leak
    // into the next.
    explicit Umask(mode_t mask) : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_previous;
};

// Writes through the class, so the named and the unnamed way are both seen.
int ReplaceWith(const std::string& target, const std::string& bytes, bool unnamed)
{
    // Returns the first nonzero errno from Open, Write or Commit, or 0 when all three succeed.
    FileReplacement replacement(target);
    replacement.SetUnnamedTemporary(unnamed);
    if (const int error = replacement.Open(); error != 0)
        return error;
    if (const int error = replacement.Write(bytes.data(), bytes.size()); error != 0)
        return error;
    return replacement.Commit();
}

TEST_F(FileReplacementTest, AFailureKeepsTheOldFileLeavesNoTemporaryAndSaysWhy)
{
    struct Case
    {
        const char* what;
        // Sets up the failure; false when it cannot be made here.
        std::function<bool(const std::string& folder)> arrange;
        std::string target;
        int error;
    };
    const Case cases[] = {
        {"a folder without write permission",
         [](const std::string& folder)
         { return ::geteuid() != 0 && ::chmod(folder.c_str(), 0555) == 0; },
         "kept.bin", EACCES},
        {"a missing folder", [](const std::string&) { return true; }, "no/such/kept.bin", ENOENT},
    };
    for (const bool unnamed : {true, false})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (unnamed ? ", unnamed" : ", named"));
            WriteFile(Path("kept.bin"), "old contents");
            // Root ignores permission bits, so the read-only folder case is skipped there, as it
            // is when chmod fails.
            if (!c.arrange(m_folder))
                continue;
            EXPECT_EQ(ReplaceWith(Path(c.target), "new contents", unnamed), c.error);
            ::chmod(m_folder.c_str(), 0755);
            EXPECT_EQ(ReadFile(Path("kept.bin")), "old contents");
            // Only kept.bin may remain, so a failed replacement must not leave a named temporary
            // behind.
            EXPECT_EQ(Names(), std::vector<std::string>{"kept.bin"});
        }

        SCOPED_TRACE(unnamed ? "a write failing midway, unnamed" : "a write failing midway, named");
        {
            // Under a 4-byte size limit the 12-byte write stops partway, and the test expects
            // EFBIG rather than success.
            FileSizeLimit limit(4);
            EXPECT_EQ(ReplaceWith(Path("kept.bin"), "new contents", unnamed), EFBIG);
        }
        EXPECT_EQ(ReadFile(Path("kept.bin")), "old contents");
        EXPECT_EQ(Names(), std::vector<std::string>{"kept.bin"});
    }
}

TEST_F(FileReplacementTest, WhatThrowsBeforeTheRenameAbandonsTheReplacement)
{
    WriteFile(Path("kept.bin"), "old");
    {
        FileReplacement replacement(Path("kept.bin"));
        replacement.SetUnnamedTemporary(false);
        ASSERT_EQ(replacement.Open(), 0);
        ASSERT_EQ(replacement.Write("new", 3), 0);
        // The callable passed to Commit throws; when the replacement then leaves scope, kept.bin
        // must still read "old" and no temporary may remain.
        EXPECT_THROW(replacement.Commit([] { throw std::runtime_error("stop"); }),
                     std::runtime_error);
    }
    EXPECT_EQ(ReadFile(Path("kept.bin")), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"kept.bin"});
}

TEST_F(FileReplacementTest, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask)
{
    struct Case
    {
        const char* what;
        mode_t umask;
        int oldMode; // -1: no old file
        mode_t newFileMode;
        unsigned expected;
    };
    // An existing file keeps its own mode whatever the umask, so 0664 survives umask 077. A new
    // file gets the requested mode filtered by the umask: 0644 under 022, 0640 under 027, while an
    // explicit 0600 stays 0600.
    const Case cases[] = {
        {"replaced, private", 022, 0600, FileReplacement::kDefaultNewFileMode, 0600},
        {"replaced, shared", 077, 0664, FileReplacement::kDefaultNewFileMode, 0664},
        {"new, umask 022", 022, -1, FileReplacement::kDefaultNewFileMode, 0644},
        {"new, umask 027", 027, -1, FileReplacement::kDefaultNewFileMode, 0640},
        {"new, private by choice", 022, -1, 0600, 0600},
    };
    for (const bool unnamed : {true, false})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (unnamed ? ", unnamed" : ", named"));
            const std::string path = Path("mode.bin");
            // Deleting first makes the new-file cases really create the file.
            std::filesystem::remove(path);
            if (c.oldMode >= 0)
            {
                WriteFile(path, "old");
                ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.oldMode)), 0);
            }
            // Declared inside the loop so the mask is restored at the end of each case.
            Umask mask(c.umask);
            FileReplacement replacement(path, c.newFileMode);
            replacement.SetUnnamedTemporary(unnamed);
            ASSERT_EQ(replacement.Open(), 0);
            ASSERT_EQ(replacement.Write("new", 3), 0);
            ASSERT_EQ(replacement.Commit(), 0);
            EXPECT_EQ(ReadFile(path), "new");
            EXPECT_EQ(ModeOf(path), c.expected);
            EXPECT_EQ(Names(), std::vector<std::string>{"mode.bin"});
        }
    }
}

TEST_F(FileReplacementTest, TheNewFileStaysOpenForACallerThatTakesIt)
{
    ASSERT_EQ(FileReplacement::Replace(Path("kept.bin"), "first"), 0);
    FileReplacement replacement(Path("kept.bin"));
    ASSERT_EQ(replacement.Open(), 0);
    // Before Commit the open file is not yet at the target path, so the test expects -1.
    EXPECT_EQ(replacement.TakeFd(), -1); // not in place yet
    ASSERT_EQ(replacement.Write("second", 6), 0);
    ASSERT_EQ(replacement.Commit(), 0);
    const int fd = replacement.TakeFd();
    ASSERT_GE(fd, 0);
    struct stat open
    {
    }, named{};
    ASSERT_EQ(::fstat(fd, &open), 0);
    ASSERT_EQ(::stat(Path("kept.bin").c_str(), &named), 0);
    // Equal inode numbers show that the taken descriptor refers to the file now at the target
    // name.
    EXPECT_EQ(open.st_ino, named.st_ino);
    ::close(fd);
}

TEST_F(FileReplacementTest, AWriterKilledBetweenStepsLeavesTheOldOrTheNewFileWhole)
{
    for (const bool unnamed : {true, false})
    {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        const std::string path = Path("killed.bin");
        // After a kill at each step the file must hold either all 100000 'o' bytes or all 100000
        // 'n' bytes; ReplaceWith's result is discarded because only the file's state is judged.
        killbetweensteps::ExpectOldOrNewWholeAfterEveryStep(
            path, std::string(100000, 'o'),
            [&] { (void)ReplaceWith(path, std::string(100000, 'n'), unnamed); });
    }
}

} // namespace
