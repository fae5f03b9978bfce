#include "base/ScriptedMessageBoxes.h"
#include "grid/GridCtrl.h"
#include "grid/GridODBCDataSource.h"
#include "grid/GridRecordset.h"
#include "odbc/DBException.h"

#ifdef CORVANE_POSTGRES_TESTS
#include "odbc/testing/TcpProxy.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

#ifdef CORVANE_POSTGRES_TESTS
#define ODBC_SUITE(name) PostgreSQL##name
#else
#define ODBC_SUITE(name) name
#endif

namespace
{
// A grid that grows as its source finds rows, as the program's lists do.
class PagingGrid : public CGridCtrl
{
public:
    int OnRowsPastEnd(long rowCount, long wanted, long found) override
    {
        if (found > 0)
            SetNumberRows(rowCount + found, 0);
        return 0;
    }
};

class ODBC_SUITE(GridODBC) : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* engine = std::getenv("CORVANE_TEST_ENGINE");
        m_postgres = engine && std::string(engine) == "postgres";
        if (m_postgres)
        {
            const char* server = std::getenv("CORVANE_TEST_POSTGRES");
            ASSERT_NE(server, nullptr)
                << "the PostgreSQL tests need the server scripts/test starts";
            m_connect = CString("DRIVER={PostgreSQL ANSI};") + server;
        }
        else
        {
            m_path = std::filesystem::temp_directory_path() /
                     ("corvane-grid-" + std::to_string(getpid()) + ".db");
            std::filesystem::remove(m_path);
            m_connect = CString("DRIVER={SQLite3};Database=") + m_path.c_str();
        }
        ASSERT_TRUE(m_db.OpenEx(m_connect));
        m_db.ExecuteSQL(Sql("DROP TABLE IF EXISTS GridRows"));
        if (m_postgres)
            m_db.ExecuteSQL(
                Sql("CREATE TABLE GridRows (ID SERIAL PRIMARY KEY, Name VARCHAR(50), "
                    "Amount NUMERIC(12,2), Big BIGINT, Small SMALLINT, Stamp TIMESTAMP)"));
        else
            m_db.ExecuteSQL(
                Sql("CREATE TABLE GridRows (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                    "Name VARCHAR(50), Amount NUMERIC(12,2), Big BIGINT, Small TINYINT, "
                    "Stamp TIMESTAMP)"));
    }
    void TearDown() override
    {
        if (m_db.IsOpen())
        {
            m_db.ExecuteSQL(Sql("DROP TABLE IF EXISTS GridRows"));
            m_db.Close();
        }
        if (!m_path.empty())
            std::filesystem::remove(m_path);
    }
    void Fill(int rows)
    {
        m_db.BeginTrans();
        for (int i = 0; i < rows; ++i)
        {
            CString name;
            name.Format("Row %04d", i);
            m_db.ExecuteSQL(
                Sql("INSERT INTO GridRows (Name, Amount, Big, Small) VALUES (?, ?, ?, ?)"),
                {CDBValue::Text(name), CDBValue::Double(i + 0.25), CDBValue::Long(i * 10),
                 CDBValue::Long(i % 100)});
        }
        m_db.CommitTrans();
    }

    // Each test program has a table of its own: the PostgreSQL tests share
    // one database and run side by side.
    CString Sql(const char* text) const
    {
        CString sql = text;
        sql.Replace("GridRows", m_table);
        return sql;
    }

    bool m_postgres = false;
    CString m_table = CString("GridRows") + std::to_string(getpid()).c_str();
    std::filesystem::path m_path;
    CString m_connect;
    CDatabase m_db;
    ScriptedMessageBoxes m_boxes;
};
} // namespace

TEST_F(ODBC_SUITE(GridODBC), AnEmptyQueryOpensWithNoRows)
{
    CGridODBCDataSource source;
    source.m_connectText = m_connect;
    ASSERT_EQ(source.Open("", Sql("SELECT * FROM GridRows")), 0);
    EXPECT_EQ(source.ColumnCount(), 6);
    EXPECT_EQ(source.RowCount(), 0);
    CString name;
    source.ColumnName(1, name);
    EXPECT_EQ(name.CompareNoCase("Name"), 0);
    EXPECT_TRUE(m_boxes.All().empty());
}

