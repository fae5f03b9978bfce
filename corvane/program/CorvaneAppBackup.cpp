// "Backup All Data" and "Restore All Data": the archive asked for, the
// progress window run, and what the program does with the outcome. The
// worker reaches the program's settings and database only through calls run
// on this (the window) thread, as all other database work runs.

#include "program/CorvaneApp.h"

#include "backup/BackupRestore.h"
#include "backup/RegistryBackup.h"
#include "backup/ui/BackupRestoreDlg.h"
#include "base/File.h"
#include "base/MessageBox.h"
#include "document/CorvaneDoc.h"
#include "document/DataFolderRule.h"
#include "program/MainFrame.h"
#include "program/ProgramDatabase.h"
#include "ui/UiThread.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* kProgramKey = "Software\\ZEM\\Corvane\\";
constexpr const char* kBackupPreferencesSection = "Preferences";
constexpr const char* kDataDirectoryEntry = "Data Directory";
constexpr const char* kBackupAction = "back up the data files";
constexpr const char* kRestoreAction = "restore the data files";

// Runs `call` on the window thread for the worker. Nothing may escape into
// the worker thread: a failure there is a plain false.
template <typename Call> bool OnUiThread(Call call)
{
    bool result = false;
    try
    {
        RunOnUiThreadAndWait([&] { result = call(); });
    }
    catch (const std::exception&)
    {
        result = false;
    }
    return result;
}

// A name typed without an extension gets the archive's, as a Windows save
// dialog's default extension does.
wxString WithBackupExtension(const wxString& path, int filterIndex)
{
    wxFileName name(path);
    if (filterIndex == 0 && !name.HasExt())
        name.SetExt(CCorvaneApp::kBackupExtension);
    return name.GetFullPath();
}

CString AskArchive(const CString& folder, bool save)
{
    const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    wxFileDialog dialog(wxTheApp->GetTopWindow(), save ? "Backup All Data" : "Restore All Data",
                        wxString::FromUTF8(CFile::ToSystemPath(folder)), wxString(),
                        CCorvaneApp::kBackupFilter, style);
    if (dialog.ShowModal() != wxID_OK)
        return CString();
    const wxString path =
        save ? WithBackupExtension(dialog.GetPath(), dialog.GetFilterIndex()) : dialog.GetPath();
    return CString::FromUtf8(path.utf8_string());
}
} // namespace

CString CCorvaneApp::ProposedBackupFolder(const CString& dataFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto normal = [&](const std::string& path)
    {
        fs::path result = fs::weakly_canonical(fs::path(path), error);
        return error ? fs::path(path).lexically_normal() : result;
    };
    const fs::path data = normal(CFile::ToSystemPath(dataFolder)).lexically_normal();
    const auto inData = [&](const fs::path& folder)
    {
        if (data.empty())
            return false;
        const fs::path relative = folder.lexically_relative(data);
        return !relative.empty() && *relative.begin() != "..";
    };
    std::vector<fs::path> candidates;
    const wxString documents = wxStandardPaths::Get().GetDocumentsDir();
    if (!documents.empty())
        candidates.push_back(normal(documents.utf8_string()));
    candidates.push_back(normal(wxGetHomeDir().utf8_string()));
    // Above the data folder: outside it whatever it is.
    fs::path above = data;
    while (!above.empty() && above.has_relative_path() && inData(above))
        above = above.parent_path();
    candidates.push_back(above);
    for (const fs::path& folder : candidates)
        if (!folder.empty() && fs::is_directory(folder, error) && !inData(folder))
            return CString::FromUtf8(folder.string());
    return dataFolder;
}

CString CCorvaneApp::GetDataFolder() const
{
    return m_pDocument ? m_pDocument->GetDataFolder() : DataFolderRule::DefaultFolder();
}

bool CCorvaneApp::CheckDataFolderFor(const char* action) const
{
    const CString refusal = DataFolderRule::Refusal(GetDataFolder(), action);
    if (refusal.IsEmpty())
        return true;
    AfxMessageBox(refusal, MB_ICONEXCLAMATION);
    return false;
}

bool CCorvaneApp::WriteRegistryBackup(const CString& keyPath, CString& output)
{
    return CRegistryBackup::WriteRegistryBackup(keyPath, output);
}

bool CCorvaneApp::RestoreRegistryFile(const CString& path)
{
    return CRegistryBackup::RestoreRegistryFile(path);
}

