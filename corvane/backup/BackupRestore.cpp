#include "backup/BackupRestore.h"

#include "backup/ArchiveCloser.h"
#include "backup/MinizipCalls.h"
#include "backup/PendingArchive.h"
#include "backup/StagingFolder.h"
#include "backup/ZipReader.h"
#include "backup/ZipWriter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace corvane::records
{
namespace
{

namespace fs = std::filesystem;

std::string Trim(const std::string& text)
{
    auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool WalkFolder(const std::string& root, const std::string& relative, const struct stat* skip,
                std::vector<std::string>& files, std::uint64_t& bytes,
                std::vector<std::string>* links)
{
    DIR* dir = ::opendir((root + relative).c_str());
    if (!dir)
        return false;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    // Sorted, so the same folder always gives the same archive.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string path = relative + name;
        struct stat st
        {
        };
        if (::lstat((root + path).c_str(), &st) != 0)
            return false;
        if (S_ISDIR(st.st_mode))
        {
            // A folder a killed restore left behind holds no data.
            if (relative.empty() && StagingFolder::IsStagingName(name))
                continue;
            if (!WalkFolder(root, path + "/", skip, files, bytes, links))
                return false;
        }
        else if (S_ISREG(st.st_mode))
        {
            // Earlier backups kept beside the data are no data: each
            // archive would hold all the ones before it.
            if ((skip && SameFile(st, *skip)) || BackupRestore::IsBackupArchive(name))
                continue;
            files.push_back(path);
            bytes += static_cast<std::uint64_t>(st.st_size);
        }
        else if (S_ISLNK(st.st_mode) && links)
        {
            // A link is not followed (it may lead anywhere, and a restore
            // never writes through one), but what it leads to is not in the
            // backup: the caller names it.
            links->push_back(path);
        }
        // Sockets and devices are no inspection data.
    }
    return true;
}

// Moves a file, copying when the two places are on different disks.
bool MoveFile(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error)
        return false;
    fs::remove(from, error);
    return true;
}

// Creates `folder` and the parents it lacks; the folders made are listed,
// outermost first, for an undo.
bool MakeFolderWithParents(const std::string& folder, std::vector<std::string>& made)
{
    std::vector<std::string> missing;
    fs::path path = fs::path(folder).lexically_normal();
    std::error_code error;
    while (!path.empty() && path.has_relative_path() && path.filename().empty())
        path = path.parent_path();
    while (!path.empty() && path.has_relative_path() && !fs::exists(path, error))
    {
        missing.push_back(path.string());
        path = path.parent_path();
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    {
        if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        made.push_back(*it);
    }
    return fs::is_directory(folder, error);
}

// Folders a restore made for itself, removed again (when empty) unless the
// restore finished.
struct MadeFolders
{
    std::vector<std::string> folders;
    bool keep = false;
    ~MadeFolders()
    {
        if (keep)
            return;
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            ::rmdir(it->c_str());
    }
};

// Creates the folders of `relative` (with '/' separators) below `root`
// without following a link anywhere below it; the folders made are listed
// for an undo.
bool MakeFoldersBelow(const std::string& root, const std::string& relative,
                      std::vector<std::string>& made)
{
    std::string path = WithSlash(root);
    std::size_t at = 0;
    for (;;)
    {
        auto slash = relative.find('/', at);
        if (slash == std::string::npos)
            return true;
        path += relative.substr(at, slash - at);
        at = slash + 1;
        struct stat st
        {
        };
        if (::lstat(path.c_str(), &st) == 0)
        {
            if (!S_ISDIR(st.st_mode))
                return false;
        }
        else if (::mkdir(path.c_str(), 0777) == 0)
        {
            made.push_back(path);
        }
        else
        {
            return false;
        }
        path += '/';
    }
}

// The file an entry name lands on: "a//b" and "a/./b" are "a/b".
std::string PathKey(const std::string& name)
{
    std::string key;
    std::size_t at = 0;
    while (at <= name.size())
    {
        auto slash = name.find('/', at);
        if (slash == std::string::npos)
            slash = name.size();
        const std::string part = name.substr(at, slash - at);
        if (!part.empty() && part != ".")
            key += (key.empty() ? "" : "/") + part;
        at = slash + 1;
    }
    return key;
}

// An entry's name as a message can show it: control characters (a NUL
// among them) become '?'.
std::string Printable(std::string name)
{
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return name;
}

constexpr const char* kImportFailed = "Could not import Corvane registry settings from backup "
                                      "file. Please make sure that the backup is not corrupted.";

// What a backup says of the links of the data folder it did not follow:
// nothing they lead to is in the archive.
std::string LinksLeftOut(const std::vector<std::string>& links)
{
    if (links.empty())
        return {};
    // On a line of its own: run on after the archive's name, the sentence
    // reads as part of it.
    std::string text = links.size() == 1
                           ? "\nThe link '" + Printable(links.front()) + "' in the data folder was"
                           : "\n" + std::to_string(links.size()) +
                                 " links in the data folder (the first '" +
                                 Printable(links.front()) + "') were";
    return text + " not followed: what " + (links.size() == 1 ? "it leads" : "they lead") +
           " to is not in the backup.";
}

} // namespace

BackupRestore::BackupRestore(BackupJob job, StatusSink status)
    : m_job(std::move(job)), m_status(std::move(status))
{
}

int BackupRestore::Percent() const
{
    const std::uint64_t total = m_total ? m_total.load() : 1;
    return static_cast<int>(std::min<std::uint64_t>(100, m_done * 100 / total));
}

void BackupRestore::Post(int stage, const std::string& text, int percent)
{
    m_lastStatus = m_abort ? "Operation aborted." : text;
    if (m_status)
        m_status(stage, m_lastStatus, percent);
}

// A failure is posted as any status: once cancelled, it too reads
// "Operation aborted.".
int BackupRestore::Fail(const std::string& text)
{
    Post(0, text, 0);
    return Failed;
}

// A cancelled backup leaves no archive (an earlier one of the name stays as
// it was), so it ticks no stage.
int BackupRestore::CancelBackup()
{
    Post(0, "", Percent());
    return Cancelled;
}

void BackupRestore::AddDone(std::uint64_t bytes)
{
    const int before = Percent();
    m_done += bytes;
    const int after = Percent();
    // Only a change of the shown percent is worth a message to the window.
    if (after != before && m_status && !m_abort)
        m_status(-1, {}, after);
}

bool BackupRestore::ListFiles(const std::string& folder, const std::string& skip,
                              std::vector<std::string>& files, std::uint64_t& bytes,
                              std::vector<std::string>* links)
{
    struct stat skipped
    {
    };
    const bool haveSkip = !skip.empty() && ::stat(skip.c_str(), &skipped) == 0;
    return WalkFolder(WithSlash(folder), "", haveSkip ? &skipped : nullptr, files, bytes, links);
}

bool BackupRestore::IsSafeEntryName(const std::string& name)
{
    // A ':' inside a name is an ordinary character here ("Screenshot
    // 10:15.png"); only a drive at the start would leave the data folder.
    const bool drive =
        name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
    if (name.empty() || name[0] == '/' || name[0] == '\\' || drive)
        return false;
    if (name.find('\0') != std::string::npos)
        return false;
    std::size_t at = 0;
    while (at <= name.size())
    {
        auto next = name.find_first_of("/\\", at);
        if (next == std::string::npos)
            next = name.size();
        const std::string part = name.substr(at, next - at);
        if (part == "..")
            return false;
        at = next + 1;
    }
    return true;
}

bool BackupRestore::IsBackupArchive(const std::string& name)
{
    constexpr std::string_view extension = ".crbak";
    if (name.size() < extension.size())
        return false;
    const std::string tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), extension.end(),
                      [](char a, char b)
                      { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

namespace
{
// A path as '/'-separated text; a Windows path ("C:\...", or any path with
// a backslash) compares without letter case.
struct ComparablePath
{
    std::string text;
    bool windows = false;
};

ComparablePath Comparable(std::string path)
{
    ComparablePath result;
    result.windows = path.find('\\') != std::string::npos || (path.size() >= 2 && path[1] == ':');
    std::replace(path.begin(), path.end(), '\\', '/');
    if (result.windows)
        std::transform(path.begin(), path.end(), path.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    result.text = std::move(path);
    return result;
}

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

std::string BackupRestore::WhyNotRestorable(const std::string& relativeName)
{
    // The archive writes every '\\' as '/', and a restore reads both as a
    // folder separator: such a name would come back as another file.
    if (relativeName.find('\\') != std::string::npos)
        return "its name holds a '\\', which a restore reads as a folder separator";
    if (!IsSafeEntryName(relativeName))
        return "a restore would refuse its name, which begins like a drive (a letter and ':')";
    return {};
}

std::string BackupRestore::RestoredPath(const std::string& storedPath,
                                        const std::string& backedUpDataFolder,
                                        const std::string& dataFolder,
                                        const std::vector<std::string>& restoredFiles)
{
    const std::string trimmed = Trim(storedPath);
    if (trimmed.empty() || Trim(dataFolder).empty())
        return {};
    const ComparablePath path = Comparable(trimmed);
    const auto find = [&](const std::string& relative) -> const std::string*
    {
        for (const std::string& file : restoredFiles)
            if (path.windows ? Lowered(file) == relative : file == relative)
                return &file;
        return nullptr;
    };
    const std::string target = WithSlash(Trim(dataFolder));
    ComparablePath folder = Comparable(Trim(backedUpDataFolder));
    if (!folder.text.empty())
    {
        folder.text = WithSlash(folder.text);
        if (path.windows && !folder.windows)
            folder.text = Lowered(folder.text);
        if (path.text.size() > folder.text.size() &&
            path.text.compare(0, folder.text.size(), folder.text) == 0)
            if (const std::string* file = find(path.text.substr(folder.text.size())))
                return target + *file;
    }
    // The folder setting changed since the file was saved: the longest
    // restored name the path ends with.
    const std::string* best = nullptr;
    for (const std::string& file : restoredFiles)
    {
        const std::string name = path.windows ? Lowered(file) : file;
        if (path.text.size() > name.size() &&
            path.text.compare(path.text.size() - name.size(), name.size(), name) == 0 &&
            path.text[path.text.size() - name.size() - 1] == '/' &&
            (best == nullptr || file.size() > best->size()))
            best = &file;
    }
    return best != nullptr ? target + *best : std::string();
}

BackupRestore::DatabaseKind BackupRestore::DatabaseKindOf(const std::string& path)
{
    char header[20] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(header, sizeof header);
    if (in.gcount() >= 16 && std::memcmp(header, "SQLite format 3", 16) == 0)
        return DatabaseKind::SQLite;
    if (in.gcount() >= 19 && (std::memcmp(header + 4, "Standard Jet DB", 15) == 0 ||
                              std::memcmp(header + 4, "Standard ACE DB", 15) == 0))
        return DatabaseKind::Access;
    return DatabaseKind::Unknown;
}

int BackupRestore::Backup()
{
    m_total = m_done = 0;
    Post(0, "Starting data backup.", 0);
    const std::string dataFolder = Trim(m_job.dataFolder);
    if (dataFolder.empty())
        return Fail("No data folder is set; nothing was backed up.");

    std::vector<std::string> files;
    std::vector<std::string> links;
    std::uint64_t total = 0;
    if (!ListFiles(dataFolder, m_job.archivePath, files, total, &links))
        return Fail("Error occured during data file backup.");
    // Told before anything is written: a backup called complete must
    // restore, and the restore refuses a whole archive for one bad name.
    for (const std::string& file : files)
    {
        const std::string why = WhyNotRestorable(file);
        if (!why.empty())
            return Fail("The data file '" + Printable(file) + "' cannot be backed up: " + why +
                        ". Please rename it and back up again. Nothing was backed up.");
    }
    // The archive may be written inside the data folder: it is never added to
    // itself. It does not exist yet, so the name is left out too.
    PendingArchive archive(m_job.archivePath);
    ZipHandle* zip = ZipCreateOnDescriptor(archive.Take());
    if (!zip)
        return Fail("Unable to create the backup file, please check that the destination drive and "
                    "file are not write "
                    "protected.");
    struct stat archiveStat
    {
    };
    ::stat(archive.WrittenPath().c_str(), &archiveStat);
    std::erase_if(files,
                  [&](const std::string& file)
                  {
                      struct stat st
                      {
                      };
                      return ::stat((WithSlash(dataFolder) + file).c_str(), &st) == 0 &&
                             SameFile(st, archiveStat);
                  });
    ZipSetWriterProgress(zip, [this](std::uint64_t bytes) { AddDone(bytes); });

    bool ok = true;
    auto failWith = [&](const std::string& text)
    {
        ZipClose(zip);
        return Fail(text);
    };

    const bool embedded = !m_job.databasePath.empty();
    struct stat dbStat
    {
    };
    if (embedded)
    {
        if (::stat(m_job.databasePath.c_str(), &dbStat) != 0)
            return failWith("The database file '" + m_job.databasePath +
                            "' is missing; nothing was backed up.");
        total += static_cast<std::uint64_t>(dbStat.st_size);
    }
    m_total = total ? total : 1;

    const std::string settings = m_job.exportSettings ? m_job.exportSettings() : std::string();
    if (settings.empty() || ZipAddFromMemory(zip, "RegAndDBBackup\\CRRegistryBackup.reg",
                                             settings.data(), settings.size()) != ZIP_OK)
        return failWith("Could not add the Corvane registry settings to the backup file.");

    Post(1, "Backing up database. Please wait.", 0);
    if (embedded)
    {
        if (m_job.closeDatabase)
            m_job.closeDatabase();
        const std::uint32_t added =
            ZipAddFile(zip, "RegAndDBBackup\\corvane4.mdb", m_job.databasePath);
        // The archive holds the database whether or not it opens again:
        // reopening tells its own failure.
        if (m_job.reopenDatabase)
            m_job.reopenDatabase();
        if (added != ZIP_OK)
            return failWith("Could not add the database '" + m_job.databasePath +
                            "' to the backup file.");
    }
    if (m_abort)
    {
        ZipClose(zip);
        return CancelBackup();
    }

    Post(2, "Backing up data files. Please wait.", Percent());
    // The files are compressed on every processor while the archive is
    // written in order, so the archive is the same whatever the machine.
    std::vector<ZipWriter::FileToAdd> entries;
    entries.reserve(files.size());
    for (const std::string& file : files)
        entries.push_back({file, WithSlash(dataFolder) + file});
    const unsigned threads = m_job.threads ? m_job.threads : ZipWriter::CompressionThreads();
    // Cancelling during the data files stops the walk after the file being
    // written, which fails it.
    bool stopped = false;
    ok = ZipAddFiles(zip, entries, threads,
                     [this, &stopped](std::size_t)
                     {
                         Post(2, "Backing up data files.", Percent());
                         stopped = m_abort;
                         return !stopped;
                     }) == ZIP_OK;
    if (!ok || stopped)
        return failWith("Error occured during data file backup.");
    if (ZipClose(zip) != ZIP_OK || !archive.Commit())
        return Fail("Error occured while closing the backup file; the backup is not complete.");
    m_done = m_total.load();
    Post(3,
         "Corvane data backup completed successfully. Backup file name: " + m_job.archivePath +
             LinksLeftOut(links),
         100);
    return Finished;
}

int BackupRestore::Restore()
{
    m_total = m_done = 0;
    m_keptDatabase = false;
    m_restoredSettings = false;
    m_restoredDatabase = false;
    m_restoredDataFiles = false;
    Post(0, "Starting data restore.", 0);
    const std::string dataFolder = Trim(m_job.dataFolder);
    if (dataFolder.empty())
        return Fail("No data folder is set; nothing was restored.");
    ZipHandle* zip = ZipArchiveOpen(m_job.archivePath, "");
    if (!zip)
    {
        // Without the zip library no archive opens, whatever the drive
        // holds: say so rather than send the user to check the drive.
        std::string missing;
        if (MinizipCalls::Get(missing) == nullptr)
            return Fail("The backup file cannot be read: " + missing);
        return Fail(
            "Unable to open the backup file, please check that the destination drive and file.");
    }
    ArchiveCloser closer{zip};
    ZipArchiveSetProgress(zip, [this](std::uint64_t bytes) { AddDone(bytes); });

    ZipItem item;
    ZipArchiveGetItem(zip, -1, item);
    const std::int64_t count = item.index;
    std::int64_t registryIndex = -1;
    std::int64_t databaseIndex = -1;
    // The data files and folders in archive order, each under its name with
    // '/' separators (a folder's ending in '/').
    struct DataEntry
    {
        std::string name;
        std::int64_t index;
        bool folder;
    };
    std::vector<DataEntry> dataEntries;
    std::set<std::string> names;
    std::uint64_t total = 0;
    auto unsafe = [this](const std::string& storedName)
    {
        return Fail("The backup file holds the entry '" + Printable(storedName) +
                    "', which cannot be restored safely. Nothing was restored.");
    };
    for (std::int64_t i = 0; i < count; ++i)
    {
        if (ZipArchiveGetItem(zip, i, item) != ZIP_OK)
            return Fail("The backup file is damaged: entry " + std::to_string(i + 1) +
                        " cannot be read.");
        // A data file of a backup made on Windows by hand may use
        // backslashes; the settings and the database are known only by the
        // exact names the backup writes.
        std::string name = item.storedName;
        std::replace(name.begin(), name.end(), '\\', '/');
        // Two entries of one name would leave it to their order which one is
        // restored; a name with a NUL would be written under a shorter one.
        if (name.find('\0') != std::string::npos || !names.insert(PathKey(name)).second)
            return unsafe(item.storedName);
        total += item.uncompressedSize;
        if (item.storedName == kRegistryEntry)
        {
            registryIndex = i;
            continue;
        }
        if (item.storedName == kDatabaseEntry)
        {
            databaseIndex = i;
            continue;
        }
        if (!IsSafeEntryName(item.storedName) || item.special)
            return unsafe(item.storedName);
        // What a killed restore left in a data folder is no data (backups
        // leave it out), and would land in this restore's own folder.
        if (StagingFolder::IsStagingName(name.substr(0, name.find('/'))))
            continue;
        // Another program's archive lists its folders as entries of their
        // own; an empty one comes back too.
        const bool folder = name.back() == '/' || (item.attributes & 0x10);
        if (folder && name.back() != '/')
            name += '/';
        dataEntries.push_back({name, i, folder});
    }
    if (registryIndex < 0)
        return Fail("Could not find Corvane registry settings in backup file. Please make sure "
                    "that the backup is not "
                    "corrupted.");
    const bool embedded = !m_job.databasePath.empty();
    if (databaseIndex < 0 && embedded)
        return Fail("Could not find Corvane database in backup file. Please make sure that the "
                    "backup is not corrupted.");
    m_total = total ? total : 1;
    // A cancelled restore has changed nothing; it posts nothing more either.
    if (m_abort)
        return Cancelled;

    // Everything comes out into a private folder inside the data folder
    // first and is checked there; only then are the settings, the database
    // and the data files replaced. A data folder that was removed is made
    // again for it (and removed once more when the restore does not finish).
    MadeFolders madeDataFolder;
    if (!MakeFolderWithParents(dataFolder, madeDataFolder.folders))
        return Fail("Could not create the data folder '" + dataFolder + "'. Nothing was restored.");
    StagingFolder staging(dataFolder);
    if (!staging.Ok())
        return Fail("Could not create a folder for the restore in '" + dataFolder +
                    "'. Nothing was restored.");
    ZipArchiveSetBaseDir(zip, staging.Path());

    std::string settingsPath = staging.Path() + "settings-XXXXXX";
    int settingsFd = ::mkstemp(settingsPath.data());
    if (settingsFd < 0)
        return Fail("Could not extract Corvane registry settings from backup file. Please make "
                    "sure that the backup is "
                    "not corrupted.");
    ::close(settingsFd);
    if (ZipArchiveExtractItem(zip, registryIndex, settingsPath) != ZIP_OK)
        return Fail("Could not extract Corvane registry settings from backup file. Please make "
                    "sure that the backup is not corrupted.");
    Post(1, "Restoring database. Please wait.", Percent());
    if (m_job.checkSettings && !m_job.checkSettings(settingsPath))
        return Fail(kImportFailed);
    if (m_abort)
        return Cancelled;
    const std::string stagedDatabase = staging.Path() + "database";
    bool replaceDatabase = false;
    if (databaseIndex >= 0 && embedded)
    {
        if (ZipArchiveExtractItem(zip, databaseIndex, stagedDatabase) != ZIP_OK)
            return Fail("Could not extract Corvane database from backup file. Please make sure "
                        "that the backup is not "
                        "corrupted.");
        switch (DatabaseKindOf(stagedDatabase))
        {
        case DatabaseKind::Access:
            m_keptDatabase = true;
            break;
        case DatabaseKind::SQLite:
            if (m_job.checkDatabase && !m_job.checkDatabase(stagedDatabase))
                return Fail("The database in the backup file cannot be used by this version of "
                            "Corvane. Nothing was "
                            "restored.");
            replaceDatabase = true;
            break;
        case DatabaseKind::Unknown:
            return Fail("The database in the backup file is not a database Corvane can read. "
                        "Nothing was restored.");
        }
    }
    Post(1, "Restoring data files. Please wait.", Percent());
    if (m_abort)
        return Cancelled;
    const std::string stagedData = staging.Path() + "data/";
    ::mkdir(stagedData.c_str(), 0700);
    for (const DataEntry& entry : dataEntries)
    {
        std::vector<std::string> made;
        if (!MakeFoldersBelow(stagedData, entry.name, made) ||
            ZipArchiveExtractItem(zip, entry.index, stagedData + entry.name) != ZIP_OK)
            return Fail("Could not extract file '" + entry.name +
                        "' from backup file. Please make sure that the backup is not corrupted.");
        Post(2, "Restoring data files. Please wait.", Percent());
        if (m_abort)
            return Cancelled;
    }

    // From here on there is no cancelling: the checked files are swapped in,
    // and every step is undone when a later one fails.
    struct Move
    {
        std::string from, to;
    };
    std::vector<Move> moved;
    std::vector<std::string> madeFolders;
    const std::string oldFiles = staging.Path() + "old/";
    ::mkdir(oldFiles.c_str(), 0700);
    auto undo = [&]
    {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            MoveFile(it->to, it->from);
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
            ::rmdir(it->c_str());
    };
    auto replace =
        [&](const std::string& staged, const std::string& target, const std::string& oldName)
    {
        struct stat st
        {
        };
        if (::lstat(target.c_str(), &st) == 0)
        {
            if (!S_ISREG(st.st_mode) || !MoveFile(target, oldFiles + oldName))
                return false;
            moved.push_back({target, oldFiles + oldName});
        }
        if (!MoveFile(staged, target))
            return false;
        moved.push_back({staged, target});
        return true;
    };

    if (replaceDatabase && m_job.closeDatabase)
        m_job.closeDatabase();
    bool ok = !replaceDatabase || replace(stagedDatabase, m_job.databasePath, "database");
    std::size_t number = 0;
    for (const DataEntry& entry : dataEntries)
    {
        if (!ok)
            break;
        // A folder entry is made (its name ends in '/'); a file replaces the
        // one of its name.
        ok = MakeFoldersBelow(dataFolder, entry.name, madeFolders) &&
             (entry.folder || replace(stagedData + entry.name, WithSlash(dataFolder) + entry.name,
                                      "file" + std::to_string(++number)));
    }
    const std::string unchanged =
        "; the settings, the database and the data files were left as they were.";
    if (!ok)
    {
        undo();
        if (replaceDatabase && m_job.reopenDatabase)
            m_job.reopenDatabase();
        return Fail("The restore could not replace the current files" + unchanged);
    }
    if (replaceDatabase && m_job.reopenDatabase && !m_job.reopenDatabase())
    {
        undo();
        m_job.reopenDatabase();
        return Fail("The restored database could not be opened" + unchanged);
    }
    // The settings go in last: their import changes nothing when it fails.
    if (m_job.importSettings && !m_job.importSettings(settingsPath))
    {
        if (replaceDatabase && m_job.closeDatabase)
            m_job.closeDatabase();
        undo();
        if (replaceDatabase && m_job.reopenDatabase)
            m_job.reopenDatabase();
        return Fail(kImportFailed);
    }
    madeDataFolder.keep = true;
    m_restoredSettings = true;
    m_restoredDatabase = replaceDatabase;
    m_restoredDataFiles = !dataEntries.empty();
    if (m_job.pointAtRestoredFiles)
    {
        std::vector<std::string> restored;
        restored.reserve(dataEntries.size());
        for (const DataEntry& entry : dataEntries)
            if (!entry.folder)
                restored.push_back(entry.name);
        m_job.pointAtRestoredFiles(restored, replaceDatabase);
    }
    m_done = m_total.load();
    std::string text =
        "Corvane data restore completed successfully from '" + m_job.archivePath + "'.";
    if (m_keptDatabase)
        text += " The backup holds a database of the Windows program, which cannot be used here: "
                "the current database "
                "was kept.";
    else if (!embedded && databaseIndex >= 0)
        text += " The database is on a server and was not changed.";
    Post(3, text, 100);
    return Finished;
}

} // namespace corvane::records
