#pragma once
// What one backup or restore works on: the archive, the inspection data
// folder and the database file, and the program's own side of the job (the
// settings export and import, closing, checking and reopening the database)
// as callbacks, so that the worker needs no window and no program object and
// the caller keeps the database on its own thread.

#include <functional>
#include <string>
#include <vector>

namespace corvane::records
{

struct BackupJob
{
    std::string archivePath;
    // The folder of the inspection data files, which the caller has
    // checked is one that may be written; a backup or restore without one
    // is refused. A restore works inside it and makes nothing outside it
    // but the database file.
    std::string dataFolder;
    // The embedded database file; empty when the database is a server data
    // source, whose server keeps its own backups.
    std::string databasePath;
    std::function<std::string()> exportSettings;
    // Checks a settings file without changing anything.
    std::function<bool(const std::string& path)> checkSettings;
    // Imports a settings file; leaves the settings unchanged when it fails.
    std::function<bool(const std::string& path)> importSettings;
    // After the settings went in: points what names a data file by its full
    // path (the database's inspection rows when the database was restored,
    // the recent-file list) at the restored files, given with their names
    // relative to the data folder.
    std::function<void(const std::vector<std::string>& restoredFiles, bool databaseRestored)>
        pointAtRestoredFiles;
    std::function<void()> closeDatabase;
    std::function<bool()> reopenDatabase;
    // Whether a database file opens at a schema the program knows.
    std::function<bool(const std::string& path)> checkDatabase;
    // The threads a backup compresses its data files on; 0: one for each
    // processor the program may run on.
    unsigned threads = 0;
};

} // namespace corvane::records
