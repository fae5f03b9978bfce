// A database that drops out never costs an inspection: a save that fails
// leaves no row, a save after the trouble is over works again, a crash in the
// middle of a save can leave at most a file without its row, and a server
// that goes away, comes back or stops answering is opened again or given up
// on within the time-out, while the inspection can always go to its file.

#include "database/testing/DatabaseDocumentFixture.h"
#include "odbc/testing/TcpProxy.h"

#include "document/CorvaneDoc.h"
#include "database/DocumentDatabase.h"
#include "odbc/ConnectionWatch.h"
#include "odbc/DBException.h"
#include "odbc/Recordset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The paths the live inspection rows name.
class FilePaths : public CRecordset
{
public:
    explicit FilePaths(CDatabase* database) : CRecordset(database) { m_nDefaultType = forwardOnly; }
    CString GetDefaultSQL() override
    {
        return "SELECT FilePathName FROM InspectionRecords WHERE IsDeleted = 0";
    }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Text(pFX, "FilePathName", m_path, 10240);
    }
    CString m_path;
};

class DB_SUITE(DatabaseRecovery) : public DatabaseDocumentFixture
{
protected:
    void Fill(CCorvaneDoc& doc, const char* serial)
    {
        doc.m_strCustomerName = "ACME";
        doc.m_strInspectorName = "Jane";
        doc.m_strSerialNumber = serial;
        doc.m_strManufacturer = "Luxfer";
        doc.m_InspectionDate = COleDateTime(2024, 3, 4, 5, 6, 7);
        for (int i = 0; i < 3000; ++i)
            doc.m_InspectionTrace.AddSample(static_cast<WORD>((i * 37) % 1024), i % 1440);
        doc.m_PSIFormData.m_strTestedBy = "Jane";
        doc.SetModifiedFlag(TRUE);
    }

    std::string PathOf(const char* name) const { return (m_test.m_folder / name).string(); }

    long InspectionRows()
    {
        return m_test.CountRows("SELECT COUNT(*) AS N FROM InspectionRecords");
    }

    // Every row names a file that is there (or its data file in the
    // database).
    void ExpectEveryRowHasItsFile(const char* when)
    {
        CDatabase raw;
        m_test.OpenRaw(raw);
        FilePaths rows(&raw);
        rows.Open();
        for (; !rows.IsEOF(); rows.MoveNext())
        {
            if (rows.m_path == "-None-")
                continue;
            EXPECT_TRUE(std::filesystem::exists(rows.m_path.ToUtf8()))
                << when << ": a row names " << rows.m_path.GetString();
        }
    }
};

TEST_F(DB_SUITE(DatabaseRecovery), ACrashBetweenTheFileAndTheRowsLeavesNoRowWithoutItsFile)
{
    // What a kill or a power loss at that moment would leave is what the
    // disk and the committed database hold there.
    long committedRows = -1;
    bool fileInPlace = false;
    CCorvaneDoc::s_afterFileInPlace = [&](LPCTSTR path)
    {
        committedRows = InspectionRows();
        fileInPlace = std::filesystem::exists(CString(path).ToUtf8());
    };
    CCorvaneDoc doc;
    Fill(doc, "SN-CRASH");
    const std::string path = PathOf("crash.crv");
    const BOOL saved = doc.OnSaveDocument(path.c_str());
    CCorvaneDoc::s_afterFileInPlace = nullptr;
    ASSERT_TRUE(saved) << m_boxes.Last().GetString();
    EXPECT_TRUE(fileInPlace);
    EXPECT_EQ(committedRows, 0) << "the row was committed before its file was in place";
    EXPECT_EQ(InspectionRows(), 1);
    EXPECT_FALSE(doc.IsModified());
    ExpectEveryRowHasItsFile("after the save");
}

#ifndef CORVANE_POSTGRES_TESTS

