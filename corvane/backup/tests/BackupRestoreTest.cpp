#include "backup/BackupRestore.h"
#include "backup/PendingArchive.h"
#include "backup/ZipWriter.h"

#include "base/testing/KillBetweenSteps.h"

#include "backup/testing/ZipTestTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvane::records;
using namespace corvane::records::test;
namespace fs = std::filesystem;

namespace
{

const std::string kSqlite = std::string("SQLite format 3\0", 16) + "inspections v12";
const std::string kAccess = std::string("\0\1\0\0Standard Jet DB\0", 20) + "old tables";
const std::string kSettings =
    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane]\r\n";

// A small installation: a settings store, a database file and a data folder.
struct Installation
{
    TempFolder root;
    std::string settings = kSettings + "\"Unit\"=\"mm\"\r\n";
    int closes = 0;
    int reopens = 0;
    bool failReopen = false;

    Installation()
    {
        WriteFile(root / "corvane4.mdb", kSqlite + " with Smith");
        WriteFile(root / "Data/Smith/a.crv", "first inspection");
        WriteFile(root / "Data/Smith/b.crv", std::string(3000, 'b'));
        WriteFile(root / "Data/Jones/c.crv", "third");
        WriteFile(root / "Data/.hidden", "kept too");
    }

    BackupJob Job(const fs::path& archive)
    {
        BackupJob job;
        job.archivePath = archive.string();
        job.dataFolder = (root / "Data").string() + "/";
        job.databasePath = (root / "corvane4.mdb").string();
        job.exportSettings = [this] { return settings; };
        job.checkSettings = [](const std::string& path)
        { return ReadFile(path).rfind("Windows Registry Editor Version 5.00", 0) == 0; };
        job.importSettings = [this](const std::string& path)
        {
            settings = ReadFile(path);
            return true;
        };
        job.closeDatabase = [this] { ++closes; };
        job.reopenDatabase = [this]
        {
            ++reopens;
            return !failReopen;
        };
        job.checkDatabase = [](const std::string& path)
        { return ReadFile(path).find("v12") != std::string::npos; };
        return job;
    }

    // Every file below the root with its contents, staging folders included.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        for (auto& entry : fs::recursive_directory_iterator(root.Path()))
            if (entry.is_regular_file() && entry.path().extension() != ".crbak" &&
                entry.path().extension() != ".zip" && entry.path().extension() != ".py")
                files[fs::relative(entry.path(), root.Path()).string()] = ReadFile(entry.path());
        files["(settings)"] = settings;
        return files;
    }
};

std::vector<std::string> EntryNames(const fs::path& archive)
{
    auto result = RunCommand(PYTHON " -c \"import zipfile,sys; [print(n) for n in "
                                    "zipfile.ZipFile(sys.argv[1]).namelist()]\" '" +
                             archive.string() + "'");
    EXPECT_EQ(result.status, 0) << result.output;
    return SplitLines(result.output);
}

// Python writes the hostile archives, as someone who means harm would;
// `settingsEntry` names the entry that holds the settings.
void MakeArchive(const fs::path& archive, const std::string& body,
                 const std::string& settingsEntry = "RegAndDBBackup/CRRegistryBackup.reg")
{
    const std::string script = "import zipfile, sys\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                               "z.writestr(r'" +
                               settingsEntry + "', sys.argv[2])\n" + body + "\nz.close()\n";
    WriteFile(archive.string() + ".py", script);
    auto result = RunCommand(
        PYTHON " '" + archive.string() + ".py' '" + archive.string() + "' 'Windows Registry " +
        "Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\\ZEM\\Corvane]\r\n\"Unit\"=\"in\"'");
    ASSERT_EQ(result.status, 0) << result.output;
}

} // namespace

