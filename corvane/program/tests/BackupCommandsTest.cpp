// "Backup All Data" and "Restore All Data" on the real program: a whole
// installation backed up through the command, wiped and restored; restores
// that are cancelled or fed a damaged archive; an archive of the Windows
// program; the backup reminder and the offer when the window closes.

#include "program/tests/ProgramFixture.h"

#include "backup/BackupRestore.h"
#include "backup/ui/BackupRestoreDlg.h"
#include "document/ApplicationPaths.h"
#include "document/DataFolderRule.h"
#include "program/ProgramDatabase.h"
#include "registry/Registry.h"
#include "resources/CommandIds.h"
#include "ui/testing/WxTestSupport.h"

#include "backup/testing/ZipTestTools.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/toplevel.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace CommandIds;
using corvane::records::BackupJob;
using corvane::records::BackupRestore;
using corvane::records::test::ReadFile;
using corvane::records::test::RunCommand;
using corvane::records::test::WriteFile;

namespace
{

CBackupRestoreDlg* ShownProgressWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CBackupRestoreDlg*>(window); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

// What the progress window showed when its worker had ended.
struct Outcome
{
    bool shown = false;
    int exitCode = -1;
    std::string status;
    // The stage ticks set, in order.
    std::vector<bool> ticks;
    // The status box showed all of its text.
    bool statusWhole = false;
};

// Watches for the progress window from inside its modal loop: `whileRunning`
// may act on it while the worker runs; once the worker has ended the window
// is photographed and closed. Gives up when no window came.
void CloseProgressWhenDone(Outcome& outcome, const std::string& screenshot = {},
                           std::function<bool(CBackupRestoreDlg&)> whileRunning = {})
{
    auto poll = std::make_shared<std::function<void()>>();
    auto tries = std::make_shared<int>(0);
    auto action = std::make_shared<std::function<bool(CBackupRestoreDlg&)>>(whileRunning);
    *poll = [&outcome, screenshot, action, poll, tries]
    {
        CBackupRestoreDlg* dialog = ShownProgressWindow();
        if (dialog == nullptr)
        {
            if (++*tries < 500)
                CallAfterModal(*poll, 20);
            return;
        }
        outcome.shown = true;
        wxWindow* close = dialog->FindWindow(wxID_OK);
        // Running until the window has taken the worker's end: Close enabled.
        if (dialog->IsWorkerRunning() || close == nullptr || !close->IsEnabled())
        {
            if (dialog->IsWorkerRunning() && *action && (*action)(*dialog))
                *action = nullptr;
            CallAfterModal(*poll, 20);
            return;
        }
        FlushWxEvents();
        outcome.exitCode = dialog->GetExitCode();
        outcome.status = dialog->GetStatusText().utf8_string();
        outcome.statusWhole = dialog->IsStatusTextWhole();
        for (int id : {1278, 1279, 1280})
            if (auto* tick = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id)))
                outcome.ticks.push_back(tick->GetValue());
        if (!screenshot.empty())
        {
            RefreshAndWaitForPaint(dialog);
            SaveWindowScreenshot(dialog, (screenshot + ".png").c_str());
        }
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        dialog->GetEventHandler()->ProcessEvent(click);
    };
    CallAfterModal(*poll, 20);
}

// The entry names of an archive, as another zip reader lists them.
std::vector<std::string> EntriesOf(const fs::path& archive)
{
    const auto listed =
        RunCommand(std::string(PYTHON) +
                   " -c 'import sys, zipfile; "
                   "print(chr(10).join(zipfile.ZipFile(sys.argv[1]).namelist()))' '" +
                   archive.string() + "'");
    EXPECT_EQ(listed.status, 0) << listed.output;
    return corvane::records::test::SplitLines(listed.output);
}

// A reminder date that is due, as the program writes dates.
CString LongAgo()
{
    return COleDateTime(2001, 1, 1, 0, 0, 0).Format(VAR_DATEVALUEONLY);
}

class BackupCommandsTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // A fresh installation: the database and the data files in the
        // program's own folder, where a new one looks for them.
        m_appFolder = CFile::ToSystemPath(ApplicationPaths::GetApplicationPath());
        fs::remove_all(m_appFolder);
        m_dataFolder = m_appFolder + "Data/";
        WriteSetting("Preferences", "Data Directory", CString::FromUtf8(m_dataFolder));
        m_archiveFolder = fs::path(m_appFolder).parent_path().parent_path() / "archives";
        fs::create_directories(m_archiveFolder);
    }

    // An inspection saved to a file of its own and one kept only in the
    // database, each with its own serial number.
    void SaveInspections(const std::vector<CString>& fileSerials, const CString& databaseSerial)
    {
        for (const CString& serial : fileSerials)
        {
            Frame().RunCommand(ID_FILE_NEW);
            FillHeader();
            Doc().m_strSerialNumber = serial;
            ShowInPane();
            ASSERT_TRUE(SaveAs(CString::FromUtf8(m_dataFolder) + "ACME/" + serial + ".crv"));
        }
        Frame().RunCommand(ID_FILE_NEW);
        FillHeader();
        Doc().m_strSerialNumber = databaseSerial;
        ShowInPane();
        ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
        Frame().RunCommand(ID_FILE_NEW);
    }

    std::vector<std::string> DatabaseRows()
    {
        std::vector<std::string> rows;
        for (const auto& row : App().GetProgramDatabase().ListInspections(1000))
            rows.push_back(row.m_strText.ToUtf8());
        return rows;
    }

    // Every file of the installation with its bytes, and the settings.
    std::map<std::string, std::string> Installation()
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_appFolder))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), m_appFolder).string()] = ReadFile(entry.path());
        CString settings;
        CCorvaneApp::WriteRegistryBackup("Software\\ZEM\\Corvane\\", settings);
        files["(settings)"] = settings.ToUtf8();
        return files;
    }

    Outcome Backup(const fs::path& archive, const std::string& screenshot = {})
    {
        App().m_askBackupPath = [archive](const CString&)
        { return CString::FromUtf8(archive.string()); };
        Outcome outcome;
        CloseProgressWhenDone(outcome, screenshot);
        Frame().RunCommand(ID_BACKUP_ALL_DATA);
        return outcome;
    }

    Outcome Restore(const fs::path& archive, const std::string& screenshot = {},
                    std::function<bool(CBackupRestoreDlg&)> whileRunning = {})
    {
        App().m_askRestorePath = [archive](const CString&)
        { return CString::FromUtf8(archive.string()); };
        // Stopping the program before scripted a save question that an
        // unchanged inspection never asked.
        Boxes().ClearScript();
        Boxes().Script({IDYES});
        Outcome outcome;
        CloseProgressWhenDone(outcome, screenshot, std::move(whileRunning));
        Frame().RunCommand(ID_RESTORE_ALL_DATA);
        return outcome;
    }

    // After a restore that finished the program closes its window.
    void WaitForTheWindowToClose()
    {
        EXPECT_TRUE(WaitUntil(
            [this]
            {
                wxTheApp->ProcessIdle();
                return App().GetMainFrame() == nullptr;
            }));
    }

    // A user who lost everything: no database, no data files, no settings.
    void WipeTheInstallation()
    {
        fs::remove_all(m_appFolder);
        HKEY software = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &software),
                  ERROR_SUCCESS);
        RegDeleteTree(software, "ZEM");
        RegCloseKey(software);
    }

    std::string m_appFolder;
    std::string m_dataFolder;
    fs::path m_archiveFolder;
};

} // namespace

