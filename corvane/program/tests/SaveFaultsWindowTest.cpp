// The program when the database fails under a save: a message, and the
// program and its unsaved inspection go on.

#include "program/tests/ProgramFixture.h"

#include "base/File.h"
#include "base/String.h"
#include "odbc/Database.h"
#include "odbc/FieldExchange.h"
#include "odbc/Recordset.h"
#include "resources/CommandIds.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

// Another program's hold on the embedded database: a connection of its own
// that keeps an exclusive transaction open until it is released.
class DatabaseLock
{
public:
    // Locks the SQLite file `path`.
    explicit DatabaseLock(const CString& path);
    ~DatabaseLock();
    void Release();

    // The number of inspection rows in the file (with the lock released).
    static long InspectionRows(const CString& path);

private:
    std::unique_ptr<CDatabase> m_pDatabase;
};

namespace
{
CString ConnectString(const CString& path)
{
    return CString("DRIVER={SQLite3};Timeout=2000;Database=") +
           CString::FromUtf8(CFile::ToSystemPath(path));
}

class InspectionCount : public CRecordset
{
public:
    explicit InspectionCount(CDatabase* database) : CRecordset(database)
    {
        m_nDefaultType = forwardOnly;
    }
    CString GetDefaultSQL() override { return "SELECT COUNT(*) AS N FROM InspectionRecords"; }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Long(pFX, "N", m_count); }
    int m_count = 0;
};
} // namespace

DatabaseLock::DatabaseLock(const CString& path) : m_pDatabase(std::make_unique<CDatabase>())
{
    m_pDatabase->OpenEx(ConnectString(path));
    m_pDatabase->ExecuteSQL("BEGIN EXCLUSIVE");
}

DatabaseLock::~DatabaseLock()
{
    Release();
}

void DatabaseLock::Release()
{
    if (!m_pDatabase)
        return;
    m_pDatabase->ExecuteSQL("ROLLBACK");
    m_pDatabase.reset();
}

long DatabaseLock::InspectionRows(const CString& path)
{
    CDatabase database;
    database.OpenEx(ConnectString(path));
    InspectionCount count(&database);
    if (!count.Open() || count.IsEOF())
        return -1;
    return count.m_count;
}

using namespace CommandIds;

class SaveFaultsWindowTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
    }
    CString DatabasePath() { return App().GetApplicationPath() + "corvane4.mdb"; }
};

TEST_F(SaveFaultsWindowTest, CtrlSOnALockedDatabaseSaysSoAndKeepsTheInspection)
{
    FillHeader();
    PassAnyway();
    const CString expected = DataDirectory() + "ACME/ACME-12345-03-05-2008.crv";
    {
        // Another program holds the database past its busy time-out.
        DatabaseLock lock(DatabasePath());
        Boxes().Clear();
        EXPECT_TRUE(Frame().RunCommand(ID_FILE_SAVE));
        // One message, in the program's words, with the driver's text
        // below them: the customer the header names cannot be looked up, so
        // the header is not taken and nothing is saved.
        ASSERT_EQ(Boxes().Count(), 1u) << Boxes().Texts().front().GetString();
        EXPECT_NE(Boxes().Last().Find("could not be found in the database or added"), -1)
            << Boxes().Last().GetString();
        EXPECT_GE(Boxes().Last().Find("locked"), 0) << Boxes().Last().GetString();
        Screenshot("save-on-locked-database");
    }
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().GetTitle(), CCorvaneDoc::kUntitledTitle);
    EXPECT_EQ(Doc().m_nAutomationStatus, 0);
    EXPECT_EQ(Doc().m_nInspectionRecordID, 0);
    EXPECT_FALSE(std::filesystem::exists(CFile::ToSystemPath(expected)));
    EXPECT_EQ(DatabaseLock::InspectionRows(DatabasePath()), 0);

    // The program goes on, and the same inspection saves once the lock is
    // gone.
    ASSERT_NE(App().GetMainFrame(), nullptr);
    Boxes().Clear();
    EXPECT_TRUE(Frame().RunCommand(ID_FILE_SAVE));
    EXPECT_EQ(Boxes().Count(), 0u) << Boxes().Last().GetString();
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().GetPathName(), expected);
    EXPECT_TRUE(std::filesystem::exists(CFile::ToSystemPath(expected)));
    EXPECT_EQ(DatabaseLock::InspectionRows(DatabasePath()), 1);
}

TEST_F(SaveFaultsWindowTest, AnErrorNoCommandCaughtIsShownAndTheProgramGoesOn)
{
    Boxes().Clear();
    try
    {
        throw std::runtime_error("database is locked");
    }
    catch (...)
    {
        // What wx's application object does with an exception that left an
        // event handler.
        EXPECT_TRUE(CCorvaneApp::OnExceptionInMainLoop());
    }
    ASSERT_EQ(Boxes().Count(), 1u);
    EXPECT_EQ(Boxes().Last(),
              CString(CCorvaneApp::kUnexpectedErrorMessage) + "\n\ndatabase is locked");
    EXPECT_NE(App().GetMainFrame(), nullptr);
}
