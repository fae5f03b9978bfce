// The data folder as Save and Preferences use it: an empty setting is the
// default data folder, never the root of the disk, whether it was empty at
// start-up or emptied in Preferences; a folder the rule refuses (one stored
// before, or typed) is refused with what to do.

#include "program/tests/ProgramFixture.h"

#include "document/DataFolderRule.h"
#include "program/PreferencesPageDataManagement.h"
#include "program/panes/FolderDialog.h"
#include "resources/CommandIds.h"
#include "ui/PropertySheet.h"
#include "ui/WxText.h"
#include "ui/testing/WxTestSupport.h"

#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>

using namespace CommandIds;
namespace fs = std::filesystem;

class DataFolderTest : public ProgramTest
{
protected:
    void Start()
    {
        ProgramTest::Start();
        // The save dialog takes only paths inside this test's folders: a
        // path anywhere else is cancelled, so that no run of this test
        // writes outside them.
        const fs::path dataHome = std::getenv("XDG_DATA_HOME");
        const CString testRoot = CString::FromUtf8(dataHome.parent_path().string()) + "/";
        Frame().m_askSavePath = [this, testRoot](const CString& path)
        {
            m_savePathsOffered.push_back(path);
            return path.Find(testRoot) == 0 ? path : CString();
        };
    }

    // Saves a passed inspection of ACME's cylinder 12345 with Ctrl+S.
    void SaveAnInspection(const char* customer = "ACME")
    {
        Frame().RunCommand(ID_FILE_NEW);
        FillHeader();
        Doc().m_strCustomerName = customer;
        ShowInPane();
        PassAnyway();
        Frame().RunCommand(ID_FILE_SAVE);
    }

    CString InDefaultFolder(const char* name) const
    {
        return DataFolderRule::DefaultFolder() + name;
    }
};

TEST_F(DataFolderTest, AnEmptySettingAtStartSavesIntoTheDefaultFolder)
{
    WriteSetting("Preferences", "Data Directory", "");
    Start();
    EXPECT_EQ(Doc().m_strDataDirectory, "");
    EXPECT_EQ(Doc().GetDataFolder(), DataFolderRule::DefaultFolder());
    SaveAnInspection();
    const CString expected = InDefaultFolder("ACME/ACME-12345-03-05-2008.crv");
    ASSERT_EQ(m_savePathsOffered, std::vector<CString>{expected});
    EXPECT_TRUE(fs::exists(CFile::ToSystemPath(expected)));
    EXPECT_FALSE(Doc().IsModified());

    // The setting stays "not set" through the next start.
    Stop();
    Start();
    EXPECT_EQ(App().GetProfileString("Preferences", "Data Directory", "unread"), "");
    EXPECT_EQ(Doc().GetDataFolder(), DataFolderRule::DefaultFolder());
}

TEST_F(DataFolderTest, AFolderEmptiedInPreferencesSavesIntoTheDefaultFolder)
{
    Start();
    // Blanks at the ends are no part of a folder.
    ASSERT_TRUE(ChangeDataFolder("  " + DataDirectory() + "Shop  "));
    EXPECT_EQ(Doc().m_strDataDirectory, DataDirectory() + "Shop/");
    // Blanks alone name no folder either.
    ASSERT_TRUE(ChangeDataFolder("   "));
    EXPECT_EQ(Doc().m_strDataDirectory, "");
    EXPECT_EQ(App().GetProfileString("Preferences", "Data Directory", "unread"), "");
    // Changed preferences mark the open (empty) inspection changed, so File >
    // New asks first; No leaves it unsaved.
    Boxes().Script({IDNO});
    SaveAnInspection();
    const CString expected = InDefaultFolder("ACME/ACME-12345-03-05-2008.crv");
    ASSERT_EQ(m_savePathsOffered, std::vector<CString>{expected});
    EXPECT_TRUE(fs::exists(CFile::ToSystemPath(expected)));
}