TEST_F(BackupCommandsTest, AWipedInstallationComesBackWhole)
{
    WriteSetting("Database", "Backup Reminder Frequency", 7);
    WriteSetting("Preferences", "Printed Graph Font Size", 9);
    Start();
    App().OnEnablePrintLogging();
    ASSERT_TRUE(App().IsServiceCommandChecked(CCorvaneApp::ID_ENABLE_PRINT_LOGGING));
    SaveInspections({"A-100", "A-200", "A-300"}, "DB-400");
    const std::vector<std::string> rows = DatabaseRows();
    ASSERT_EQ(rows.size(), 4u);
    const CString previousReminder = App().GetProfileString("Database", "Next Backup Reminder", "");

    const fs::path archive = m_archiveFolder / "shop.crbak";
    const Outcome backup = Backup(archive, "backup-finished");
    ASSERT_TRUE(backup.shown);
    EXPECT_EQ(backup.exitCode, BackupRestore::Finished) << backup.status;
    EXPECT_NE(backup.status.find("completed successfully"), std::string::npos) << backup.status;
    EXPECT_EQ(backup.ticks, (std::vector<bool>{true, true, true}));
    // The database is open again and the reminder moved on by the frequency.
    EXPECT_TRUE(App().IsDatabaseOpen());
    COleDateTime reminder;
    ASSERT_TRUE(reminder.ParseDateTime(
        App().GetProfileString("Database", "Next Backup Reminder", ""), VAR_DATEVALUEONLY));
    const COleDateTime now = COleDateTime::GetCurrentTime();
    EXPECT_DOUBLE_EQ((reminder - COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0))
                         .GetTotalDays(),
                     7.0);
    const auto before = Installation();
    Stop();

    WipeTheInstallation();
    Start();
    EXPECT_TRUE(DatabaseRows().empty());
    EXPECT_FALSE(App().IsServiceCommandChecked(CCorvaneApp::ID_ENABLE_PRINT_LOGGING));

    const Outcome restore = Restore(archive, "restore-finished");
    EXPECT_EQ(restore.exitCode, BackupRestore::Finished) << restore.status;
    EXPECT_EQ(Boxes().Last(), CCorvaneApp::kExitAfterRestoreMessage);
    WaitForTheWindowToClose();
    Stop();

    Start();
    EXPECT_EQ(DatabaseRows(), rows);
    EXPECT_TRUE(App().IsServiceCommandChecked(CCorvaneApp::ID_ENABLE_PRINT_LOGGING));
    EXPECT_EQ(App().m_nBackupReminderFrequency, 7);
    EXPECT_EQ(App().GetProfileInt("Preferences", "Printed Graph Font Size", 0), 9u);
    auto after = Installation();
    for (const char* name : {"ACME/A-100.crv", "ACME/A-200.crv", "ACME/A-300.crv"})
        EXPECT_EQ(after["Data/" + std::string(name)], before.at("Data/" + std::string(name)))
            << name;
    ASSERT_TRUE(App().OpenDocumentFile(CString::FromUtf8(m_dataFolder + "ACME/A-200.crv")));
    EXPECT_EQ(Doc().m_strSerialNumber, "A-200");
    Screenshot("after-restore");
}

namespace
{
// Every data file with its bytes, its permission bits and its modification
// time in seconds.
std::map<std::string, std::string> FilesWithModeAndTime(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        struct stat st
        {
        };
        if (entry.is_regular_file() && ::stat(entry.path().c_str(), &st) == 0)
            files[fs::relative(entry.path(), folder).string()] =
                std::to_string(st.st_mode & 07777) + " " + std::to_string(st.st_mtime) + " " +
                ReadFile(entry.path());
    }
    return files;
}
} // namespace

// The names a shop's data folder really holds (a screenshot taken at 10:15,
// a long customer folder with a long file name, names beyond ASCII) and a
// read-only and an empty file: backed up through the command, the
// installation wiped, restored into the fresh one, every file comes back
// with its bytes, its mode and its time.
TEST_F(BackupCommandsTest, AwkwardNamesComeBackWholeIntoAFreshInstallation)
{
    const fs::path data = m_dataFolder;
    corvane::records::test::WriteAwkwardDataFolder(data);
    const auto before = FilesWithModeAndTime(data);
    Start();
    const fs::path archive = m_archiveFolder / "awkward.crbak";
    const Outcome backup = Backup(archive);
    ASSERT_EQ(backup.exitCode, BackupRestore::Finished) << backup.status;
    Stop();

    WipeTheInstallation();
    WriteSetting("Preferences", "Data Directory", CString::FromUtf8(m_dataFolder));
    Start();
    const Outcome restore = Restore(archive);
    ASSERT_EQ(restore.exitCode, BackupRestore::Finished) << restore.status;
    EXPECT_EQ(restore.ticks, (std::vector<bool>{true, true, true}));
    WaitForTheWindowToClose();
    Stop();
    EXPECT_EQ(FilesWithModeAndTime(data), before);
}

