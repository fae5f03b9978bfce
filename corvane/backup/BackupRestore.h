#pragma once
// The backup and restore worker: writes the settings, the database and the
// inspection data files into one zip archive, or restores them from one by
// extracting into a private folder, checking what came out and only then
// replacing the current files. It runs on a worker thread of the caller's,
// reports its stages through a callback and stops at the next step once
// aborted.

#include "backup/BackupJob.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace corvane::records
{

// The backup and the restore workers, without any window: they report
// through a status callback and stop at the next step once aborted.
class BackupRestore
{
public:
    enum ExitCode
    {
        Finished = 0,
        Failed = 1,
        Cancelled = 2
    };

    static constexpr const char* kRegistryEntry = "RegAndDBBackup/CRRegistryBackup.reg";
    static constexpr const char* kDatabaseEntry = "RegAndDBBackup/corvane4.mdb";

    // stage 0..3, status text, percent 0..100; called on the worker thread.
    using StatusSink = std::function<void(int stage, const std::string& text, int percent)>;

    explicit BackupRestore(BackupJob job, StatusSink status = {});

    int Backup();
    int Restore();

    void Abort() { m_abort = true; }
    bool Aborted() const { return m_abort; }
    // Set by a restore that kept the current database (an archive made with
    // another database engine), for the caller to explain.
    bool KeptDatabase() const { return m_keptDatabase; }
    // What a restore that finished put in place, each set only once it is
    // there: the archive's settings, its database in place of the current
    // one, and its data files (none when the archive holds none).
    bool RestoredSettings() const { return m_restoredSettings; }
    bool RestoredDatabase() const { return m_restoredDatabase; }
    bool RestoredDataFiles() const { return m_restoredDataFiles; }
    const std::string& LastStatus() const { return m_lastStatus; }
    int Percent() const;

    // Files below `folder`, relative, with '/' separators, in sorted order;
    // links are not followed (`links`, when given, gets their names), and
    // `skip` (the archive being written), other backup archives and the
    // folders restores stage in are left out. False when the folder cannot
    // be read.
    static bool ListFiles(const std::string& folder, const std::string& skip,
                          std::vector<std::string>& files, std::uint64_t& bytes,
                          std::vector<std::string>* links = nullptr);
    // Whether an entry name may be extracted below a folder: relative, no
    // drive (a letter and ':' at the start), no parent step, no NUL,
    // backslashes counting as separators. One rule for both sides: the
    // backup checks its names with it, the restore refuses by it.
    static bool IsSafeEntryName(const std::string& name);
    // Why a data file, named relative to the data folder as the backup
    // names it, would not come back from a restore under that name; empty
    // when it would.
    static std::string WhyNotRestorable(const std::string& relativeName);
    // Whether a file is a backup archive (".crbak"): never data to back up.
    static bool IsBackupArchive(const std::string& name);
    // Where a file named by its full path on the backed-up installation is
    // after a restore: below `dataFolder` when it was below
    // `backedUpDataFolder` (a Windows folder's letter case and backslashes
    // are matched as Windows matches them) or when its path ends with a
    // restored file's relative name; `restoredFiles` are those names
    // ('/'-separated). Empty when the file was not restored.
    static std::string RestoredPath(const std::string& storedPath,
                                    const std::string& backedUpDataFolder,
                                    const std::string& dataFolder,
                                    const std::vector<std::string>& restoredFiles);
    enum class DatabaseKind
    {
        SQLite,
        Access,
        Unknown
    };
    static DatabaseKind DatabaseKindOf(const std::string& path);

private:
    void Post(int stage, const std::string& text, int percent);
    int Fail(const std::string& text);
    void AddDone(std::uint64_t bytes);
    int CancelBackup();

    BackupJob m_job;
    StatusSink m_status;
    std::atomic<bool> m_abort{false};
    std::atomic<std::uint64_t> m_total{0};
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<bool> m_keptDatabase{false};
    std::atomic<bool> m_restoredSettings{false};
    std::atomic<bool> m_restoredDatabase{false};
    std::atomic<bool> m_restoredDataFiles{false};
    std::string m_lastStatus;
};

} // namespace corvane::records