TEST_F(ODBC_SUITE(GridODBC), RowsArePagedInAsTheyComeIntoView)
{
    Fill(300);
    PagingGrid grid;
    CGridODBCDataSource source;
    source.m_connectText = m_connect;
    ASSERT_EQ(source.Open("", Sql("SELECT ID, Name, Amount FROM GridRows ORDER BY ID")), 0);
    int index = grid.AddDataSource(&source);
    grid.SetDefaultDataSource(index);
    ASSERT_EQ(grid.SizeToDataSource(index), 0);
    EXPECT_EQ(grid.GetNumberRows(), 1);
    grid.SetUniformRowHeight(1);
    grid.GotoRow(99);
    EXPECT_EQ(grid.GetNumberRows(), 100);
    CString text;
    grid.QuickGetText(1, 99, &text);
    EXPECT_EQ(text, "Row 0099");
    grid.QuickGetText(2, 5, &text);
    EXPECT_EQ(text, "5.25");
    grid.QuickGetText(1, -1, &text);
    EXPECT_EQ(text.CompareNoCase("Name"), 0);
    EXPECT_EQ(grid.GotoRow(5000), 0);
    EXPECT_EQ(grid.GetNumberRows(), 300);
    EXPECT_EQ(grid.GetCurrentRow(), 299);
    // Only a window of rows is held, whatever the result's length.
    EXPECT_LE(source.GetRecordset()->GetCachedRows(), 512u);
}

TEST_F(ODBC_SUITE(GridODBC), EditsKeepExactValues)
{
    Fill(3);
    PagingGrid grid;
    CGridODBCDataSource source;
    source.m_connectText = m_connect;
    ASSERT_EQ(source.Open("", Sql("SELECT ID, Name, Amount, Big, Small FROM GridRows ORDER BY ID")),
              0);
    int index = grid.AddDataSource(&source);
    grid.SetDefaultDataSource(index);
    grid.SizeToDataSource(index);
    grid.GotoRow(2);
    grid.QuickSetText(1, 1, "Renamed");
    grid.QuickSetText(2, 1, "1234.56");
    grid.QuickSetText(3, 1, "9007199254740993");
    grid.QuickSetText(4, 1, "42");
    CString text;
    grid.QuickGetText(1, 1, &text);
    EXPECT_EQ(text, "Renamed");
    grid.QuickGetText(3, 1, &text);
    EXPECT_EQ(text, "9007199254740993");
    grid.QuickGetText(4, 1, &text);
    EXPECT_EQ(text, "42");
    grid.QuickGetText(2, 1, &text);
    EXPECT_EQ(text, "1234.56");
    EXPECT_EQ(source.SortOnColumn(1, 2), 0);
    grid.QuickGetText(1, 0, &text);
    EXPECT_EQ(text, "Row 0002");
}

TEST_F(ODBC_SUITE(GridODBC), AppendAndDeleteRows)
{
    Fill(2);
    PagingGrid grid;
    CGridODBCDataSource source;
    source.m_connectText = m_connect;
    ASSERT_EQ(source.Open("", Sql("SELECT ID, Name FROM GridRows ORDER BY ID")), 0);
    int index = grid.AddDataSource(&source);
    grid.SetDefaultDataSource(index);
    grid.SizeToDataSource(index);
    grid.GotoRow(1);
    ASSERT_EQ(grid.GetNumberRows(), 2);
    EXPECT_EQ(grid.AppendRow(), 0);
    EXPECT_EQ(grid.GetNumberRows(), 3);
    EXPECT_EQ(grid.DeleteRow(0), 0);
    EXPECT_EQ(grid.GetNumberRows(), 2);
    CString text;
    grid.QuickGetText(1, 0, &text);
    EXPECT_EQ(text, "Row 0001");
}

