/*
 * Checks DataFolderRule, which turns a data-folder setting into a folder path, judges whether that
 * folder may hold inspection data, words the refusal, and makes folders before a write. The
 * fixture points HOME and XDG_DATA_HOME into a temporary folder, so the default folder and the
 * home folder are known paths for every test. The first tests compare the rule's answers with
 * tables of settings and folders. The later ones build links, folders and a blocking file on disk
 * to see that Problem follows links and that nothing is made for a refused folder.
 */
#include "document/DataFolderRule.h"

#include "document/ApplicationPaths.h"
#include "signal/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// $HOME and $XDG_DATA_HOME of this test, put back afterwards.
class DataFolderRuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keep has to run before setenv, or the saved values would be the test's own paths and
        // TearDown could not put the real ones back.
        Keep("HOME", m_home);
        Keep("XDG_DATA_HOME", m_dataHome);
        ::setenv("HOME", m_folder.Path("home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_folder.Path("share").c_str(), 1);
        fs::create_directories(m_folder.Path("home"));
    }
    void TearDown() override
    {
        Restore("HOME", m_home);
        Restore("XDG_DATA_HOME", m_dataHome);
    }

    TempFolder m_folder;

private:
    // Keeps an unset variable apart from one set to the empty string, so Restore can unset it
    // rather than set it to "".
    struct Saved
    {
        bool set = false;
        std::string value;
    };
    static void Keep(const char* name, Saved& saved)
    {
        const char* value = std::getenv(name);
        saved.set = value != nullptr;
        saved.value = value ? value : "";
    }
    static void Restore(const char* name, const Saved& saved)
    {
        if (saved.set)
            ::setenv(name, saved.value.c_str(), 1);
        else
            ::unsetenv(name);
    }
    Saved m_home;
    Saved m_dataHome;
};
} // namespace

// Not set means the default folder, never the root.
TEST_F(DataFolderRuleTest, AnEmptySettingStandsForTheDefaultFolder)
{
    // With XDG_DATA_HOME at <tmp>/share, the default is <tmp>/share/corvane/Data/, always with a
    // trailing slash.
    const CString defaultFolder = CString::FromUtf8(m_folder.Path("share") + "/corvane/Data/");
    EXPECT_EQ(DataFolderRule::DefaultFolder(), defaultFolder);
    struct Case
    {
        const char* setting;
        CString expected;
    };
    // Blank and whitespace-only settings resolve to the default. Others are trimmed and end in a
    // separator: " /srv/shop/Data/ " gives "/srv/shop/Data/", and a backslash ending is kept.
    const Case cases[] = {
        {"", defaultFolder},
        {"   ", defaultFolder},
        {"/srv/shop/Data", "/srv/shop/Data/"},
        {" /srv/shop/Data/ ", "/srv/shop/Data/"},
        {"C:\\Corvane\\Data\\", "C:\\Corvane\\Data\\"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DataFolderRule::Resolve(c.setting), c.expected) << c.setting;
        // IsSet must be true exactly when the resolved folder differs from the default, so only
        // the last three settings count as set.
        EXPECT_EQ(DataFolderRule::IsSet(c.setting), c.expected != defaultFolder) << c.setting;
    }
}

