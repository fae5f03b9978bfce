// Two stations on one database add the same new name at once. Station A is
// held between its look-up (which found nothing) and its insert while
// station B tries the same name: B must not get past the look-up with a row
// of its own, and once A is done B finds A's row. B waits for a lock only a
// moment here, so that its try ends (with the lock's error) while A is still
// held; without the lock B would add the name and A a second time.

#include "database/testing/DatabaseTestSupport.h"

#include "database/core/CustomersRecordset.h"
#include "database/core/Inspectors.h"
#include "database/core/NamedRowLock.h"
#include "odbc/DBException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using FindOrAdd = std::function<int(CDatabaseConnection&, const CString&, bool&)>;

struct NamedTable
{
    const char* table;
    FindOrAdd findOrAdd;
};

const NamedTable kTables[] = {
    {"Customers",
     [](CDatabaseConnection& db, const CString& name, bool& added)
     {
         CCustomersRecordset customers(&db);
         return customers.FindOrAddCustomer(name, added);
     }},
    {"Inspectors",
     [](CDatabaseConnection& db, const CString& name, bool& added)
     {
         CInspectors inspectors(&db);
         const int id = inspectors.FindOrAddInspector(name, "P-1", added);
         EXPECT_EQ(inspectors.m_ID, id);
         EXPECT_EQ(inspectors.m_strName, name);
         return id;
     }},
};

// What B's try while A is held gave: the key of a row, or the error.
struct Attempt
{
    bool tried = false;
    int id = 0;
    bool added = false;
    CString error;
};

Attempt Try(const FindOrAdd& findOrAdd, CDatabaseConnection& db, const CString& name)
{
    Attempt attempt;
    attempt.tried = true;
    try
    {
        attempt.id = findOrAdd(db, name, attempt.added);
    }
    catch (const CDBException& error)
    {
        attempt.error = error.m_strError;
    }
    return attempt;
}

class DB_SUITE(NamedRowRace) : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_test.Open(m_a));
        // B gives up on a lock after a moment instead of waiting for A,
        // which this thread holds.
        m_b.m_nBusyTimeoutMs = 300;
        ASSERT_TRUE(m_test.Open(m_b));
        if (m_b.IsPostgreSQL())
            m_b.ExecuteSQL("SET lock_timeout = '300ms'");
    }
    void TearDown() override { CNamedRowLock::s_beforeAdd = nullptr; }

    long Count(const char* table, const char* name)
    {
        const std::string sql =
            std::string("SELECT COUNT(*) AS N FROM ") + table + " WHERE Name = '" + name + "'";
        return CountRowsOf(m_a, sql.c_str());
    }

    ScriptedMessageBoxes m_boxes;
    TestDatabase m_test;
    CDatabaseConnection m_a;
    CDatabaseConnection m_b;
};

TEST_F(DB_SUITE(NamedRowRace), ANameTheOtherStationIsAddingIsStoredOnce)
{
    for (const NamedTable& each : kTables)
    {
        SCOPED_TRACE(each.table);
        const CString name = "Race 1";
        Attempt during;
        bool held = false;
        CNamedRowLock::s_beforeAdd = [&]
        {
            // Only A is held: B's own add, should it get that far, goes on.
            if (held)
                return;
            held = true;
            during = Try(each.findOrAdd, m_b, name);
        };
        bool added = false;
        const int id = each.findOrAdd(m_a, name, added);
        CNamedRowLock::s_beforeAdd = nullptr;
        ASSERT_TRUE(during.tried);
        EXPECT_TRUE(added);
        EXPECT_GT(id, 0);
        EXPECT_FALSE(during.added) << "B added the name while A was adding it";
        EXPECT_FALSE(during.error.IsEmpty()) << "B got past the lock with id " << during.id;
        EXPECT_EQ(Count(each.table, "Race 1"), 1);

        // Tried again once A is done, B takes A's row.
        const Attempt after = Try(each.findOrAdd, m_b, name);
        EXPECT_TRUE(after.error.IsEmpty()) << after.error.GetString();
        EXPECT_FALSE(after.added);
        EXPECT_EQ(after.id, id);
        EXPECT_EQ(Count(each.table, "Race 1"), 1);
    }
}

// A save takes the inspection's header inside its own transaction: the new
// row is not committed before the save is, and the lock lasts until then,
// or B would find nothing and add the name again.
TEST_F(DB_SUITE(NamedRowRace), InsideATransactionTheLockLastsUntilItEnds)
{
    for (const NamedTable& each : kTables)
    {
        SCOPED_TRACE(each.table);
        const CString name = "Race in a save";
        ASSERT_TRUE(m_a.BeginTrans());
        bool added = false;
        const int id = each.findOrAdd(m_a, name, added);
        EXPECT_TRUE(added);
        EXPECT_TRUE(m_a.InTransaction()) << "the step ended the save's transaction";
        const Attempt during = Try(each.findOrAdd, m_b, name);
        EXPECT_FALSE(during.added) << "B added the name while A's save was open";
        EXPECT_FALSE(during.error.IsEmpty());
        ASSERT_TRUE(m_a.CommitTrans());

        const Attempt after = Try(each.findOrAdd, m_b, name);
        EXPECT_TRUE(after.error.IsEmpty()) << after.error.GetString();
        EXPECT_EQ(after.id, id);
        EXPECT_EQ(Count(each.table, "Race in a save"), 1);

        // A save that is rolled back takes its new name with it.
        ASSERT_TRUE(m_a.BeginTrans());
        each.findOrAdd(m_a, "Rolled back", added);
        EXPECT_TRUE(added);
        ASSERT_TRUE(m_a.Rollback());
        EXPECT_EQ(Count(each.table, "Rolled back"), 0);
    }
}

// A database earlier versions made may hold one name twice: it is used as it
// is, one of the two rows is taken and nothing is added.
TEST_F(DB_SUITE(NamedRowRace), ANameStoredTwiceAlreadyIsFoundAndNotAddedAgain)
{
    m_test.Execute("INSERT INTO Customers (Name, IsDeleted) VALUES ('Twice', 0)");
    m_test.Execute("INSERT INTO Customers (Name, IsDeleted) VALUES ('Twice', 0)");
    m_test.Execute("INSERT INTO Inspectors (Name, IsDeleted) VALUES ('Twice', 0)");
    m_test.Execute("INSERT INTO Inspectors (Name, IsDeleted) VALUES ('Twice', 0)");
    for (const NamedTable& each : kTables)
    {
        SCOPED_TRACE(each.table);
        bool added = true;
        EXPECT_GT(each.findOrAdd(m_a, "Twice", added), 0);
        EXPECT_FALSE(added);
        EXPECT_EQ(Count(each.table, "Twice"), 2);
    }
}

} // namespace