TEST_F(ODBC_SUITE(GridODBC), ASortOrAnEditTheDatabaseRefusesIsToldAndLosesNoRows)
{
    Fill(3);
    CGridODBCDataSource source;
    source.m_connectText = m_connect;
    // A sort clause cannot follow a LIMIT: the database refuses the sorted
    // query, and the list keeps its rows in their old order.
    ASSERT_EQ(source.Open("", Sql("SELECT ID, Name FROM GridRows LIMIT 5")), 0);
    EXPECT_EQ(source.SortOnColumn(1, 2), 1);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last().Find("SQL_ERROR retcode in function:SQLExecDirect"), 0)
        << m_boxes.Last().GetString();
    EXPECT_EQ(source.GetSQL(), Sql("SELECT ID, Name FROM GridRows LIMIT 5"));
    CGridCell cell;
    ASSERT_EQ(source.ReadCell(1, 0, &cell), 0);
    EXPECT_STREQ(cell.GetText(), "Row 0000");
    // No key columns, nothing to sort on: nothing runs.
    EXPECT_EQ(source.SortRows(nullptr, 0, 0), 1);
    EXPECT_EQ(m_boxes.Count(), 1u);

    // A row another user deleted meanwhile takes no change, and says so;
    // the write ends as every write does.
    EXPECT_EQ(source.CountRecords(), 3);
    m_db.ExecuteSQL(Sql("DELETE FROM GridRows WHERE Name = 'Row 0001'"));
    CGridCell edit;
    edit.SetText("Renamed");
    EXPECT_EQ(source.WriteCell(1, 1, &edit), 0);
    ASSERT_EQ(m_boxes.Count(), 2u);
    EXPECT_EQ(m_boxes.Last().Find(CGridODBCDataSource::kChangeNotStoredMessage), 0);
    EXPECT_GT(m_boxes.Last().Find(CGridODBCDataSource::kRowGoneMessage), 0);
    long left = 0;
    m_db.QuerySingleLong(Sql("SELECT COUNT(*) FROM GridRows WHERE Name = 'Renamed'"), left);
    EXPECT_EQ(left, 0);
}

TEST(GridODBCText, SortClauseAndConnectText)
{
    int columns[] = {2, 0};
    EXPECT_EQ(CGridODBCDataSource::SortedSQL("SELECT * FROM T order by Name;  ", columns, 2, 2),
              "SELECT * FROM T ORDER BY 3, 1 DESC;");
    EXPECT_EQ(CGridODBCDataSource::MakeConnect("Shop", nullptr, nullptr), "ODBC;DSN=Shop");
    EXPECT_EQ(CGridODBCDataSource::MakeConnect("Shop", "u", "p"), "ODBC;DSN=Shop;UID=u;PWD=p");
}

TEST(GridODBCText, FailuresAreToldByTheirReturnCode)
{
    const auto describe = [](short code, const char* state, const char* message)
    {
        CDBException error;
        error.m_nRetCode = code;
        error.m_strSqlState = state;
        error.m_strError = message;
        return CGridRecordset::DescribeFailure(error, "SQLFetch");
    };
    EXPECT_EQ(describe(DBReturn::StillExecuting, "", ""), "SQLFetch  returned SQL_STILL_EXECUTING");
    EXPECT_EQ(describe(DBReturn::NeedData, "", ""), "SQLFetch returned SQL_NEED_DATA");
    EXPECT_EQ(describe(DBReturn::InvalidHandle, "", ""), "SQLFetch returned SQL_INVALID_HANDLE");
    EXPECT_EQ(describe(DBReturn::Error, "42S02", "no such table: X"),
              "SQL_ERROR retcode in function:SQLFetch  SqlState: 42S02\nError: no such table: X");
    // Without the driver's diagnostics the error is an unknown one; a code
    // of any other kind says nothing.
    EXPECT_EQ(describe(DBReturn::Error, "", "our own words"),
              "An unknown error occurred in SQLFetch");
    EXPECT_EQ(describe(DBReturn::SuccessWithInfo, "01004", "truncated"),
              "SQL_ERROR retcode in function:SQLFetch  SqlState: 01004\nError: truncated");
    // Of the driver's records the first is told, as far as 254 characters
    // hold it.
    CDBException two;
    two.m_nRetCode = DBReturn::Error;
    two.m_strSqlState = "42000";
    two.m_strFirstError = CString('a', 300);
    two.m_strError = two.m_strFirstError + "\nthe second record";
    EXPECT_EQ(CGridRecordset::DescribeFailure(two, "SQLFetch"),
              "SQL_ERROR retcode in function:SQLFetch  SqlState: 42000\nError: " +
                  CString('a', 254));
    EXPECT_EQ(describe(DBReturn::NoData, "", "none"), "");
    EXPECT_EQ(describe(kGridRecordsetNoData, "", "none"), "");
    CDBException lost;
    lost.m_bConnectionLost = true;
    lost.m_strError = "The connection to the database was lost.";
    EXPECT_EQ(CGridRecordset::DescribeFailure(lost, "SQLFetch"), lost.m_strError);
}