// The process may write files up to `bytes` long; a longer write fails as on
// a full disk (EFBIG, with the signal that would end the process ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(DatabaseRecovery, AfterAFullDiskIsFreedSavesCommitAgainAndNoFailedSaveLeavesARow)
{
    const std::filesystem::path database = m_test.m_folder / CDatabaseConnection::kDatabaseFileName;
    // Long comments need pages the database file does not have yet.
    const CString longComments(std::string(9000, 'c').c_str());
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        CCorvaneDoc doc;
        Fill(doc, "SN-FULL");
        doc.m_strComments = longComments;
        const std::string path = PathOf(("full" + std::to_string(attempt) + ".crv").c_str());
        m_boxes.Clear();
        {
            FileSizeLimit full(std::filesystem::file_size(database));
            doc.OnSaveDocument(path.c_str());
        }
        EXPECT_GE(m_boxes.Count(), 1u) << "the full disk was not reported";
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.m_nInspectionRecordID, 0);
        EXPECT_EQ(InspectionRows(), 0) << "attempt " << attempt << " left a row";
    }

    // The space is back: the same inspection saves whole, once.
    CCorvaneDoc doc;
    Fill(doc, "SN-FULL");
    doc.m_strComments = longComments;
    const std::string path = PathOf("freed.crv");
    m_boxes.Clear();
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str())) << m_boxes.Last().GetString();
    EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().GetString();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_NE(doc.m_nInspectionRecordID, 0);
    EXPECT_EQ(InspectionRows(), 1);
    ExpectEveryRowHasItsFile("after the space was freed");

    // And the connection is sound for what follows: a second save edits
    // the same row.
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str())) << m_boxes.Last().GetString();
    EXPECT_EQ(InspectionRows(), 1);
}

TEST_F(DatabaseRecovery, ALockedDatabaseIsWaitedForOnceAndSaidInTheProgramsWords)
{
    m_db.m_nBusyTimeoutMs = 300;
    m_db.Close();
    ASSERT_TRUE(m_test.Open(m_db));
    CDatabase other;
    m_test.OpenRaw(other);
    other.ExecuteSQL("BEGIN EXCLUSIVE");

    CCorvaneDoc doc;
    Fill(doc, "SN-LOCK");
    const std::string path = PathOf("locked.crv");
    m_boxes.Clear();
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    ASSERT_EQ(m_boxes.Count(), 1u);
    const CString text = m_boxes.Last();
    // The program's sentence first, the driver's text only below it.
    EXPECT_EQ(text.Find(CCorvaneDoc::kDatabaseSaveFailedMessage), 0) << text.GetString();
    EXPECT_GE(text.Find("locked"), 0) << text.GetString();
    EXPECT_LT(text.Find("reported error -1"), 0) << text.GetString();
    other.ExecuteSQL("ROLLBACK");
    EXPECT_FALSE(std::filesystem::exists(path));

    // The lock is gone: the save goes through on the same connection.
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str())) << m_boxes.Last().GetString();
    EXPECT_EQ(InspectionRows(), 1);
}

// Another process holding the database file's write lock the way SQLite
// takes it (a record lock over its lock bytes), until destroyed.
class OtherProcessLock
{
public:
    explicit OtherProcessLock(const std::filesystem::path& file)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0)
        {
            const int fd = ::open(file.c_str(), O_RDWR);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 0x40000000;
            lock.l_len = 512;
            const char answer = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            char byte = 0;
            (void)!::read(m_release[0], &byte, 1);
            ::_exit(0);
        }
        char answer = 'n';
        (void)!::read(ready[0], &answer, 1);
        m_bHeld = answer == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~OtherProcessLock() { Release(); }
    OtherProcessLock(const OtherProcessLock&) = delete;
    OtherProcessLock& operator=(const OtherProcessLock&) = delete;
    bool IsHeld() const { return m_bHeld; }
    void Release()
    {
        if (m_child <= 0)
            return;
        const char byte = 'r';
        (void)!::write(m_release[1], &byte, 1);
        ::waitpid(m_child, nullptr, 0);
        ::close(m_release[0]);
        ::close(m_release[1]);
        m_child = -1;
    }