TEST(BackupRestore, BackupThenRestoreGivesBackEverything)
{
    Installation shop;
    WriteFile(shop.root / "Data/Jones/empty.crv", "");
    WriteFile(shop.root / "Data/Smith/photos.zip", "PK kept as it is");
    // Saved inside the data folder: the archive must not swallow itself.
    const fs::path archive = shop.root / "Data/backup.crbak";
    std::vector<int> stages;
    BackupRestore backup(shop.Job(archive),
                         [&](int stage, const std::string&, int percent)
                         {
                             stages.push_back(stage);
                             EXPECT_LE(percent, 100);
                         });
    ASSERT_EQ(backup.Backup(), BackupRestore::Finished) << backup.LastStatus();
    EXPECT_EQ(stages.back(), 3);
    EXPECT_EQ(shop.closes, 1);
    EXPECT_EQ(shop.reopens, 1);
    EXPECT_EQ(EntryNames(archive),
              (std::vector<std::string>{"RegAndDBBackup/CRRegistryBackup.reg",
                                        "RegAndDBBackup/corvane4.mdb", ".hidden", "Jones/c.crv",
                                        "Jones/empty.crv", "Smith/a.crv", "Smith/b.crv",
                                        "Smith/photos.zip"}));
    // Every entry is deflated, the empty file too, but for the names kept as
    // they are.
    const auto methods = RunCommand(
        PYTHON " -c \"import zipfile,sys; [print(i.filename, i.compress_type, i.file_size) for i "
               "in zipfile.ZipFile(sys.argv[1]).infolist() if i.compress_type != 8 or "
               "i.file_size == 0]\" '" +
        archive.string() + "'");
    EXPECT_EQ(methods.output, "Jones/empty.crv 8 0\nSmith/photos.zip 0 16\n");
    auto unzip = RunCommand("unzip -t '" + archive.string() + "'");
    EXPECT_EQ(unzip.status, 0) << unzip.output;

    const auto before = shop.Snapshot();
    fs::rename(archive, shop.root / "kept.crbak");
    fs::remove_all(shop.root / "Data");
    fs::create_directory(shop.root / "Data");
    WriteFile(shop.root / "corvane4.mdb", kSqlite + " v12 empty");
    WriteFile(shop.root / "Data/new.crv", "made after the backup");
    shop.settings = kSettings;

    BackupRestore restore(shop.Job(shop.root / "kept.crbak"));
    ASSERT_EQ(restore.Restore(), BackupRestore::Finished) << restore.LastStatus();
    auto after = shop.Snapshot();
    // Files made since the backup stay; everything else is as it was.
    EXPECT_EQ(after["Data/new.crv"], "made after the backup");
    after.erase("Data/new.crv");
    EXPECT_EQ(after, before);
}

TEST(BackupRestore, BackupFailuresAreReported)
{
    Installation shop;
    fs::remove(shop.root / "corvane4.mdb");
    BackupRestore noDatabase(shop.Job(shop.root / "a.crbak"));
    EXPECT_EQ(noDatabase.Backup(), BackupRestore::Failed);

    Installation other;
    BackupRestore noFolder(other.Job(other.root / "missing/a.crbak"));
    EXPECT_EQ(noFolder.Backup(), BackupRestore::Failed);

    Installation full;
    BackupRestore diskFull(full.Job("/dev/full"));
    EXPECT_EQ(diskFull.Backup(), BackupRestore::Failed);
}