TEST_F(ODBC_SUITE(GridODBC), BoundParametersStayDataAndSurviveAMoveBack)
{
    Fill(40);
    m_db.ExecuteSQL(Sql("INSERT INTO GridRows (Name) VALUES (?)"), {CDBValue::Text("O'Brien")});
    CGridRecordset recordset(&m_db);
    recordset.SetWindow(2);
    CString error;
    // A quote in a bound pattern is data; the wildcard still matches.
    ASSERT_TRUE(recordset.Open(Sql("SELECT ID, Name FROM GridRows WHERE Name LIKE ? ORDER BY ID"),
                               {CDBValue::Text("O'%")}, error))
        << error.GetString();
    EXPECT_EQ(recordset.GetText(1), "O'Brien");
    EXPECT_FALSE(recordset.MoveTo(1, error));

    ASSERT_TRUE(recordset.Open(Sql("SELECT ID, Name FROM GridRows WHERE Name LIKE ? ORDER BY ID"),
                               {CDBValue::Text("Row 001%")}, error));
    ASSERT_TRUE(recordset.MoveTo(9, error));
    EXPECT_EQ(recordset.GetText(1), "Row 0019");
    // Behind the window the query runs again, with the same parameters.
    ASSERT_TRUE(recordset.MoveTo(0, error));
    EXPECT_EQ(recordset.GetText(1), "Row 0010");
}

TEST_F(ODBC_SUITE(GridODBC), AListReadsOnAfterItsConnectionWasOpenedAgain)
{
    // A save that met a server which had dropped out opens the program's
    // connection again while the list still stands on its old cursor.
    Fill(40);
    CGridRecordset recordset(&m_db);
    recordset.SetWindow(2);
    CString error;
    ASSERT_TRUE(recordset.Open(Sql("SELECT ID, Name FROM GridRows ORDER BY ID"), error))
        << error.GetString();
    ASSERT_TRUE(recordset.MoveTo(3, error));
    m_db.Reconnect();
    // Rows still to read come from the query run again on the new
    // connection; so do rows behind the window.
    ASSERT_TRUE(recordset.MoveTo(30, error)) << error.GetString();
    EXPECT_EQ(recordset.GetText(1), "Row 0030");
    ASSERT_TRUE(recordset.MoveTo(31, error)) << error.GetString();
    EXPECT_EQ(recordset.GetText(1), "Row 0031");
    ASSERT_TRUE(recordset.MoveTo(1, error)) << error.GetString();
    EXPECT_EQ(recordset.GetText(1), "Row 0001");
    EXPECT_FALSE(recordset.MoveTo(40, error));
    EXPECT_TRUE(error.IsEmpty()) << error.GetString();
}

TEST_F(ODBC_SUITE(GridODBC), AQueryTheDatabaseRefusesIsToldByItsFailure)
{
    CGridODBCDataSource source;
    EXPECT_EQ(source.OpenOn(&m_db, Sql("SELECT Missing FROM NoSuchTable")), 1);
    ASSERT_EQ(m_boxes.Count(), 1u);
    CString text = m_boxes.Last();
    EXPECT_EQ(text.Find("SQL_ERROR retcode in function:SQLExecDirect  SqlState: "), 0)
        << text.GetString();
    text.MakeLower();
    EXPECT_GE(text.Find("nosuchtable"), 0) << text.GetString();
    EXPECT_EQ(source.GetRecordset(), nullptr);
}