TEST_F(BackupCommandsTest, CancelledOrDamagedRestoresLeaveEverythingAsItWas)
{
    Start();
    SaveInspections({"C-1", "C-2"}, "C-DB");
    const fs::path archive = m_archiveFolder / "older.crbak";
    ASSERT_EQ(Backup(archive).exitCode, BackupRestore::Finished);
    // Work done since the backup, which a restore would undo.
    SaveInspections({"C-3"}, "C-DB2");
    App().WriteProfileInt("Preferences", "Printed Graph Font Size", 11);
    const auto before = Installation();
    const auto rows = DatabaseRows();

    // Cancel while the restore checks the database it took out of the
    // archive: everything is extracted into its private folder by then.
    std::atomic<CBackupRestoreDlg*> cancelled{nullptr};
    std::atomic<bool> checking{false};
    App().m_adjustBackupJob = [&](BackupJob& job)
    {
        job.checkDatabase = [&, check = job.checkDatabase](const std::string& path)
        {
            checking = true;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!(cancelled.load() && cancelled.load()->IsCancelPressed()) &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return check(path);
        };
    };
    const Outcome cancel = Restore(archive, "restore-cancelled",
                                   [&](CBackupRestoreDlg& dialog)
                                   {
                                       if (!checking)
                                           return false;
                                       cancelled = &dialog;
                                       wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                                       dialog.GetEventHandler()->ProcessEvent(click);
                                       return true;
                                   });
    EXPECT_EQ(cancel.exitCode, BackupRestore::Cancelled) << cancel.status;
    EXPECT_EQ(cancel.status, "Operation aborted.");
    // Nothing was restored, and no stage says otherwise.
    EXPECT_EQ(cancel.ticks, (std::vector<bool>{false, false, false}));
    App().m_adjustBackupJob = nullptr;
    ASSERT_NE(App().GetMainFrame(), nullptr);
    EXPECT_TRUE(App().IsDatabaseOpen());
    EXPECT_EQ(Installation(), before);
    EXPECT_EQ(DatabaseRows(), rows);

    // A data file's bytes damaged inside the archive, and an archive cut
    // short: refused, and nothing changes.
    std::string bytes = ReadFile(archive);
    const std::string entry = "ACME/C-2.crv";
    const size_t name = bytes.find(entry);
    ASSERT_NE(name, std::string::npos);
    const size_t header = name - 30;
    const size_t extra = static_cast<unsigned char>(bytes[header + 28]) +
                         256u * static_cast<unsigned char>(bytes[header + 29]);
    bytes[name + entry.size() + extra + 40] ^= 0x5A;
    const fs::path damaged = m_archiveFolder / "damaged.crbak";
    WriteFile(damaged, bytes);
    const fs::path truncated = m_archiveFolder / "truncated.crbak";
    WriteFile(truncated, ReadFile(archive).substr(0, bytes.size() / 2));
    for (const fs::path& bad : {damaged, truncated})
    {
        const Outcome outcome = Restore(bad, "restore-" + bad.stem().string());
        EXPECT_EQ(outcome.exitCode, BackupRestore::Failed) << bad << outcome.status;
        EXPECT_FALSE(outcome.status.empty());
        ASSERT_NE(App().GetMainFrame(), nullptr);
        EXPECT_TRUE(App().IsDatabaseOpen());
        EXPECT_EQ(Installation(), before) << bad;
        EXPECT_EQ(DatabaseRows(), rows);
    }
    EXPECT_NE(Boxes().Last(), CCorvaneApp::kExitAfterRestoreMessage);
}