corvane::records::BackupJob CCorvaneApp::MakeBackupJob(const CString& archivePath)
{
    corvane::records::BackupJob job;
    job.archivePath = CFile::ToSystemPath(archivePath);
    // The setting as the user keeps it (empty for "not set"), and the
    // folder it stands for, where the files are backed up from and
    // restored into.
    const CString setting = m_pDocument ? m_pDocument->m_strDataDirectory : CString();
    const CString dataFolder = GetDataFolder();
    job.dataFolder = CFile::ToSystemPath(dataFolder);
    if (m_nConnectionType == ConnectionType::kAccessFile)
        job.databasePath = CProgramDatabase::DatabaseFilePath(m_strApplicationPath);

    job.exportSettings = [this]
    {
        std::string text;
        OnUiThread(
            [&]
            {
                CString output;
                WriteRegistryBackup(kProgramKey, output);
                text.assign(output.GetString(), static_cast<size_t>(output.GetLength()));
                return true;
            });
        return text;
    };
    job.checkSettings = [](const std::string& path) {
        return OnUiThread([&]
                          { return CRegistryBackup::CheckRegistryFile(CString::FromUtf8(path)); });
    };
    // The data folder of the installation the backup was made of, as its
    // restored settings name it.
    auto backedUpFolder = std::make_shared<CString>();
    job.importSettings = [this, setting, backedUpFolder](const std::string& path)
    {
        return OnUiThread(
            [&]
            {
                if (!RestoreRegistryFile(CString::FromUtf8(path)))
                    return false;
                *backedUpFolder =
                    GetProfileString(kBackupPreferencesSection, kDataDirectoryEntry, "");
                // The data files were restored into this installation's data
                // folder, whatever folder the backed-up one used (a Windows
                // one cannot even be reached from here, an empty or a system
                // one is never taken): the setting stays as it was, and so
                // names where they are.
                WriteProfileString(kBackupPreferencesSection, kDataDirectoryEntry, setting);
                // The program writes its recent-file list when it ends: the
                // restored one, not the one it started with.
                m_recentFiles.ReadList(*this);
                return true;
            });
    };
    // Rows and recent files of the backed-up installation name its folder
    // (another home, another machine, Windows): they are pointed at the
    // files restored here, so the list opens these and not another
    // installation's.
    job.pointAtRestoredFiles = [this, dataFolder, backedUpFolder](
                                   const std::vector<std::string>& restored, bool databaseRestored)
    {
        OnUiThread(
            [&]
            {
                const auto where = [&](const CString& path)
                {
                    return CString::FromUtf8(corvane::records::BackupRestore::RestoredPath(
                        path.ToUtf8(), backedUpFolder->ToUtf8(), CFile::ToSystemPath(dataFolder),
                        restored));
                };
                m_recentFiles.Relocate(where);
                m_recentFiles.WriteList(*this);
                if (databaseRestored)
                    m_pDatabase->RelocateInspectionFiles(where);
                return true;
            });
    };
    job.closeDatabase = [this]
    {
        OnUiThread(
            [this]
            {
                m_pDatabase->Close();
                return true;
            });
    };
    job.reopenDatabase = [this] { return OnUiThread([this] { return OpenDatabase(); }); };
    job.checkDatabase = [](const std::string& path)
    { return OnUiThread([&] { return CProgramDatabase::IsUsableDatabaseFile(path); }); };
    if (m_adjustBackupJob)
        m_adjustBackupJob(job);
    return job;
}

bool CCorvaneApp::OnBackupAllData()
{
    if (m_nConnectionType == ConnectionType::kDataSource)
    {
        AfxMessageBox(kDataSourceBackupMessage, MB_ICONINFORMATION);
        return false;
    }
    if (!CheckDataFolderFor(kBackupAction))
        return false;
    const CString folder = ProposedBackupFolder(GetDataFolder());
    const CString path = m_askBackupPath ? m_askBackupPath(folder) : AskArchive(folder, true);
    if (path.IsEmpty())
        return false;
    CBackupRestoreDlg dialog(m_pMainFrame, MakeBackupJob(path), true);
    dialog.DoModal();
    // Only a backup that holds everything puts the next reminder off.
    if (dialog.GetExitCode() != corvane::records::BackupRestore::Finished)
        return false;
    StoreNextBackupReminder();
    return true;
}

void CCorvaneApp::OnRestoreAllData()
{
    if (m_nConnectionType == ConnectionType::kDataSource)
    {
        AfxMessageBox(kDataSourceBackupMessage, MB_ICONINFORMATION);
        return;
    }
    if (!CheckDataFolderFor(kRestoreAction))
        return;
    if (AfxMessageBox(kRestoreQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The program ends after a restore: a held hydro intake and unsaved
    // work are asked about now, not lost or saved afterwards over a
    // restored file.
    if (m_pMainFrame != nullptr &&
        !m_pMainFrame->ConfirmHydroIntakeEnds(CMainFrame::kRestoreEndsHydroIntakeQuestion))
        return;
    if (!SaveModifiedDocument())
        return;
    const CString folder = ProposedBackupFolder(GetDataFolder());
    const CString path = m_askRestorePath ? m_askRestorePath(folder) : AskArchive(folder, false);
    if (path.IsEmpty())
        return;
    CBackupRestoreDlg dialog(m_pMainFrame, MakeBackupJob(path), false);
    dialog.DoModal();
    // A restore that failed or was cancelled changed nothing: the program
    // goes on as it was.
    if (dialog.GetExitCode() != corvane::records::BackupRestore::Finished)
        return;
    AfxMessageBox(dialog.RestoredDatabase() ? kExitAfterRestoreMessage
                                            : kExitAfterSettingsRestoreMessage,
                  MB_ICONINFORMATION);
    m_pDatabase->Close();
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(FALSE);
    if (m_pMainFrame != nullptr)
        m_pMainFrame->Close(true);
}

bool CCorvaneApp::IsBackupReminderDue() const
{
    return m_nEnableBackupReminders != 0 &&
           m_NextBackupReminder.GetStatus() == COleDateTime::valid &&
           m_NextBackupReminder <= COleDateTime::GetCurrentTime();
}