// The source's own bookkeeping and answers: the row count moves to the
// first record and has seen one row; a count of the records stops at the
// end; a move to row 0 that fails says "Error" with its code, any other
// move answers its code without a word; the transactions answer what the
// database did.
TEST_F(ODBC_SUITE(GridODBC), MovesCountsAndTransactionsAnswerAsTheFrameworkDoes)
{
    Fill(12);
    CGridODBCDataSource source;
    source.m_connectText = m_connect;
    ASSERT_EQ(source.Open("", Sql("SELECT ID, Name FROM GridRows ORDER BY ID")), 0);
    EXPECT_EQ(source.MoveToRow(7), 0);
    EXPECT_EQ(source.RowCount(), 1);
    EXPECT_EQ(source.GetRowsSeen(), 1);
    EXPECT_EQ(source.GetCurrentRow(), 0);
    EXPECT_EQ(source.CountRecords(), 12);
    EXPECT_EQ(source.GetCurrentRow(), 12);
    CGridCell cell;
    ASSERT_EQ(source.ReadCell(1, 3, &cell), 0);
    EXPECT_STREQ(cell.GetText(), "Row 0003");
    EXPECT_EQ(source.MoveToRow(40), kGridRecordsetNoData);
    EXPECT_TRUE(m_boxes.All().empty());

    // Known 10 rows, 5 wanted: the 2 still there are found.
    ASSERT_EQ(source.MoveToRow(9), 0);
    long found = 0;
    EXPECT_EQ(source.RowsPastEnd(10, 5, &found), 0);
    EXPECT_EQ(found, 2);
    // Past the end there is nothing more.
    found = 0;
    EXPECT_EQ(source.RowsPastEnd(12, 5, &found), 1);
    EXPECT_EQ(found, 0);
    ASSERT_EQ(source.MoveToRow(2), 0);
    EXPECT_EQ(source.RowsPastEnd(2, 1, &found), 0);
    EXPECT_EQ(found, 1);

    EXPECT_EQ(source.BeginTransaction(), 0);
    EXPECT_EQ(source.RollbackTransaction(), 1);
    EXPECT_EQ(source.BeginTransaction(), 0);
    EXPECT_EQ(source.CommitTransaction(), 1);

    CGridODBCDataSource empty;
    empty.m_connectText = m_connect;
    ASSERT_EQ(empty.Open("", Sql("SELECT ID, Name FROM GridRows WHERE ID < 0")), 0);
    EXPECT_EQ(empty.RemoveRow(0), 1);
    EXPECT_EQ(empty.MoveToRow(0), kGridRecordsetNoData);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last(), "Error 1016");
    EXPECT_EQ(CGridODBCDataSource().RollbackTransaction(), -1);
}

// A new row takes each cell's text as a change of one field would, and
// the key the changes are written by is the table's own.
TEST_F(ODBC_SUITE(GridODBC), ANewRowTakesItsCellsFieldByField)
{
    // A table of its own, whose key counts nothing itself.
    const auto plain = [&](const char* text)
    {
        CString sql = Sql(text);
        sql.Replace("GridPlain", m_table + "Plain");
        return sql;
    };
    m_db.ExecuteSQL(plain("DROP TABLE IF EXISTS GridPlain"));
    m_db.ExecuteSQL(plain("CREATE TABLE GridPlain (ID INTEGER, Name VARCHAR(400), Amount "
                          "NUMERIC(12,2))"));
    CGridODBCDataSource source;
    source.m_connectText = m_connect;
    ASSERT_EQ(source.Open("", plain("SELECT ID, Name, Amount FROM GridPlain")), 0);
    ASSERT_NE(source.GetRecordset(), nullptr);
    // The driver says whether a column counts itself: a plain one does not.
    EXPECT_EQ(source.GetRecordset()->GetColumnValue(0).autoIncrement, 0);
    CGridCell cells[3];
    cells[0].SetText("99");
    cells[1].SetText(CString('x', 300));
    cells[2].SetText("");
    EXPECT_EQ(source.AddRowFrom(cells, 3), 0);
    long rows = 0;
    m_db.QuerySingleLong(plain("SELECT COUNT(*) FROM GridPlain WHERE ID IS NULL AND Amount = 0"),
                         rows);
    EXPECT_EQ(rows, 1);
    CGridCell read;
    ASSERT_EQ(source.ReadCell(1, 0, &read), 0);
    EXPECT_EQ(CString(read.GetText()).GetLength(), 300);
    // A cell past the query's columns is the first failure.
    CGridCell more[4];
    EXPECT_EQ(source.AddRowFrom(more, 4), 1);
    source.Close();
    m_db.ExecuteSQL(plain("DROP TABLE IF EXISTS GridPlain"));
}

#ifndef CORVANE_POSTGRES_TESTS
// A text column reads as far as a text field holds, 255 characters (the
// embedded engine keeps a longer text in a short column).
TEST_F(GridODBC, ATextColumnReadsAsFarAsATextFieldHolds)
{
    m_db.ExecuteSQL(Sql("INSERT INTO GridRows (Name) VALUES (?)"),
                    {CDBValue::Text(CString('y', 300))});
    CGridODBCDataSource source;
    ASSERT_EQ(source.OpenOn(&m_db, Sql("SELECT ID, Name FROM GridRows")), 0);
    ASSERT_EQ(source.GetRecordset()->GetColumnValue(1).sqlType, SqlType::VarChar);
    CGridCell read;
    ASSERT_EQ(source.ReadCell(1, 0, &read), 0);
    EXPECT_EQ(CString(read.GetText()), CString('y', 255));
}