// The program ends after a restore, so the restore first asks about what
// would be lost: a held hydro intake, then unsaved changes. A save turned
// down in a window of its own (here its status) gives the restore up there
// and then, with nothing more said; the archive is never asked for.
TEST_F(BackupCommandsTest, ARestoreGivenUpBeforeItStartsChangesNothing)
{
    Start();
    // An inspection with changes to save, in a new data folder.
    ASSERT_TRUE(ChangeDataFolder(CString::FromUtf8(m_appFolder + "Moved/")));
    FillHeader();
    Doc().SetModifiedFlag(TRUE);
    bool archiveAsked = false;
    App().m_askRestorePath = [&](const CString&)
    {
        archiveAsked = true;
        return CString();
    };
    Frame().m_askInspectionStatus = [] { return -1; };
    Boxes().Clear();
    Boxes().ClearScript();
    Boxes().Script({IDYES, IDYES});
    ASSERT_TRUE(Frame().RunCommand(ID_RESTORE_ALL_DATA));
    const std::vector<CString> saveTurnedDown = {CCorvaneApp::kRestoreQuestion,
                                                 CString("Save changes to ") +
                                                     CCorvaneDoc::kUntitledTitle + "?"};
    EXPECT_EQ(Boxes().Texts(), saveTurnedDown);
    EXPECT_FALSE(archiveAsked);
    ASSERT_NE(App().GetMainFrame(), nullptr);
    EXPECT_TRUE(App().IsDatabaseOpen());
    EXPECT_TRUE(Doc().IsModified());

    // A held intake kept with No keeps the program and the data as they are.
    const CString intakeQuestion = HoldHydroIntake(CMainFrame::kRestoreEndsHydroIntakeQuestion);
    Boxes().Clear();
    Boxes().ClearScript();
    Boxes().Script({IDYES, IDNO});
    ASSERT_TRUE(Frame().RunCommand(ID_RESTORE_ALL_DATA));
    EXPECT_EQ(Boxes().Texts(),
              (std::vector<CString>{CCorvaneApp::kRestoreQuestion, intakeQuestion}));
    EXPECT_FALSE(archiveAsked);
    ASSERT_NE(App().GetMainFrame(), nullptr);
}

TEST_F(BackupCommandsTest, AWindowsBackupRestoresSettingsAndFilesAndKeepsTheDatabase)
{
    Start();
    SaveInspections({"WIN-777"}, "KEPT-1");
    const auto rows = DatabaseRows();
    // The Windows program's layout: an Access database, settings with a
    // Windows data folder and CR LF lines, and a data file added by hand
    // under a backslash name.
    const fs::path inspection = m_archiveFolder / "WIN-777.crv";
    fs::rename(m_dataFolder + "ACME/WIN-777.crv", inspection);
    const fs::path settings = m_archiveFolder / "windows.reg";
    WriteFile(settings,
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane]\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane\\Database]\r\n"
              "\"ConnectionType\"=dword:00000000\r\n"
              "\"Backup Reminder Frequency\"=dword:0000000e\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane\\Preferences]\r\n"
              "\"Data Directory\"=\"C:\\\\Program Files\\\\ZEM\\\\Corvane\\\\Data\\\\\"\r\n"
              "\"Printed Graph Font Size\"=dword:00000009\r\n\r\n");
    const fs::path archive = m_archiveFolder / "windows.crbak";
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
        "z.writestr('RegAndDBBackup/CRRegistryBackup.reg', open(sys.argv[2], 'rb').read())\n"
        "z.writestr('RegAndDBBackup/corvane4.mdb',\n"
        "           b'\\x00\\x01\\x00\\x00Standard Jet DB\\x00' + bytes(4096))\n"
        "z.write(sys.argv[3], 'Smith\\\\WIN-777.crv')\n"
        "z.close()\n";
    WriteFile(m_archiveFolder / "windows.py", script);
    const auto made = RunCommand(
        std::string(PYTHON) + " '" + (m_archiveFolder / "windows.py").string() + "' '" +
        archive.string() + "' '" + settings.string() + "' '" + inspection.string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;

    const Outcome restore = Restore(archive, "restore-windows");
    EXPECT_EQ(restore.exitCode, BackupRestore::Finished) << restore.status;
    EXPECT_NE(restore.status.find("the current database was kept"), std::string::npos)
        << restore.status;
    // The window shows the whole explanation, does not say the database was
    // restored, and the exit is not put down to database changes.
    EXPECT_TRUE(restore.statusWhole);
    EXPECT_EQ(restore.ticks, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Boxes().Last(), CCorvaneApp::kExitAfterSettingsRestoreMessage);
    WaitForTheWindowToClose();
    Stop();

    Start();
    EXPECT_EQ(DatabaseRows(), rows);
    EXPECT_EQ(App().m_nBackupReminderFrequency, 14);
    EXPECT_EQ(App().GetProfileInt("Preferences", "Printed Graph Font Size", 0), 9u);
    // The files came back here, and the data folder setting says so.
    EXPECT_EQ(App().GetProfileString("Preferences", "Data Directory", ""),
              CString::FromUtf8(m_dataFolder));
    EXPECT_EQ(ReadFile(m_dataFolder + "Smith/WIN-777.crv"), ReadFile(inspection));
    ASSERT_TRUE(App().OpenDocumentFile(CString::FromUtf8(m_dataFolder + "Smith/WIN-777.crv")));
    EXPECT_EQ(Doc().m_strSerialNumber, "WIN-777");
}

