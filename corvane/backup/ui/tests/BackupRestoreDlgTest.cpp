/*
 * Tests that drive CBackupRestoreDlg through real backups and restores inside temporary folders,
 * each test building its own Folder and BackupJob so no state is shared between them. RunToEnd
 * schedules a poll with CallAfterModal that re-arms itself every 20 ms while the worker runs. Once
 * the worker has ended, the poll flushes the calls the worker posted, reads the status and the
 * stage ticks, saves a screenshot and clicks OK to leave the modal loop. DoModal's result is then
 * checked together with the exit code (0 finished, 1 failed) and the text the window showed.
 */
#include "backup/ui/BackupRestoreDlg.h"

#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;
using corvane::records::BackupJob;

namespace
{

// A fresh folder under the system temp directory, unique per instance because mkdtemp replaces the
// XXXXXX, and removed with everything in it when the instance is destroyed.
struct Folder
{
    fs::path path;
    Folder()
    {
        // mkdtemp writes the chosen name back into its buffer, so the pattern is kept in a mutable
        // string and the path is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "corvane-dlg-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
};

// Parent folders are created first so nested paths such as Data/Smith/a.crv can be written in one
// call; binary mode keeps the bytes as given.
void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every path lies inside the test folder, and the data folder ends in a separator. The settings
// export returns a fixed header, and the import accepts any text, so the settings stage never
// touches the machine's own settings.
BackupJob Job(const Folder& folder, const std::string& archive)
{
    BackupJob job;
    job.archivePath = (folder.path / archive).string();
    job.dataFolder = (folder.path / "Data/").string();
    job.databasePath = (folder.path / "corvane4.mdb").string();
    job.exportSettings = [] { return std::string("Windows Registry Editor Version 5.00\r\n"); };
    job.importSettings = [](const std::string&) { return true; };
    return job;
}

// Runs the dialog modally, waits from inside its loop until the worker has
// ended, photographs it and presses Close; the stage ticks as they ended.
int RunToEnd(CBackupRestoreDlg& dialog, const char* screenshot, wxString& status,
             std::vector<bool>* ticks = nullptr)
{
    // The lambda captures itself by reference to re-schedule; this holds because poll lives in
    // RunToEnd, whose frame spans the whole DoModal call.
    std::function<void()> poll = [&]
    {
        if (dialog.IsWorkerRunning())
        {
            CallAfterModal(poll, 20);
            return;
        }
        // Posted calls from the worker may still be queued after it ends; flushing them first
        // makes the status and ticks read below final.
        FlushWxEvents();
        status = dialog.GetStatusText();
        // The ticks are looked up by window ID in stage order; a tick that is not found is
        // skipped, so the vector comes out shorter and the comparison in the test fails.
        if (ticks != nullptr)
            for (int id : {1278, 1279, 1280})
                if (auto* tick = dynamic_cast<wxCheckBox*>(dialog.FindWindow(id)))
                    ticks->push_back(tick->GetValue());
        SaveWindowScreenshot(&dialog,
                             (std::string(CORVANE_SCREENSHOT_DIR "/") + screenshot).c_str());
        // OK is the Close button once the worker has ended; processing it ends the modal loop, so
        // DoModal returns IDOK.
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        dialog.GetEventHandler()->ProcessEvent(click);
    };
    CallAfterModal(poll, 20);
    return static_cast<int>(dialog.DoModal());
}

} // namespace

TEST(BackupRestoreDlg, BacksUpAndRestoresThroughTheWindow)
{
    Folder folder;
    // The string constructor with a length keeps the embedded NUL, so all 16 header bytes are
    // written before the two extra bytes.
    std::string database("SQLite format 3\0", 16);
    database.append("db");
    Write(folder.path / "corvane4.mdb", database);
    Write(folder.path / "Data/Smith/a.crv", "inspection");
    wxString status;
    {
        CBackupRestoreDlg dialog(nullptr, Job(folder, "all.crbak"), true);
        EXPECT_EQ(RunToEnd(dialog, "backup-dialog.png", status), IDOK);
        EXPECT_EQ(dialog.GetExitCode(), 0);
        EXPECT_TRUE(status.StartsWith("Corvane data backup completed successfully.")) << status;
    }
    // With the data folder gone, the file read at the end can only come from the restore of
    // all.crbak.
    fs::remove_all(folder.path / "Data");
    {
        CBackupRestoreDlg dialog(nullptr, Job(folder, "all.crbak"), false);
        EXPECT_EQ(RunToEnd(dialog, "restore-dialog.png", status), IDOK);
        EXPECT_EQ(dialog.GetExitCode(), 0);
    }
    std::ifstream in(folder.path / "Data/Smith/a.crv");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "inspection");
}