// A query whose first row the database fails to give is told, and opens as
// an empty list.
TEST_F(GridODBC, AFirstRowTheDatabaseFailsToGiveIsToldAndTheListOpensEmpty)
{
    CDatabase stepping;
    ASSERT_TRUE(stepping.OpenEx(m_connect + ";StepAPI=1"));
    CGridODBCDataSource source;
    EXPECT_EQ(source.OpenOn(&stepping, "SELECT abs(-9223372036854775807 - 1) AS Overflow"), 0);
    ASSERT_EQ(m_boxes.Count(), 1u);
    CString text = m_boxes.Last();
    text.MakeLower();
    EXPECT_GE(text.Find("overflow"), 0) << text.GetString();
    EXPECT_EQ(source.ColumnCount(), 1);
    EXPECT_EQ(source.RowCount(), 0);
}
#endif

// A subclass may lend the source a recordset of its own: closing leaves it
// to its owner.
TEST_F(ODBC_SUITE(GridODBC), ABorrowedRecordsetStaysWithItsOwner)
{
    struct Lending : CGridODBCDataSource
    {
        void Lend(CGridRecordset* recordset)
        {
            m_recordset.reset(recordset);
            m_borrowed = 1;
        }
    };
    Fill(2);
    CGridRecordset owned(&m_db);
    CString error;
    ASSERT_TRUE(owned.Open(Sql("SELECT ID, Name FROM GridRows ORDER BY ID"), error));
    {
        Lending source;
        source.Lend(&owned);
        EXPECT_EQ(source.ColumnCount(), 2);
        EXPECT_EQ(source.Close(), 0);
        EXPECT_EQ(source.GetRecordset(), nullptr);
    }
    EXPECT_EQ(owned.GetText(1), "Row 0000");
}

#ifndef CORVANE_POSTGRES_TESTS
TEST_F(GridODBC, AFirstRowTheDatabaseFailsToGiveIsAFailureNotAnEmptyList)
{
    // Read as the program's connection reads, a row at a time: the error
    // comes with the first row, after the query ran.
    CDatabase stepping;
    ASSERT_TRUE(stepping.OpenEx(m_connect + ";StepAPI=1"));
    CGridRecordset recordset(&stepping);
    CString error;
    EXPECT_FALSE(recordset.Open("SELECT abs(-9223372036854775807 - 1) AS Overflow", error));
    error.MakeLower();
    EXPECT_GE(error.Find("overflow"), 0) << error.GetString();
}
#endif