// Backups kept where the data are (the place the program used to propose)
// hold no earlier backup, and the place proposed now is outside the data.
TEST_F(BackupCommandsTest, ABackupHoldsNoEarlierBackupAndIsProposedOutsideTheData)
{
    Start();
    SaveInspections({"K-1"}, "K-DB");
    CString proposed;
    const fs::path first = fs::path(m_dataFolder) / "first.crbak";
    const fs::path second = fs::path(m_dataFolder) / "second.CRBAK";
    ASSERT_EQ(Backup(first).exitCode, BackupRestore::Finished);
    App().m_askBackupPath = [&](const CString& folder)
    {
        proposed = folder;
        return CString::FromUtf8(second.string());
    };
    Outcome outcome;
    CloseProgressWhenDone(outcome);
    Frame().RunCommand(ID_BACKUP_ALL_DATA);
    ASSERT_EQ(outcome.exitCode, BackupRestore::Finished) << outcome.status;
    for (const fs::path& archive : {first, second})
    {
        const auto names = EntriesOf(archive);
        EXPECT_NE(std::find(names.begin(), names.end(), "ACME/K-1.crv"), names.end());
        for (const std::string& name : names)
            EXPECT_EQ(name.find(".crbak"), std::string::npos) << archive << ": " << name;
    }
    EXPECT_LT(fs::file_size(second), fs::file_size(first) + 1024);
    // Proposed: a folder that exists and lies outside the data folder.
    ASSERT_FALSE(proposed.IsEmpty());
    EXPECT_TRUE(fs::is_directory(proposed.ToUtf8()));
    const fs::path relative =
        fs::path(proposed.ToUtf8()).lexically_relative(fs::path(m_dataFolder).lexically_normal());
    EXPECT_TRUE(relative.empty() || *relative.begin() == "..") << proposed.ToUtf8();
}

// A backup restored into another home (another data folder): the list opens
// the restored files, not paths of the old installation, and the recent
// files name them too.
TEST_F(BackupCommandsTest, ARestoreIntoAnotherHomeOpensTheRestoredFilesFromTheList)
{
    Start();
    SaveInspections({"H-1", "H-2"}, "H-DB");
    // The recent files as the program leaves them in the settings.
    ASSERT_GT(App().GetRecentFileList().GetCount(), 0);
    App().GetRecentFileList().WriteList(App());
    const fs::path archive = m_archiveFolder / "home.crbak";
    ASSERT_EQ(Backup(archive).exitCode, BackupRestore::Finished);
    Stop();

    WipeTheInstallation();
    const std::string otherData = m_appFolder + "Elsewhere/";
    WriteSetting("Preferences", "Data Directory", CString::FromUtf8(otherData));
    Start();
    const Outcome restore = Restore(archive);
    ASSERT_EQ(restore.exitCode, BackupRestore::Finished) << restore.status;
    EXPECT_EQ(restore.ticks, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Boxes().Last(), CCorvaneApp::kExitAfterRestoreMessage);
    WaitForTheWindowToClose();
    Stop();

    Start();
    ASSERT_FALSE(fs::exists(m_dataFolder + "ACME/H-1.crv"));
    int opened = 0;
    for (const auto& row : App().GetProgramDatabase().ListInspections(100))
    {
        Boxes().Clear();
        ASSERT_TRUE(Doc().OpenFromDatabaseRecord(row.m_nID))
            << row.m_strText.ToUtf8() << ": " << Boxes().Last().ToUtf8();
        if (Doc().m_strSerialNumber != "H-DB")
        {
            EXPECT_EQ(
                Doc().GetPathName(),
                CString::FromUtf8(otherData + "ACME/" + Doc().m_strSerialNumber.ToUtf8() + ".crv"));
            ++opened;
        }
    }
    EXPECT_EQ(opened, 2);
    const CRecentFileList& recent = App().GetRecentFileList();
    ASSERT_GT(recent.GetCount(), 0);
    for (int i = 0; i < recent.GetCount(); ++i)
        EXPECT_EQ(recent[i].Find(CString::FromUtf8(otherData)), 0) << recent[i].ToUtf8();
}