TEST_F(DataFolderRuleTest, TheRootSystemFoldersAndFoldersOfFoldersAreRefused)
{
    const std::string home = m_folder.Path("home");
    struct Case
    {
        std::string folder;
        const char* problem; // empty: usable
    };
    // The '..' case must reach the root, so paths are judged after '..' is resolved, not by their
    // text. System folders match whole path parts: "/etcetera/Data" is usable though it begins
    // with "/etc", and a folder below "/tmp" is usable though "/tmp" itself is not.
    const Case cases[] = {
        {"", "no folder is named"},
        {"/", "it is the root of the file system"},
        {"//", "it is the root of the file system"},
        {home + "/../../../../../..", "it is the root of the file system"},
        {"Data/", "it is not a full path beginning with '/'"},
        {"C:\\Corvane\\Data\\", "it is not a full path beginning with '/'"},
        {"/etc", "it lies among the system's own folders"},
        {"/usr/local/share/inspections/", "it lies among the system's own folders"},
        {"/lib64/x", "it lies among the system's own folders"},
        {"/home/", "it holds the folders of the system or of other users"},
        {"/tmp", "it holds the folders of the system or of other users"},
        {"/media", "it holds the folders of the system or of other users"},
        {home, "it is your whole home folder"},
        {home + "/", "it is your whole home folder"},
        // The user's own choices: below the home, another disk, a share.
        {home + "/Inspections/", ""},
        {"/media/shop/USB DISK/Corvane", ""},
        {"/mnt/share/corvane/", ""},
        {"/data", ""},
        {"/tmp/corvane-shop/Data/", ""},
        {"/etcetera/Data", ""},
        {"/var/lib/corvane", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataFolderRule::Problem(CString::FromUtf8(c.folder)), c.problem) << c.folder;
}

// A folder of one's own that is a link to the root or to a system folder
// is refused for where it leads.
TEST_F(DataFolderRuleTest, ALinkIsJudgedByWhereItLeads)
{
    // Both links lie inside the temporary folder, so their problem only shows once they are
    // followed; to-real shows that a link to an ordinary folder is accepted.
    fs::create_directory_symlink("/", m_folder.Path("to-root"));
    fs::create_directory_symlink("/etc", m_folder.Path("to-etc"));
    fs::create_directories(m_folder.Path("real/Data"));
    fs::create_directory_symlink(m_folder.Path("real"), m_folder.Path("to-real"));
    EXPECT_EQ(DataFolderRule::Problem(CString::FromUtf8(m_folder.Path("to-root") + "/")),
              "it is the root of the file system");
    EXPECT_EQ(DataFolderRule::Problem(CString::FromUtf8(m_folder.Path("to-etc"))),
              "it lies among the system's own folders");
    EXPECT_EQ(DataFolderRule::Problem(CString::FromUtf8(m_folder.Path("to-real/Data"))), "");
}

TEST_F(DataFolderRuleTest, ARefusalSaysWhatWhereWhyAndWhatToDo)
{
    EXPECT_EQ(DataFolderRule::Refusal("/", "save inspections"),
              "Corvane cannot save inspections in the data folder '/': it is the root of the file "
              "system. Please choose a folder for the inspection data in File->Preferences, on "
              "the Data Management page.");
    // An empty refusal means the folder is usable.
    EXPECT_EQ(DataFolderRule::Refusal(DataFolderRule::Resolve(""), "save inspections"), "");

    // Nothing is made for a refused folder; a usable one is made with its
    // parents.
    const CString made = CString::FromUtf8(m_folder.Path("home/Shop/Data/ACME/"));
    EXPECT_TRUE(DataFolderRule::EnsureFolderBelow(
        CString::FromUtf8(m_folder.Path("home/Shop/Data/")), made));
    EXPECT_TRUE(fs::is_directory(made.ToUtf8()));
    // "/" is refused, so the call returns false and makes nothing, even though the target lies
    // elsewhere.
    EXPECT_FALSE(DataFolderRule::EnsureFolderBelow("/", CString::FromUtf8(m_folder.Path("x/"))));
    EXPECT_FALSE(fs::exists(m_folder.Path("x")));
}

// Before a write: the rule's refusal, a folder made, or, when it cannot be
// made (a file stands where its parent would be), a message that says so.
TEST_F(DataFolderRuleTest, PrepareMakesTheFolderOrSaysWhyItCannot)
{
    const CString data = CString::FromUtf8(m_folder.Path("home/Shop/Data/"));
    // When the base folder is refused, Prepare returns exactly Refusal's text and creates nothing.
    EXPECT_EQ(DataFolderRule::Prepare("/", data, "save inspections"),
              DataFolderRule::Refusal("/", "save inspections"));
    EXPECT_FALSE(fs::exists(data.ToUtf8()));

    EXPECT_EQ(DataFolderRule::Prepare(data, data + "ACME/", "save inspections"), "");
    EXPECT_TRUE(fs::is_directory((data + "ACME/").ToUtf8()));

    // A plain file named "blocked" stands where a parent folder is needed, so making blocked/ACME/
    // has to fail.
    std::ofstream(m_folder.Path("home/Shop/Data/blocked")).put('x');
    const CString message =
        DataFolderRule::Prepare(data, data + "blocked/ACME/", "save inspections");
    // A Find result of 0 only requires the message to begin with this sentence; more text may
    // follow.
    EXPECT_EQ(message.Find("Corvane cannot save inspections: the folder '" + data +
                           "blocked/ACME/' does not exist and cannot be made."),
              0)
        << message.GetString();
}