private:
    pid_t m_child = -1;
    int m_release[2] = {-1, -1};
    bool m_bHeld = false;
};

TEST_F(DatabaseRecovery, AnotherProgramsLockIsWaitedForOnceAnActionAndNoLongerThanItIsHeld)
{
    m_db.m_nBusyTimeoutMs = 300;
    m_db.Close();
    ASSERT_TRUE(m_test.Open(m_db));
    const std::filesystem::path file = m_test.m_folder / CDatabaseConnection::kDatabaseFileName;
    EXPECT_FALSE(CConnectionWatch::IsLockedByAnotherProcess(file.string()));
    OtherProcessLock lock(file);
    ASSERT_TRUE(lock.IsHeld());
    EXPECT_TRUE(CConnectionWatch::IsLockedByAnotherProcess(file.string()));

    // The first step waits for the lock and fails with the database's own
    // words; the steps right after it fail at once, without waiting again.
    const auto tryStep = [this]() -> CString
    {
        try
        {
            m_db.BeginTrans();
            m_db.Rollback();
            return CString();
        }
        catch (const CDBException& error)
        {
            EXPECT_TRUE(error.m_bBusy);
            return error.m_strError;
        }
    };
    const CString first = tryStep();
    EXPECT_GE(first.Find("database is locked"), 0) << first.GetString();
    EXPECT_LT(first.Find("by another program"), 0) << first.GetString();
    const CString second = tryStep();
    EXPECT_EQ(second.Find("The database is locked by another program."), 0) << second.GetString();
    EXPECT_GE(second.Find("database is locked"), 0) << second.GetString();

    // Released, the lock is not waited for: the very next step goes through.
    lock.Release();
    EXPECT_FALSE(CConnectionWatch::IsLockedByAnotherProcess(file.string()));
    EXPECT_EQ(tryStep(), CString());
}

#else

// The document's database on a connection through the proxy, in place of
// the fixture's direct one.
class DB_SUITE(ServerOutage) : public DB_SUITE(DatabaseRecovery)
{
protected:
    void SetUp() override
    {
        DB_SUITE(DatabaseRecovery)::SetUp();
        m_proxy = std::make_unique<TcpProxy>(m_test.ServerHost(), m_test.ServerPort());
        m_viaProxy.m_nShopID = m_db.m_nShopID;
        m_viaProxy.m_nBlankCalibrationRecordID = m_db.m_nBlankCalibrationRecordID;
        m_viaProxy.m_nBlankHydroRecordID = m_db.m_nBlankHydroRecordID;
        m_viaProxy.SetStepTimeout(2);
        ASSERT_TRUE(
            m_viaProxy.OpenEx(CString(m_test.ServerConnect("127.0.0.1", m_proxy->Port()).c_str())));
        m_host.m_database = &m_proxied;
    }
    void TearDown() override
    {
        m_proxy->SetFrozen(false);
        m_host.m_database = &m_documentDatabase;
        m_viaProxy.Close();
        DB_SUITE(DatabaseRecovery)::TearDown();
    }

    std::unique_ptr<TcpProxy> m_proxy;
    CDatabaseConnection m_viaProxy;
    CDocumentDatabase m_proxied{m_viaProxy};
};