namespace
{
// What a restore may have left at the root of the disk.
std::set<std::string> RestoreLeftoversAtTheRoot()
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/", error))
        if (const std::string name = entry.path().filename().string();
            name.rfind(".corvane-restore-", 0) == 0 || name == "ACME")
            names.insert(name);
    return names;
}
} // namespace

// An empty data folder setting at start-up is the default data folder: the
// backup holds its files, and after another start with the setting still
// empty a restore puts them back there, keeps the setting empty whatever
// folder the archive's settings name (here the root, as an older program
// stored it), and makes nothing at the root of the disk.
TEST_F(BackupCommandsTest, AnEmptySettingAtStartBacksUpAndRestoresTheDefaultFolder)
{
    const auto leftovers = RestoreLeftoversAtTheRoot();
    WriteSetting("Preferences", "Data Directory", "");
    Start();
    ASSERT_EQ(Doc().GetDataFolder(), CString::FromUtf8(m_dataFolder));
    SaveInspections({"E-1"}, "E-DB");
    App().WriteProfileString("Preferences", "Data Directory", "/");
    const fs::path archive = m_archiveFolder / "empty-setting.crbak";
    const Outcome backup = Backup(archive);
    ASSERT_EQ(backup.exitCode, BackupRestore::Finished) << backup.status;
    EXPECT_EQ(backup.ticks, (std::vector<bool>{true, true, true}));
    const auto names = EntriesOf(archive);
    EXPECT_NE(std::find(names.begin(), names.end(), "ACME/E-1.crv"), names.end());
    const std::string saved = ReadFile(m_dataFolder + "ACME/E-1.crv");
    Stop();

    WipeTheInstallation();
    WriteSetting("Preferences", "Data Directory", "");
    Start();
    const Outcome restore = Restore(archive, "restore-empty-setting");
    EXPECT_EQ(restore.exitCode, BackupRestore::Finished) << restore.status;
    EXPECT_EQ(restore.ticks, (std::vector<bool>{true, true, true}));
    WaitForTheWindowToClose();
    Stop();

    Start();
    EXPECT_EQ(App().GetProfileString("Preferences", "Data Directory", "unread"), "");
    EXPECT_EQ(Doc().GetDataFolder(), CString::FromUtf8(m_dataFolder));
    EXPECT_EQ(ReadFile(m_dataFolder + "ACME/E-1.crv"), saved);
    EXPECT_EQ(DatabaseRows().size(), 2u);
    EXPECT_EQ(RestoreLeftoversAtTheRoot(), leftovers);
}