// The database is in the archive before it is opened again: a reopening
// that fails (and says so itself) leaves the backup complete.
TEST(BackupRestore, AFailedReopenAfterTheDatabaseLeavesTheBackupComplete)
{
    Installation shop;
    shop.failReopen = true;
    const fs::path archive = shop.root / "b.crbak";
    BackupRestore backup(shop.Job(archive));
    EXPECT_EQ(backup.Backup(), BackupRestore::Finished) << backup.LastStatus();
    EXPECT_EQ(shop.reopens, 1);
    const auto names = EntryNames(archive);
    EXPECT_NE(std::find(names.begin(), names.end(), "RegAndDBBackup/corvane4.mdb"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Smith/b.crv"), names.end());
}

// Hostile or damaged archives are refused before anything changes, and
// nothing is written outside the restore's own folder.
TEST(BackupRestore, HostileArchivesChangeNothing)
{
    const std::string db =
        "z.writestr('RegAndDBBackup/corvane4.mdb', b'SQLite format 3\\x00 v12 evil')\n";
    struct Case
    {
        const char* label;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"parent", db + "z.writestr('../x', 'evil')"},
        {"nested parent", db + "z.writestr('a/../../x', 'evil')"},
        {"backslash parent", db + "z.writestr('..\\\\x.txt', 'evil')"},
        {"absolute", db + "z.writestr('/abs', 'evil')"},
        {"drive", db + "z.writestr('C:\\\\x', 'evil')"},
        // Read whole, however long: a cut name could hide its parent steps.
        {"long parent", db + "z.writestr('" + std::string(300, 'a') + "/../../x', 'evil')"},
        {"symlink", db + "i = zipfile.ZipInfo('Smith/a.crv'); i.create_system = 3; i.external_attr "
                         "= 0o120777 << 16\n"
                         "z.writestr(i, '/etc/passwd')"},
        {"no database", "z.writestr('Smith/a.crv', 'x')"},
        {"not a database", "z.writestr('RegAndDBBackup/corvane4.mdb', 'garbage')"},
        {"unknown schema",
         "z.writestr('RegAndDBBackup/corvane4.mdb', b'SQLite format 3\\x00 v99')"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Installation shop;
        const auto before = shop.Snapshot();
        const fs::path archive = shop.root / "hostile.zip";
        MakeArchive(archive, c.body);
        // The shared temporary folder may hold another program's "x": only
        // a file this restore would have made counts.
        const fs::path stray = shop.root.Path().parent_path() / "x";
        const bool strayBefore = fs::exists(stray);
        const bool absBefore = fs::exists("/abs");
        BackupRestore restore(shop.Job(archive));
        EXPECT_EQ(restore.Restore(), BackupRestore::Failed);
        EXPECT_EQ(shop.Snapshot(), before);
        EXPECT_TRUE(strayBefore || !fs::exists(stray));
        EXPECT_TRUE(absBefore || !fs::exists("/abs"));
    }
}

// Names that do not say which file they restore: one path twice (the last
// copy would win), the same path spelt two ways, and a name with a NUL
// (which would be written under the name before it).
TEST(BackupRestore, AmbiguousNamesAreRefusedAsUnsafe)
{
    const std::string db =
        "z.writestr('RegAndDBBackup/corvane4.mdb', b'SQLite format 3\\x00 v12 evil')\n";
    struct Case
    {
        const char* label;
        std::string body;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"twice", db + "z.writestr('Smith/a.crv', 'one')\nz.writestr('Smith/a.crv', 'two')",
         "Smith/a.crv"},
        {"two spellings",
         db + "z.writestr('Smith/a.crv', 'one')\nz.writestr('Smith//a.crv', 'two')",
         "Smith//a.crv"},
        {"settings twice", db + "z.writestr('RegAndDBBackup/CRRegistryBackup.reg', 'x')",
         "RegAndDBBackup/CRRegistryBackup.reg"},
        {"nul",
         db + "z.writestr('Smith/a.crv\\x01.txt', 'evil')\nz.close()\n"
              "d = open(sys.argv[1], 'rb').read().replace(b'a.crv\\x01', b'a.crv\\x00')\n"
              "open(sys.argv[1], 'wb').write(d)",
         "Smith/a.crv?.txt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Installation shop;
        const auto before = shop.Snapshot();
        const fs::path archive = shop.root / "ambiguous.zip";
        MakeArchive(archive, c.body);
        BackupRestore restore(shop.Job(archive));
        EXPECT_EQ(restore.Restore(), BackupRestore::Failed);
        EXPECT_EQ(restore.LastStatus(), "The backup file holds the entry '" + c.shown +
                                            "', which cannot be restored safely. Nothing was "
                                            "restored.");
        EXPECT_EQ(shop.Snapshot(), before);
    }
}

// A restore opens the archive without a password: an encrypted data file
// fails at its extraction, as any entry that cannot be extracted, before
// anything is changed.
TEST(BackupRestore, AnEncryptedEntryFailsItsExtraction)
{
    Installation shop;
    const auto before = shop.Snapshot();
    const fs::path archive = shop.root / "encrypted.zip";
    MakeArchive(archive, "z.writestr('RegAndDBBackup/corvane4.mdb', b'SQLite format 3\\x00 v12')");
    WriteFile(shop.root / "Smith/e.crv", "encrypted inspection");
    auto added = RunCommand("cd '" + shop.root.Path().string() +
                            "' && zip -q -P letmein encrypted.zip Smith/e.crv");
    ASSERT_EQ(added.status, 0) << added.output;
    fs::remove_all(shop.root / "Smith");
    BackupRestore restore(shop.Job(archive));
    EXPECT_EQ(restore.Restore(), BackupRestore::Failed);
    EXPECT_EQ(restore.LastStatus(), "Could not extract file 'Smith/e.crv' from backup file. Please "
                                    "make sure that the backup is not corrupted.");
    EXPECT_EQ(shop.Snapshot(), before);
}

TEST(BackupRestore, DamagedArchivesChangeNothing)
{
    Installation source;
    ASSERT_EQ(BackupRestore(source.Job(source.root / "good.crbak")).Backup(),
              BackupRestore::Finished);
    const std::string good = ReadFile(source.root / "good.crbak");

    // Stored entries keep their bytes as they are: flip one in a file whose
    // name makes it stored.
    Installation stored;
    WriteFile(stored.root / "Data/old.zip", std::string(5000, 'q'));
    ASSERT_EQ(BackupRestore(stored.Job(stored.root / "s.crbak")).Backup(), BackupRestore::Finished);
    std::string corrupt = ReadFile(stored.root / "s.crbak");
    corrupt[corrupt.find(std::string(100, 'q')) + 50] = 'r';

    struct Case
    {
        const char* label;
        std::string bytes;
    };
    for (const Case& c : {Case{"crc", corrupt}, Case{"truncated", good.substr(0, good.size() - 30)},
                          Case{"cut in half", good.substr(0, good.size() / 2)}})
    {
        SCOPED_TRACE(c.label);
        Installation shop;
        const auto before = shop.Snapshot();
        WriteFile(shop.root / "bad.crbak", c.bytes);
        BackupRestore restore(shop.Job(shop.root / "bad.crbak"));
        EXPECT_EQ(restore.Restore(), BackupRestore::Failed);
        EXPECT_EQ(shop.Snapshot(), before);
    }
}

// Names of the files beside `archive` that start with its name.
std::vector<std::string> ArchiveFiles(const fs::path& archive)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(archive.parent_path()))
        if (entry.path().filename().string().rfind(archive.filename().string(), 0) == 0)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Cancel during the data files ends the walk after the file being written,
// which fails it; the status reads "Operation aborted.". The incomplete
// archive is not put in place (an earlier backup of the same name stays as
// it was), so no stage is left ticked.
TEST(BackupRestore, CancelledBackupKeepsTheEarlierArchive)
{
    Installation shop;
    for (int i = 0; i < 30; ++i)
        WriteFile(shop.root / ("Data/Many/f" + std::to_string(i) + ".crv"), std::string(4000, 'm'));
    const fs::path archive = shop.root / "cancelled.crbak";
    WriteFile(archive, "an earlier backup");
    BackupJob job = shop.Job(archive);
    job.threads = 4;
    BackupRestore* running = nullptr;
    int lastStage = -1;
    int dataFiles = 0;
    BackupRestore backup(std::move(job),
                         [&](int stage, const std::string& text, int)
                         {
                             if (stage >= 0)
                                 lastStage = stage;
                             if (text == "Backing up data files." && ++dataFiles == 3)
                                 running->Abort();
                         });
    running = &backup;
    EXPECT_EQ(backup.Backup(), BackupRestore::Failed);
    EXPECT_EQ(backup.LastStatus(), "Operation aborted.");
    EXPECT_EQ(lastStage, 0);
    EXPECT_EQ(ReadFile(archive), "an earlier backup");
    EXPECT_EQ(ArchiveFiles(archive), std::vector<std::string>{"cancelled.crbak"});
}

// A backup that fails once it has begun writing leaves an earlier backup of
// the same name whole, and no partial file beside it; one that succeeds
// replaces it.
// The archive itself is written directly here: a real backup stamps its
// entries with the time, and each child must write the same bytes.
TEST(BackupRestore, AKilledBackupLeavesTheOldOrTheNewArchiveWhole)
{
    TempFolder root;
    const std::string path = (root / "backup.zip").string();
    killbetweensteps::ExpectOldOrNewWholeAfterEveryStep(
        path, "PK an earlier backup",
        [&]
        {
            PendingArchive archive(path);
            const int fd = archive.Take();
            const std::string bytes(50000, 'z');
            const bool written =
                fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
            if (fd >= 0)
                ::close(fd);
            if (!written || !archive.Commit())
                throw std::runtime_error("the archive was not written");
        });
}

TEST(BackupRestore, FailedBackupKeepsTheEarlierArchive)
{
    Installation shop;
    const fs::path archive = shop.root / "nightly.crbak";
    ASSERT_EQ(BackupRestore(shop.Job(archive)).Backup(), BackupRestore::Finished);
    const std::string earlier = ReadFile(archive);

    // No settings to add: the backup fails once the archive is begun.
    const std::string settings = shop.settings;
    shop.settings.clear();
    WriteFile(shop.root / "Data/Smith/new.crv", "made after the backup");
    BackupRestore failing(shop.Job(archive));
    EXPECT_EQ(failing.Backup(), BackupRestore::Failed);
    EXPECT_EQ(ReadFile(archive), earlier);
    EXPECT_EQ(ArchiveFiles(archive), std::vector<std::string>{"nightly.crbak"});

    shop.settings = settings;
    ASSERT_EQ(BackupRestore(shop.Job(archive)).Backup(), BackupRestore::Finished);
    const auto names = EntryNames(archive);
    EXPECT_NE(std::find(names.begin(), names.end(), "Smith/new.crv"), names.end());
    EXPECT_EQ(ArchiveFiles(archive), std::vector<std::string>{"nightly.crbak"});
}

TEST(BackupRestore, CancelAndFailedSwapChangeNothing)
{
    Installation source;
    source.settings += "\"Other\"=\"1\"\r\n";
    WriteFile(source.root / "Data/Smith/a.crv", "changed inspection");
    ASSERT_EQ(BackupRestore(source.Job(source.root / "b.crbak")).Backup(), BackupRestore::Finished);

    Installation shop;
    const auto before = shop.Snapshot();
    BackupRestore* running = nullptr;
    BackupRestore restore(shop.Job(source.root / "b.crbak"),
                          [&](int stage, const std::string&, int)
                          {
                              if (stage == 2)
                                  running->Abort();
                          });
    running = &restore;
    EXPECT_EQ(restore.Restore(), BackupRestore::Cancelled);
    EXPECT_EQ(shop.Snapshot(), before);

    // The restored database does not open: the old one comes back.
    shop.failReopen = true;
    BackupRestore failing(shop.Job(source.root / "b.crbak"));
    EXPECT_EQ(failing.Restore(), BackupRestore::Failed);
    EXPECT_EQ(shop.Snapshot(), before);
}

// Once Cancel is pressed every status posted reads "Operation aborted.",
// a failure's too; a restore that stops for the abort posts nothing more.
TEST(BackupRestore, AfterCancelEveryPostedStatusReadsOperationAborted)
{
    Installation source;
    const fs::path archive = source.root / "c.crbak";
    ASSERT_EQ(BackupRestore(source.Job(archive)).Backup(), BackupRestore::Finished);
    struct Case
    {
        const char* label;
        std::string abortAt; // the status whose posting presses Cancel
        bool settingsRefused;
        int exitCode;
        std::vector<std::string> statuses;
    };
    const std::vector<Case> cases = {
        {"before the settings are checked",
         "Restoring database. Please wait.",
         true,
         BackupRestore::Failed,
         {"Starting data restore.", "Restoring database. Please wait.", "Operation aborted."}},
        {"after the archive is read",
         "Starting data restore.",
         false,
         BackupRestore::Cancelled,
         {"Starting data restore."}},
        {"during the data files",
         "Restoring data files. Please wait.",
         false,
         BackupRestore::Cancelled,
         {"Starting data restore.", "Restoring database. Please wait.",
          "Restoring data files. Please wait."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Installation shop;
        const auto before = shop.Snapshot();
        BackupJob job = shop.Job(archive);
        if (c.settingsRefused)
            job.checkSettings = [](const std::string&) { return false; };
        std::vector<std::string> statuses;
        BackupRestore* running = nullptr;
        BackupRestore restore(std::move(job),
                              [&](int stage, const std::string& text, int)
                              {
                                  if (stage < 0)
                                      return;
                                  statuses.push_back(text);
                                  if (text == c.abortAt)
                                      running->Abort();
                              });
        running = &restore;
        EXPECT_EQ(restore.Restore(), c.exitCode);
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(shop.Snapshot(), before);
    }
}

// A restore makes its private folder inside the data folder it restores
// into (made again when it was removed), never beside it, and leaves
// nothing of it behind; only the database file is written outside.
TEST(BackupRestore, ARestoreWorksOnlyInsideTheDataFolder)
{
    Installation shop;
    const fs::path archive = shop.root / "all.crbak";
    ASSERT_EQ(BackupRestore(shop.Job(archive)).Backup(), BackupRestore::Finished);
    fs::remove_all(shop.root / "Data");
    const std::string dataFolder = (shop.root / "Data").string() + "/";
    std::vector<std::string> staged;
    std::set<std::string> besideTheData;
    BackupJob job = shop.Job(archive);
    job.checkSettings = [&, check = job.checkSettings](const std::string& path)
    {
        staged.push_back(path);
        for (const auto& entry : fs::directory_iterator(shop.root.Path()))
            besideTheData.insert(entry.path().filename().string());
        return check(path);
    };
    job.checkDatabase = [&, check = job.checkDatabase](const std::string& path)
    {
        staged.push_back(path);
        return check(path);
    };
    BackupRestore restore(std::move(job));
    ASSERT_EQ(restore.Restore(), BackupRestore::Finished) << restore.LastStatus();
    ASSERT_EQ(staged.size(), 2u);
    for (const std::string& path : staged)
        EXPECT_EQ(path.rfind(dataFolder, 0), 0u) << path;
    EXPECT_EQ(besideTheData, (std::set<std::string>{"Data", "all.crbak", "corvane4.mdb"}));
    EXPECT_EQ(ReadFile(shop.root / "Data/Jones/c.crv"), "third");
    for (const auto& entry : fs::recursive_directory_iterator(shop.root.Path()))
        EXPECT_EQ(entry.path().string().find(".corvane-restore-"), std::string::npos)
            << entry.path();
    EXPECT_TRUE(restore.RestoredSettings());
    EXPECT_TRUE(restore.RestoredDatabase());
    EXPECT_TRUE(restore.RestoredDataFiles());

    // One that fails removes the data folder it made again.
    fs::remove_all(shop.root / "Data");
    shop.failReopen = true;
    BackupRestore failing(shop.Job(archive));
    EXPECT_EQ(failing.Restore(), BackupRestore::Failed);
    EXPECT_FALSE(fs::exists(shop.root / "Data"));
    EXPECT_FALSE(failing.RestoredSettings() || failing.RestoredDatabase() ||
                 failing.RestoredDataFiles());
}

// A link in the data folder is not followed (it may lead anywhere, and a
// restore never writes through one); the backup says what it left out
// rather than call itself complete in silence.
TEST(BackupRestore, LinksInTheDataFolderAreNamedNotFollowed)
{
    Installation shop;
    WriteFile(shop.root / "Elsewhere/Big Customer/d.crv", "kept on another disk");
    const fs::path archive = shop.root / "all.crbak";
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> links; // name in Data, target
        std::string told;
    };
    const std::string elsewhere = (shop.root / "Elsewhere").string();
    for (const Case& c :
         {Case{{{"Big Customer", elsewhere + "/Big Customer"}},
               "\nThe link 'Big Customer' in the data folder was not followed: what it leads to "
               "is not in the backup."},
          Case{{{"Smith/linked.crv", elsewhere + "/Big Customer/d.crv"}, {"Zed", elsewhere}},
               "\n2 links in the data folder (the first 'Smith/linked.crv') were not followed: "
               "what they lead to is not in the backup."}})
    {
        for (const auto& [name, target] : c.links)
            fs::create_symlink(target, shop.root / "Data" / name);
        BackupRestore backup(shop.Job(archive));
        ASSERT_EQ(backup.Backup(), BackupRestore::Finished) << backup.LastStatus();
        EXPECT_EQ(backup.LastStatus(), "Corvane data backup completed successfully. Backup file "
                                       "name: " +
                                           archive.string() + c.told);
        EXPECT_EQ(EntryNames(archive),
                  (std::vector<std::string>{"RegAndDBBackup/CRRegistryBackup.reg",
                                            "RegAndDBBackup/corvane4.mdb", ".hidden", "Jones/c.crv",
                                            "Smith/a.crv", "Smith/b.crv"}));
        for (const auto& link : c.links)
            fs::remove(shop.root / "Data" / link.first);
    }
    BackupRestore plain(shop.Job(archive));
    ASSERT_EQ(plain.Backup(), BackupRestore::Finished);
    EXPECT_EQ(plain.LastStatus(),
              "Corvane data backup completed successfully. Backup file name: " + archive.string());
}

// Without a data folder nothing is backed up or restored: an empty folder
// is never taken for the root, nor for "no data files".
TEST(BackupRestore, NoDataFolderIsRefused)
{
    Installation shop;
    const fs::path archive = shop.root / "all.crbak";
    ASSERT_EQ(BackupRestore(shop.Job(archive)).Backup(), BackupRestore::Finished);
    const auto before = shop.Snapshot();
    for (const char* folder : {"", "  "})
    {
        BackupJob job = shop.Job(shop.root / "none.crbak");
        job.dataFolder = folder;
        BackupRestore backup(job);
        EXPECT_EQ(backup.Backup(), BackupRestore::Failed);
        EXPECT_EQ(backup.LastStatus(), "No data folder is set; nothing was backed up.");
        EXPECT_FALSE(fs::exists(shop.root / "none.crbak"));
        job.archivePath = archive.string();
        BackupRestore restore(job);
        EXPECT_EQ(restore.Restore(), BackupRestore::Failed);
        EXPECT_EQ(restore.LastStatus(), "No data folder is set; nothing was restored.");
        EXPECT_EQ(shop.Snapshot(), before);
    }
}

// What a killed restore left in the data folder is neither backed up nor
// restored; an archive without data files restores none.
TEST(BackupRestore, LeftoversOfARestoreAreNoData)
{
    Installation shop;
    WriteFile(shop.root / "Data/.corvane-restore-Ab12Cd/data/Smith/a.crv", "half restored");
    const fs::path archive = shop.root / "all.crbak";
    ASSERT_EQ(BackupRestore(shop.Job(archive)).Backup(), BackupRestore::Finished);
    for (const std::string& name : EntryNames(archive))
        EXPECT_EQ(name.find(".corvane-restore-"), std::string::npos) << name;

    const fs::path crafted = shop.root / "crafted.crbak";
    MakeArchive(crafted, "z.writestr('RegAndDBBackup/corvane4.mdb', b'SQLite format 3\\x00 v12')\n"
                         "z.writestr('.corvane-restore-Zz9/x.crv', 'not data')");
    BackupRestore restore(shop.Job(crafted));
    ASSERT_EQ(restore.Restore(), BackupRestore::Finished) << restore.LastStatus();
    EXPECT_FALSE(fs::exists(shop.root / "Data/.corvane-restore-Zz9"));
    EXPECT_TRUE(restore.RestoredSettings());
    EXPECT_TRUE(restore.RestoredDatabase());
    EXPECT_FALSE(restore.RestoredDataFiles());
    EXPECT_EQ(restore.LastStatus(),
              "Corvane data restore completed successfully from '" + crafted.string() + "'.");
}

// An archive of another program lists folders as entries of their own: each
// makes its folder (an empty one too), and the entries come out in the
// order the archive holds them.
TEST(BackupRestore, FolderEntriesMakeTheirFoldersInArchiveOrder)
{
    Installation shop;
    const fs::path made = shop.root / "made";
    WriteFile(made / "RegAndDBBackup/CRRegistryBackup.reg", kSettings + "\"Unit\"=\"in\"\r\n");
    WriteFile(made / "RegAndDBBackup/corvane4.mdb", kSqlite + " v12 from zip");
    WriteFile(made / "Zeta/z.crv", "last by name");
    fs::create_directories(made / "Empty/Inner");
    WriteFile(made / "Alpha/a.crv", "first by name");
    const fs::path archive = shop.root / "folders.crbak";
    const auto zipped = RunCommand(
        "cd '" + made.string() + "' && zip -q -D '" + archive.string() +
        "' RegAndDBBackup/CRRegistryBackup.reg RegAndDBBackup/corvane4.mdb && zip -q -r '" +
        archive.string() + "' Zeta Empty Alpha");
    ASSERT_EQ(zipped.status, 0) << zipped.output;
    ASSERT_EQ(EntryNames(archive),
              (std::vector<std::string>{"RegAndDBBackup/CRRegistryBackup.reg",
                                        "RegAndDBBackup/corvane4.mdb", "Zeta/", "Zeta/z.crv",
                                        "Empty/", "Empty/Inner/", "Alpha/", "Alpha/a.crv"}));

    BackupJob job = shop.Job(archive);
    std::vector<std::string> restored;
    job.pointAtRestoredFiles = [&](const std::vector<std::string>& files, bool)
    { restored = files; };
    BackupRestore restore(std::move(job));
    ASSERT_EQ(restore.Restore(), BackupRestore::Finished) << restore.LastStatus();
    EXPECT_TRUE(fs::is_directory(shop.root / "Data/Empty/Inner"));
    EXPECT_EQ(ReadFile(shop.root / "Data/Zeta/z.crv"), "last by name");
    EXPECT_EQ(ReadFile(shop.root / "Data/Alpha/a.crv"), "first by name");
    EXPECT_EQ(ReadFile(shop.root / "corvane4.mdb"), kSqlite + " v12 from zip");
    EXPECT_TRUE(restore.RestoredDataFiles());
    EXPECT_EQ(restored, (std::vector<std::string>{"Zeta/z.crv", "Alpha/a.crv"}));
    // Nothing of the restore's own folder is left.
    for (const auto& entry : fs::directory_iterator(shop.root / "Data"))
        EXPECT_EQ(entry.path().filename().string().find(".corvane-restore-"), std::string::npos);
}

// A backup of the Windows program: an Access database, and a data file
// added by hand under a backslash name.
TEST(BackupRestore, WindowsBackupKeepsTheDatabase)
{
    Installation shop;
    const fs::path archive = shop.root / "windows.crbak";
    MakeArchive(archive, "z.writestr('RegAndDBBackup/corvane4.mdb', "
                         "b'\\x00\\x01\\x00\\x00Standard Jet DB\\x00')\n"
                         "z.writestr('Brown\\\\d.crv', 'from windows')");
    BackupRestore restore(shop.Job(archive));
    ASSERT_EQ(restore.Restore(), BackupRestore::Finished) << restore.LastStatus();
    EXPECT_TRUE(restore.KeptDatabase());
    EXPECT_NE(restore.LastStatus().find("current database was kept"), std::string::npos);
    EXPECT_EQ(ReadFile(shop.root / "Data/Brown/d.crv"), "from windows");
    EXPECT_EQ(ReadFile(shop.root / "corvane4.mdb"), kSqlite + " with Smith");
    EXPECT_NE(shop.settings.find("\"Unit\"=\"in\""), std::string::npos);
}

// The settings and the database are known by their exact names, in the
// letter case and with the '/' the backup writes: another case or a '\' is
// some other file, and an archive without the two is refused before
// anything changes.
TEST(BackupRestore, SettingsAndDatabaseAreKnownByTheirLetterCase)
{
    const std::string missingSettings = "Could not find Corvane registry settings in backup file. "
                                        "Please make sure that the backup is not corrupted.";
    const std::string missingDatabase = "Could not find Corvane database in backup file. Please "
                                        "make sure that the backup is not corrupted.";
    const std::string db = "z.writestr('RegAndDBBackup/corvane4.mdb', b'SQLite format 3\\x00 v12')";
    struct Case
    {
        const char* label;
        std::string settingsEntry;
        std::string body;
        std::string status;
    };
    for (const Case& c :
         {Case{"settings in lower case", "regandDBbackup/crregistrybackup.reg", db,
               missingSettings},
          Case{"no database", "RegAndDBBackup/CRRegistryBackup.reg",
               "z.writestr('Smith/a.crv', 'data')", missingDatabase},
          Case{"database in upper case", "RegAndDBBackup/CRRegistryBackup.reg",
               "z.writestr('RegAndDBBackup/CORVANE4.MDB', b'SQLite format 3\\x00 v12')",
               missingDatabase},
          Case{"settings under a backslash", "RegAndDBBackup\\CRRegistryBackup.reg", db,
               missingSettings},
          Case{"database under a backslash", "RegAndDBBackup/CRRegistryBackup.reg",
               "z.writestr(r'RegAndDBBackup\\corvane4.mdb', b'SQLite format 3\\x00 v12')",
               missingDatabase}})
    {
        SCOPED_TRACE(c.label);
        Installation shop;
        const auto before = shop.Snapshot();
        const fs::path archive = shop.root / "names.crbak";
        MakeArchive(archive, c.body, c.settingsEntry);
        BackupRestore restore(shop.Job(archive));
        EXPECT_EQ(restore.Restore(), BackupRestore::Failed);
        EXPECT_EQ(restore.LastStatus(), c.status);
        EXPECT_EQ(shop.Snapshot(), before);
    }
}

TEST(BackupRestore, SafeEntryNames)
{
    struct Case
    {
        const char* name;
        bool safe;
    };
    for (const Case& c :
         {Case{"Smith/a.crv", true}, Case{"Smith\\a.crv", true}, Case{"a..b/c", true},
          Case{"../x", false}, Case{"a/../../x", false}, Case{"..\\x.txt", false},
          Case{"/abs", false}, Case{"\\abs", false}, Case{"C:\\x", false}, Case{"c:/x", false},
          Case{"C:x", false}, Case{"..", false}, Case{"", false},
          Case{"Screenshot 10:15.png", true}, Case{"Smith/C:x", true}, Case{"1:x", true},
          Case{"M\xc3\xbcller Gas/Pr\xc3\xbc"
               "fung \xc3\x9f.crv",
               true}})
        EXPECT_EQ(BackupRestore::IsSafeEntryName(c.name), c.safe) << c.name;
}

// Paths of the backed-up installation, where its files are after a restore
// into /home/b/Data/.
TEST(BackupRestore, RestoredPathsFollowTheFilesIntoTheNewDataFolder)
{
    const std::vector<std::string> restored = {"ACME/1.crv", "Smith/Q-7.crv", "top.crv"};
    struct Case
    {
        const char* stored;
        const char* backedUpFolder;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/a/.local/share/corvane/Data/ACME/1.crv", "/home/a/.local/share/corvane/Data/",
         "/home/b/Data/ACME/1.crv"},
        {"/home/a/Data/top.crv", "/home/a/Data", "/home/b/Data/top.crv"},
        // Windows: backslashes and any letter case.
        {"C:\\Program Files\\ZEM\\Corvane\\Data\\smith\\q-7.CRV",
         "C:\\Program Files\\ZEM\\Corvane\\Data\\", "/home/b/Data/Smith/Q-7.crv"},
        // The folder setting moved after the file was saved: its name decides.
        {"/old/place/ACME/1.crv", "/home/a/Data/", "/home/b/Data/ACME/1.crv"},
        // Not restored, or only a name's tail alike: left as it is.
        {"/home/a/Data/ACME/2.crv", "/home/a/Data/", ""},
        {"/home/a/Data/XACME/1.crv", "/elsewhere/", ""},
        {"-None-", "/home/a/Data/", ""},
        {"", "/home/a/Data/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            BackupRestore::RestoredPath(c.stored, c.backedUpFolder, "/home/b/Data/", restored),
            c.expected)
            << c.stored;
    EXPECT_TRUE(BackupRestore::IsBackupArchive("Corvane Backup 2026-01-02.CRBAK"));
    EXPECT_FALSE(BackupRestore::IsBackupArchive("a.crbak.crv"));
}

namespace
{

struct FileState
{
    std::string bytes;
    mode_t mode = 0;
    time_t modified = 0;
    bool operator==(const FileState&) const = default;
};

std::map<std::string, FileState> DataFiles(const fs::path& folder)
{
    std::map<std::string, FileState> files;
    for (auto& entry : fs::recursive_directory_iterator(folder))
    {
        struct stat st
        {
        };
        if (!entry.is_regular_file() || ::stat(entry.path().c_str(), &st) != 0)
            continue;
        files[fs::relative(entry.path(), folder).string()] = {ReadFile(entry.path()),
                                                              st.st_mode & 07777, st.st_mtime};
    }
    return files;
}

} // namespace

// Every name the backup writes comes back: a ':' inside a name, a long path,
// names beyond ASCII, a read-only file and an empty one, each with its bytes,
// its mode and its time, in a fresh installation.
TEST(BackupRestore, AwkwardNamesComeBackWholeInAFreshInstallation)
{
    Installation shop;
    const fs::path data = shop.root / "Data";
    WriteAwkwardDataFolder(data);
    // Longer than the 260 bytes the restore once cut names at.
    std::size_t longest = 0;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        longest = std::max(longest, fs::relative(entry.path(), data).string().size());
    ASSERT_EQ(longest, 280u);
    const auto before = DataFiles(data);

    const fs::path archive = shop.root / "awkward.crbak";
    BackupRestore backup(shop.Job(archive));
    ASSERT_EQ(backup.Backup(), BackupRestore::Finished) << backup.LastStatus();

    Installation fresh;
    fs::remove_all(fresh.root / "Data");
    BackupRestore restore(fresh.Job(archive));
    ASSERT_EQ(restore.Restore(), BackupRestore::Finished) << restore.LastStatus();
    EXPECT_TRUE(restore.RestoredDataFiles());
    EXPECT_EQ(DataFiles(fresh.root / "Data"), before);
}

// A name the restore would refuse, or would give back as another file, is
// told before anything is written, naming the file.
TEST(BackupRestore, ANameTheRestoreWouldNotGiveBackIsToldBeforeTheBackup)
{
    for (const char* name : {"C:notes.txt", "Smith/a\\b.crv"})
    {
        SCOPED_TRACE(name);
        Installation shop;
        WriteFile(shop.root / "Data" / name, "x");
        const fs::path archive = shop.root / "refused.crbak";
        BackupRestore backup(shop.Job(archive));
        EXPECT_EQ(backup.Backup(), BackupRestore::Failed);
        EXPECT_EQ(backup.LastStatus().rfind(
                      std::string("The data file '") + name + "' cannot be backed up: ", 0),
                  0u)
            << backup.LastStatus();
        EXPECT_NE(backup.LastStatus().find("Nothing was backed up."), std::string::npos);
        EXPECT_FALSE(fs::exists(archive));
        EXPECT_EQ(shop.closes, 0);
    }
}