#ifdef CORVANE_POSTGRES_TESTS
// A cell written to a column of a kind the list does not know (a UUID)
// sets nothing there: the field keeps what it held, and the row's other
// fields are still written.
TEST_F(PostgreSQLGridODBC, ACellOfAKindTheListDoesNotKnowSetsNothing)
{
    const auto tagged = [&](const char* text)
    {
        CString sql = Sql(text);
        sql.Replace("GridTagged", m_table + "Tagged");
        return sql;
    };
    m_db.ExecuteSQL(tagged("DROP TABLE IF EXISTS GridTagged"));
    m_db.ExecuteSQL(tagged("CREATE TABLE GridTagged (ID SERIAL PRIMARY KEY, Name VARCHAR(20), "
                           "Tag UUID)"));
    m_db.ExecuteSQL(tagged("INSERT INTO GridTagged (Name, Tag) VALUES "
                           "('before', 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11')"));
    CGridODBCDataSource source;
    ASSERT_EQ(source.OpenOn(&m_db, tagged("SELECT ID, Name, Tag FROM GridTagged")), 0);
    int type = 0;
    ASSERT_EQ(source.ColumnType(2, type), 0);
    ASSERT_TRUE(type < -7 || type > 12) << type;
    const std::size_t told = m_boxes.Count();
    CGridCell cell;
    cell.SetText("00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(source.WriteCell(2, 0, &cell), 0);
    cell.SetText("after");
    EXPECT_EQ(source.WriteCell(1, 0, &cell), 0);
    EXPECT_EQ(m_boxes.Count(), told);
    long kept = 0;
    m_db.QuerySingleLong(tagged("SELECT COUNT(*) FROM GridTagged WHERE Name = 'after' AND "
                                "Tag = 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'"),
                         kept);
    EXPECT_EQ(kept, 1);
    source.Close();
    m_db.ExecuteSQL(tagged("DROP TABLE IF EXISTS GridTagged"));
}
#endif

#ifdef CORVANE_POSTGRES_TESTS
namespace
{
// The connect string with the server's address replaced.
CString Through(const CString& connect, const char* host, int port)
{
    CString result;
    int start = 0;
    while (start < connect.GetLength())
    {
        int end = connect.Find(';', start);
        if (end < 0)
            end = connect.GetLength();
        const CString part = connect.Mid(start, end - start);
        const CString key = part.Left(part.Find('=') + 1);
        if (key.CompareNoCase("Servername=") == 0)
            result += CString("Servername=") + host + ";";
        else if (key.CompareNoCase("Port=") == 0)
            result += CString("Port=") + std::to_string(port).c_str() + ";";
        else if (!part.IsEmpty())
            result += part + ";";
        start = end + 1;
    }
    return result;
}

CString Attribute(const CString& connect, const char* name)
{
    const CString key = CString(name) + "=";
    CString lower = connect;
    lower.MakeLower();
    CString lowerKey = key;
    lowerKey.MakeLower();
    const int at = lower.Find(lowerKey);
    if (at < 0)
        return CString();
    const int from = at + key.GetLength();
    const int end = connect.Find(';', from);
    return connect.Mid(from, (end < 0 ? connect.GetLength() : end) - from);
}
} // namespace

TEST_F(PostgreSQLGridODBC, AFrozenServerKeepsTheListWaitingNoLongerThanTheTimeOut)
{
    Fill(40);
    const CString port = Attribute(m_connect, "Port");
    TcpProxy proxy(Attribute(m_connect, "Servername").ToUtf8(),
                   port.IsEmpty() ? 5432 : std::atoi(port));
    CDatabase viaProxy;
    viaProxy.SetTimeout(2);
    ASSERT_TRUE(viaProxy.OpenEx(Through(m_connect, "127.0.0.1", proxy.Port())));
    const CString sql = Sql("SELECT ID, Name FROM GridRows ORDER BY ID");
    {
        CGridODBCDataSource source;
        ASSERT_EQ(source.OpenOn(&viaProxy, sql), 0) << m_boxes.Last().GetString();
    }

    // Should the wait never end, the server thaws after a minute and the
    // test fails instead of hanging.
    std::atomic<bool> finished{false};
    std::thread safety(
        [&]
        {
            for (int i = 0; i < 600 && !finished; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!finished)
                proxy.SetFrozen(false);
        });
    proxy.SetFrozen(true);
    m_boxes.Clear();
    CGridODBCDataSource source;
    const int opened = source.OpenOn(&viaProxy, sql);
    const bool thawedBySafety = !finished && m_boxes.Count() == 0;
    finished = true;
    safety.join();
    ASSERT_FALSE(thawedBySafety) << "the list waited for the frozen server";
    EXPECT_NE(opened, 0);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_GE(m_boxes.Last().Find("did not answer within 2 seconds"), 0)
        << m_boxes.Last().GetString();

    // A later action while the server is still frozen tries to connect
    // again, and gives up on the log-in after the time-out as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    m_boxes.Clear();
    finished = false;
    std::thread again(
        [&]
        {
            for (int i = 0; i < 600 && !finished; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!finished)
                proxy.SetFrozen(false);
        });
    const int reopened = source.OpenOn(&viaProxy, sql);
    const bool thawedAgain = !finished && m_boxes.Count() == 0;
    finished = true;
    again.join();
    ASSERT_FALSE(thawedAgain) << "connecting again waited for the frozen server";
    EXPECT_NE(reopened, 0);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_GE(m_boxes.Last().Find("did not answer within 2 seconds"), 0)
        << m_boxes.Last().GetString();

    // The server thaws: the next action connects again and reads the rows.
    proxy.SetFrozen(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    m_boxes.Clear();
    ASSERT_EQ(source.OpenOn(&viaProxy, sql), 0) << m_boxes.Last().GetString();
    EXPECT_EQ(source.MoveToRow(25), 0);
    EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().GetString();
}
#endif