// The same in one session: the setting emptied in Preferences, a backup,
// the files lost, and a restore before any restart.
TEST_F(BackupCommandsTest, ASettingEmptiedInPreferencesBacksUpAndRestoresTheDefaultFolder)
{
    const auto leftovers = RestoreLeftoversAtTheRoot();
    Start();
    SaveInspections({"S-1"}, "S-DB");
    ASSERT_TRUE(ChangeDataFolder(""));
    ASSERT_EQ(Doc().GetDataFolder(), CString::FromUtf8(m_dataFolder));
    // The preferences changed the inspection: it is dropped, not saved.
    Boxes().Script({IDNO});
    Frame().RunCommand(ID_FILE_NEW);
    const fs::path archive = m_archiveFolder / "emptied.crbak";
    const Outcome backup = Backup(archive);
    ASSERT_EQ(backup.exitCode, BackupRestore::Finished) << backup.status;
    const auto names = EntriesOf(archive);
    EXPECT_NE(std::find(names.begin(), names.end(), "ACME/S-1.crv"), names.end());
    const std::string saved = ReadFile(m_dataFolder + "ACME/S-1.crv");

    fs::remove_all(m_dataFolder + "ACME");
    const Outcome restore = Restore(archive);
    EXPECT_EQ(restore.exitCode, BackupRestore::Finished) << restore.status;
    EXPECT_EQ(restore.ticks, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(ReadFile(m_dataFolder + "ACME/S-1.crv"), saved);
    EXPECT_EQ(App().GetProfileString("Preferences", "Data Directory", "unread"), "");
    WaitForTheWindowToClose();
    Stop();
    Start();
    EXPECT_EQ(Doc().GetDataFolder(), CString::FromUtf8(m_dataFolder));
    EXPECT_EQ(RestoreLeftoversAtTheRoot(), leftovers);
}

// A data folder the rule refuses (the root an older program stored, a
// system folder) stops both commands before they ask for anything.
TEST_F(BackupCommandsTest, BackupAndRestoreRefuseTheRootAndSystemFolders)
{
    for (const char* folder : {"/", "/etc/"})
    {
        WriteSetting("Preferences", "Data Directory", folder);
        Start();
        App().m_askBackupPath = [](const CString&) -> CString
        {
            ADD_FAILURE() << "asked for an archive";
            return CString();
        };
        App().m_askRestorePath = App().m_askBackupPath;
        Boxes().Clear();
        EXPECT_FALSE(App().OnBackupAllData());
        App().OnRestoreAllData();
        EXPECT_EQ(Boxes().Texts(), (std::vector<CString>{
                                       DataFolderRule::Refusal(folder, "back up the data files"),
                                       DataFolderRule::Refusal(folder, "restore the data files")}));
        ASSERT_NE(App().GetMainFrame(), nullptr);
        Stop();
    }
}

// The offer comes before the question about unsaved changes.
TEST_F(BackupCommandsTest, ClosingWithAReminderDueOffersABackup)
{
    WriteSetting("Database", "Next Backup Reminder", LongAgo());
    Start();
    ASSERT_TRUE(App().IsBackupReminderDue());
    const fs::path archive = m_archiveFolder / "at-close.crbak";
    App().m_askBackupPath = [archive](const CString&)
    { return CString::FromUtf8(archive.string()); };
    Outcome outcome;
    CloseProgressWhenDone(outcome);
    Doc().SetModifiedFlag(TRUE);
    Boxes().Clear();
    Boxes().Script({IDYES, IDNO});
    Frame().Close(false);
    ASSERT_EQ(Boxes().Count(), 2u);
    EXPECT_EQ(Boxes().Texts()[0], CMainFrame::kBackupReminderQuestion);
    EXPECT_EQ(Boxes().Texts()[1].Find("Save changes to "), 0);
    EXPECT_EQ(outcome.exitCode, BackupRestore::Finished) << outcome.status;
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_FALSE(App().IsBackupReminderDue());
    WaitForTheWindowToClose();
}

TEST_F(BackupCommandsTest, AFailedBackupKeepsTheReminderAndADataSourceIsRefused)
{
    WriteSetting("Database", "Next Backup Reminder", LongAgo());
    Start();
    // A folder that does not exist cannot take the archive.
    const Outcome failed = Backup(m_archiveFolder / "missing/shop.crbak");
    EXPECT_EQ(failed.exitCode, BackupRestore::Failed) << failed.status;
    EXPECT_TRUE(App().IsBackupReminderDue());
    EXPECT_EQ(App().GetProfileString("Database", "Next Backup Reminder", ""), LongAgo());
    EXPECT_TRUE(App().IsDatabaseOpen());

    // Closing now asks, also with the database closed; "No" closes without
    // a backup.
    App().GetProgramDatabase().Close();
    Boxes().ClearScript();
    Boxes().Script({IDNO});
    Frame().Close(false);
    EXPECT_EQ(Boxes().Last(), CMainFrame::kBackupReminderQuestion);
    WaitForTheWindowToClose();
    Stop();

    // A database on a server: both commands refuse before asking anything.
    WriteSetting("Database", "ConnectionType", 1);
    WriteSetting("Database", "DSN", "no-such-source");
    Start();
    Boxes().Clear();
    App().m_askBackupPath = [](const CString&) -> CString
    {
        ADD_FAILURE() << "asked for an archive";
        return CString();
    };
    App().m_askRestorePath = App().m_askBackupPath;
    App().OnBackupAllData();
    App().OnRestoreAllData();
    EXPECT_EQ(Boxes().Texts(), (std::vector<CString>{CCorvaneApp::kDataSourceBackupMessage,
                                                     CCorvaneApp::kDataSourceBackupMessage}));
}