TEST_F(DB_SUITE(ServerOutage), AServerThatStopsAndComesBackIsConnectedAgainAndFilesAlwaysSave)
{
    CCorvaneDoc first;
    Fill(first, "SN-1");
    ASSERT_TRUE(first.OnSaveDocument(PathOf("first.crv").c_str())) << m_boxes.Last().GetString();
    EXPECT_EQ(InspectionRows(), 1);

    // The server goes down: the file can still be saved, without its rows.
    m_proxy->DropAll();
    m_proxy->SetRefusing(true);
    CCorvaneDoc second;
    Fill(second, "SN-2");
    const std::string path = PathOf("second.crv");
    m_boxes.Clear();
    m_boxes.Script({IDYES});
    EXPECT_TRUE(second.OnSaveDocument(path.c_str()));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last().Find(CCorvaneDoc::kSaveFileWithoutDatabaseQuestion), 0)
        << m_boxes.Last().GetString();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(second.IsModified()) << "its rows are still to be written";
    EXPECT_EQ(InspectionRows(), 1);

    // Answered No, nothing is written at all.
    CCorvaneDoc declined;
    Fill(declined, "SN-3");
    m_boxes.Script({IDNO});
    EXPECT_FALSE(declined.OnSaveDocument(PathOf("declined.crv").c_str()));
    EXPECT_FALSE(std::filesystem::exists(PathOf("declined.crv")));

    // The server is back: the next save connects again and writes the rows.
    m_proxy->SetRefusing(false);
    m_boxes.Clear();
    ASSERT_TRUE(second.OnSaveDocument(path.c_str())) << m_boxes.Last().GetString();
    EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().GetString();
    EXPECT_FALSE(second.IsModified());
    EXPECT_EQ(InspectionRows(), 2);

    // A restart between two steps is met the same way by Save To Database.
    m_proxy->DropAll();
    CCorvaneDoc stored;
    Fill(stored, "SN-4");
    ASSERT_TRUE(stored.SaveToDatabase(TRUE, 0, 0, 0, FALSE)) << m_boxes.Last().GetString();
    EXPECT_EQ(InspectionRows(), 3);
    ExpectEveryRowHasItsFile("after the outage");
}

TEST_F(DB_SUITE(ServerOutage), AServerThatRestartedWhileIdleIsConnectedAgainBeforeALookUp)
{
    CCorvaneDoc doc;
    ASSERT_TRUE(doc.LoadShopInfo());
    // The server restarts while the program stands idle.
    m_proxy->DropAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5200));
    m_boxes.Clear();
    EXPECT_TRUE(doc.LoadShopInfo());
    EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().GetString();
}

TEST_F(DB_SUITE(ServerOutage), AFrozenServerIsGivenUpOnAfterTheTimeOutAndConnectedAgainLater)
{
    CCorvaneDoc doc;
    Fill(doc, "SN-F");
    // Should the wait never end, the server thaws after a minute and the
    // test fails instead of hanging.
    std::atomic<bool> finished{false};
    std::thread safety(
        [&]
        {
            for (int i = 0; i < 600 && !finished; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            m_proxy->SetFrozen(false);
        });
    m_proxy->SetFrozen(true);
    const std::string path = PathOf("frozen.crv");
    m_boxes.Clear();
    m_boxes.Script({IDYES});
    const BOOL saved = doc.OnSaveDocument(path.c_str());
    const bool thawedBySafety = !finished && m_boxes.Count() == 0;
    finished = true;
    safety.join();
    ASSERT_FALSE(thawedBySafety);
    EXPECT_TRUE(saved);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_GE(m_boxes.Last().Find("did not answer within 2 seconds"), 0)
        << m_boxes.Last().GetString();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(doc.IsModified());

    // The steps of the same action do not wait for the server again.
    CCorvaneDoc next;
    Fill(next, "SN-G");
    m_boxes.Script({IDNO});
    EXPECT_FALSE(next.OnSaveDocument(PathOf("next.crv").c_str()));
    EXPECT_GE(m_boxes.Last().Find("did not answer within 2 seconds"), 0)
        << m_boxes.Last().GetString();

    // The server thaws; a later action (once the user has answered)
    // connects again.
    m_proxy->SetFrozen(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    m_boxes.Clear();
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str())) << m_boxes.Last().GetString();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(InspectionRows(), 1);
}

#endif
} // namespace