// The root a setting may still hold from before, and a system folder typed
// in Preferences, are refused with what to do; nothing is offered or made.
TEST_F(DataFolderTest, AFolderTheRuleRefusesIsRefusedBySaveAndByPreferences)
{
    WriteSetting("Preferences", "Data Directory", "/");
    Start();
    const char* customer = "Corvane root folder check";
    Boxes().Clear();
    SaveAnInspection(customer);
    EXPECT_TRUE(m_savePathsOffered.empty());
    EXPECT_EQ(Boxes().Last(), DataFolderRule::Refusal("/", "save inspections"));
    EXPECT_FALSE(fs::exists(fs::path("/") / customer));
    EXPECT_TRUE(Doc().IsModified());

    Boxes().Clear();
    EXPECT_FALSE(ChangeDataFolder("/etc/corvane"));
    CString refused;
    refused.Format(CPreferencesPageDataManagement::kUnusableFolderMessage, "/etc/corvane",
                   "it lies among the system's own folders",
                   static_cast<LPCTSTR>(DataFolderRule::DefaultFolder()));
    EXPECT_EQ(Boxes().Last(), refused);
    EXPECT_EQ(App().GetProfileString("Preferences", "Data Directory", ""), "/");

    // Emptied, the setting is the default folder, and the save goes on.
    ASSERT_TRUE(ChangeDataFolder(""));
    Frame().RunCommand(ID_FILE_SAVE);
    const CString expected = InDefaultFolder("Corvane root folder check/"
                                             "Corvane root folder check-12345-03-05-2008.crv");
    ASSERT_EQ(m_savePathsOffered, std::vector<CString>{expected});
    EXPECT_TRUE(fs::exists(CFile::ToSystemPath(expected)));
}

// The Data Management page says which folder an empty field stands for,
// and stops saying it once a folder is typed; Browse starts in the folder
// the files go to.
TEST_F(DataFolderTest, PreferencesSayWhichFolderAnEmptySettingUses)
{
    WriteSetting("Preferences", "Data Directory", "");
    Start();
    CString noteShown;
    CString noteWhileTyped;
    CString browseStart;
    CString browsed;
    const CFolderDialog::Chooser previous = CFolderDialog::SetChooser(
        [&](const CString& start, CString& chosen)
        {
            browseStart = start;
            chosen = DataDirectory() + "Chosen";
            return true;
        });
    CallAfterModal(
        [&]
        {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* sheet = dynamic_cast<CPropertySheet*>(window); sheet && sheet->IsShown())
                {
                    ASSERT_TRUE(sheet->SetActivePage(1));
                    wxWindow* page = sheet->GetPage(1);
                    wxWindow* note =
                        page->FindWindow(CPreferencesPageDataManagement::IDC_DATA_DIRECTORY_NOTE);
                    ASSERT_NE(note, nullptr);
                    noteShown = FromWx(note->GetLabel());
                    ShowAndSettle(sheet);
                    SaveWindowScreenshot(sheet, "screenshot-prefs-data-not-set.png");
                    auto* field = static_cast<wxTextCtrl*>(
                        page->FindWindow(CPreferencesPageDataManagement::IDC_DATA_DIRECTORY));
                    static_cast<CPreferencesPageDataManagement*>(page)->OnBrowse();
                    browsed = FromWx(field->GetValue());
                    field->SetValue("");
                    field->SetValue(ToWx(DataDirectory()));
                    noteWhileTyped = FromWx(note->GetLabel());
                    sheet->PressCancel();
                    return;
                }
        });
    Frame().RunCommand(ID_FILE_PREFERENCES);
    CString expected;
    expected.Format(CPreferencesPageDataManagement::kDefaultFolderNote,
                    static_cast<LPCTSTR>(DataFolderRule::DefaultFolder()));
    CFolderDialog::SetChooser(previous);
    EXPECT_EQ(noteShown, expected);
    EXPECT_EQ(noteWhileTyped, "");
    EXPECT_EQ(browseStart, DataFolderRule::DefaultFolder());
    EXPECT_EQ(browsed, DataDirectory() + "Chosen");
    // Cancel kept the setting.
    EXPECT_EQ(Doc().m_strDataDirectory, "");
}