// Each tick says what is in place: a backup without data files still
// holds all three parts, a restore of it restored no data files (the ticks
// say so; the status is the plain success).
TEST(BackupRestoreDlg, ARestoreTicksOnlyWhatItPutInPlace)
{
    Folder folder;
    std::string database("SQLite format 3\0", 16);
    Write(folder.path / "corvane4.mdb", database);
    // The data folder exists but is empty, so the backup has no data files to store while its
    // other two parts are still present.
    std::filesystem::create_directories(folder.path / "Data");
    wxString status;
    std::vector<bool> ticks;
    {
        CBackupRestoreDlg dialog(nullptr, Job(folder, "empty.crbak"), true);
        EXPECT_EQ(RunToEnd(dialog, "backup-no-data-files.png", status, &ticks), IDOK);
        EXPECT_EQ(ticks, (std::vector<bool>{true, true, true})) << status;
    }
    ticks.clear();
    {
        CBackupRestoreDlg dialog(nullptr, Job(folder, "empty.crbak"), false);
        EXPECT_EQ(RunToEnd(dialog, "restore-no-data-files.png", status, &ticks), IDOK);
        EXPECT_EQ(dialog.GetExitCode(), 0) << status;
        EXPECT_EQ(ticks, (std::vector<bool>{true, true, false})) << status;
    }
}

TEST(BackupRestoreDlg, ShowsWhyARestoreFailed)
{
    Folder folder;
    // Plain text under an archive name, so the restore fails while opening it and the exit code is
    // 1.
    Write(folder.path / "broken.crbak", "not an archive at all");
    wxString status;
    CBackupRestoreDlg dialog(nullptr, Job(folder, "broken.crbak"), false);
    EXPECT_EQ(RunToEnd(dialog, "restore-failed.png", status), IDOK);
    EXPECT_EQ(dialog.GetExitCode(), 1);
    EXPECT_TRUE(status.StartsWith("Unable to open the backup file")) << status;
}

// Once the worker has ended, Escape and the close box leave the window and
// its outcome on screen: only Close ends it.
TEST(BackupRestoreDlg, AFinishedWindowEndsOnlyThroughClose)
{
    Folder folder;
    Write(folder.path / "broken.crbak", "not an archive at all");
    CBackupRestoreDlg dialog(nullptr, Job(folder, "broken.crbak"), false);
    bool openAfterEscape = false;
    bool openAfterCloseBox = false;
    std::function<void()> poll = [&]
    {
        if (dialog.IsWorkerRunning())
        {
            CallAfterModal(poll, 20);
            return;
        }
        FlushWxEvents();
        // Escape is sent as a char-hook event, the way a key press reaches the dialog before any
        // control.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        dialog.GetEventHandler()->ProcessEvent(escape);
        openAfterEscape = dialog.IsModal();
        wxCloseEvent closeBox(wxEVT_CLOSE_WINDOW, dialog.GetId());
        closeBox.SetEventObject(&dialog);
        dialog.GetEventHandler()->ProcessEvent(closeBox);
        openAfterCloseBox = dialog.IsModal();
        FlushWxEvents();
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        dialog.GetEventHandler()->ProcessEvent(click);
    };
    CallAfterModal(poll, 20);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterCloseBox);
    EXPECT_EQ(dialog.GetExitCode(), 1);
    // Escape and the close box did not count as Cancel; the failure came from the archive itself.
    EXPECT_FALSE(dialog.IsCancelPressed());
}

TEST(BackupRestoreDlg, TheEmbeddedDatabaseIsNotCalledADatabaseOnAServer)
{
    // The commands refuse a data source before the window opens: every
    // backup it runs holds the database.
    Folder folder;
    for (const bool backup : {true, false})
    {
        CBackupRestoreDlg dialog(nullptr, Job(folder, "all.crbak"), backup);
        // Children are appended while walking by index rather than by iterator, because push_back
        // would invalidate iterators; this visits every descendant breadth-first, and the check
        // runs before DoModal, on the controls that exist right after construction.
        std::vector<wxWindow*> windows(dialog.GetChildren().begin(), dialog.GetChildren().end());
        for (size_t i = 0; i < windows.size(); ++i)
        {
            for (wxWindow* child : windows[i]->GetChildren())
                windows.push_back(child);
            EXPECT_EQ(windows[i]->GetLabel().Find("server"), wxNOT_FOUND) << windows[i]->GetLabel();
        }
    }
}
