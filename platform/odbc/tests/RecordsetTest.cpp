#include "odbc/Recordset.h"
#include "odbc/DBException.h"
#include "odbc/DataSources.h"
#include "odbc/Statement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
class Sample : public CRecordset
{
public:
    explicit Sample(CDatabase* db) : CRecordset(db) { m_nDefaultType = dynaset; }
    CString GetDefaultSQL() override { return "[Sample]"; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Long(pFX, "[ID]", m_ID);
        RFX_Text(pFX, "[Name]", m_Name, 10);
        RFX_Double(pFX, "[Amount]", m_Amount);
        RFX_Date(pFX, "[Stamp]", m_Stamp);
        RFX_Bool(pFX, "[Flag]", m_Flag);
        RFX_Binary(pFX, "[Data]", m_Data, 8 * 1024 * 1024);
    }
    long m_ID = 0;
    CString m_Name;
    double m_Amount = 0;
    COleDateTime m_Stamp;
    BOOL m_Flag = FALSE;
    CByteArray m_Data;
};

class OdbcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("corvane-odbc-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
        std::filesystem::remove(m_path);
        // As the program connects: the driver reads rows as they are asked for.
        ASSERT_TRUE(
            m_db.OpenEx(CString("ODBC;DRIVER={SQLite3};StepAPI=1;Database=") + m_path.c_str()));
        m_db.ExecuteSQL("CREATE TABLE Sample (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                        "Name VARCHAR(50) COLLATE NOCASE, Amount FLOAT, Stamp TIMESTAMP, "
                        "Flag INTEGER, Data BLOB)");
    }
    void TearDown() override
    {
        m_db.Close();
        std::filesystem::remove(m_path);
    }
    void Insert(const char* name, double amount)
    {
        m_db.ExecuteSQL("INSERT INTO Sample (Name, Amount) VALUES (?, ?)",
                        {CDBValue::Text(name), CDBValue::Double(amount)});
    }

    std::filesystem::path m_path;
    CDatabase m_db;
};

TEST_F(OdbcTest, EmptyResultIsBothBeforeFirstAndAfterLast)
{
    Sample rs(&m_db);
    ASSERT_TRUE(rs.Open());
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_THROW(rs.MoveNext(), CDBException);
}

TEST_F(OdbcTest, ParametersKeepQuotesAndBracketsAsData)
{
    const char* names[] = {"O'Brien", "a;b--", "[x]\"y\"", "50% _z"};
    for (const char* name : names)
        Insert(name, 1.5);
    for (const char* name : names)
    {
        Sample rs(&m_db);
        rs.m_strFilter = "Name = ?";
        rs.m_params = {CDBValue::Text(name)};
        ASSERT_TRUE(rs.Open());
        ASSERT_FALSE(rs.IsEOF()) << name;
        EXPECT_EQ(rs.m_Name, CString(name));
        rs.MoveNext();
        EXPECT_TRUE(rs.IsEOF());
    }
}

TEST_F(OdbcTest, AddNewEditUpdateAndMovingBothWays)
{
    Sample rs(&m_db);
    ASSERT_TRUE(rs.Open());
    rs.AddNew();
    rs.m_Name = "first";
    rs.m_Amount = 2.25;
    rs.m_Stamp = COleDateTime(2024, 2, 29, 13, 14, 15);
    rs.m_Flag = TRUE;
    rs.m_Data.Add(0);
    rs.m_Data.Add(255);
    EXPECT_TRUE(rs.Update());
    rs.AddNew();
    rs.m_Name = "second";
    EXPECT_TRUE(rs.Update());
    rs.m_strSort = "ID";
    ASSERT_TRUE(rs.Requery());
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_Name, "first");
    EXPECT_DOUBLE_EQ(rs.m_Amount, 2.25);
    EXPECT_EQ(rs.m_Stamp, COleDateTime(2024, 2, 29, 13, 14, 15));
    EXPECT_TRUE(rs.m_Flag);
    ASSERT_EQ(rs.m_Data.GetSize(), 2);
    EXPECT_EQ(rs.m_Data[1], 255);
    // The second row was added without a date: it reads as a null date.
    rs.MoveNext();
    EXPECT_EQ(rs.m_Name, "second");
    EXPECT_EQ(rs.m_Stamp.GetStatus(), COleDateTime::null);
    EXPECT_TRUE(rs.IsFieldNull(3));
    rs.Edit();
    rs.m_Name = "changed";
    EXPECT_TRUE(rs.Update());
    rs.Edit();
    EXPECT_FALSE(rs.Update()) << "nothing changed";
    rs.MovePrev();
    EXPECT_EQ(rs.m_Name, "first");
    rs.MoveLast();
    EXPECT_EQ(rs.m_Name, "changed");
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());

    Sample check(&m_db);
    check.m_strFilter = "Name = ?";
    check.m_params = {CDBValue::Text("CHANGED")};
    ASSERT_TRUE(check.Open(CRecordset::forwardOnly));
    EXPECT_FALSE(check.IsEOF()) << "names compare without case, as the tables are declared";
}

TEST_F(OdbcTest, TextIsCutAtItsFieldLengthAndKeepsWindows1252)
{
    const CString text = CString("Caf") + char(0xE9) + " and more than ten";
    Insert(text, 0);
    Sample rs(&m_db);
    ASSERT_TRUE(rs.Open(CRecordset::forwardOnly));
    EXPECT_EQ(rs.m_Name, text.Left(10));
}

TEST_F(OdbcTest, LargeBlobRoundTripsAndOversizedBlobIsRefused)
{
    std::vector<unsigned char> bytes(5 * 1024 * 1024 + 7);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>((i * 131) >> 3);
    m_db.ExecuteSQL("INSERT INTO Sample (Data) VALUES (?)", {CDBValue::Binary(bytes)});
    Sample rs(&m_db);
    ASSERT_TRUE(rs.Open());
    ASSERT_EQ(static_cast<std::size_t>(rs.m_Data.GetSize()), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), rs.m_Data.GetData()));

    m_db.ExecuteSQL("INSERT INTO Sample (Data) VALUES (?)",
                    {CDBValue::Binary(std::vector<unsigned char>(9 * 1024 * 1024))});
    rs.m_strFilter = "ID = 2";
    EXPECT_THROW(rs.Requery(), CDBException);
    EXPECT_FALSE(rs.IsOpen());
}

TEST_F(OdbcTest, DriverErrorsCarryTheDriverText)
{
    try
    {
        m_db.ExecuteSQL("SELECT * FROM NoSuchTable");
        FAIL();
    }
    catch (const CDBException& e)
    {
        EXPECT_NE(e.m_strError.Find("NoSuchTable"), -1) << e.m_strError.GetString();
        // The first of the driver's records is kept apart as well.
        EXPECT_NE(e.m_strFirstError.Find("NoSuchTable"), -1) << e.m_strFirstError.GetString();
        EXPECT_EQ(e.m_strError.Find(e.m_strFirstError), 0);
    }
}

TEST_F(OdbcTest, RolledBackTransactionLeavesNothing)
{
    ASSERT_TRUE(m_db.BeginTrans());
    Insert("gone", 1);
    m_db.ExecuteSQL("ALTER TABLE Sample ADD Extra INT");
    ASSERT_TRUE(m_db.Rollback());
    Sample rs(&m_db);
    ASSERT_TRUE(rs.Open());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_THROW(m_db.ExecuteSQL("SELECT Extra FROM Sample"), CDBException);
}

TEST_F(OdbcTest, ForwardOnlyRecordsetReadsEveryRowOnce)
{
    for (int i = 0; i < 5; ++i)
        Insert("n", i);
    Sample rs(&m_db);
    rs.m_strSort = "Amount DESC";
    ASSERT_TRUE(rs.Open(CRecordset::forwardOnly));
    std::vector<double> seen;
    for (; !rs.IsEOF(); rs.MoveNext())
        seen.push_back(rs.m_Amount);
    EXPECT_EQ(seen, (std::vector<double>{4, 3, 2, 1, 0}));
    EXPECT_THROW(rs.MoveFirst(), CDBException);
}
} // namespace

// A connection opened again (its server had dropped out) took its
// statements with it: a recordset still open on the old one fails as a lost
// connection instead of reading through, or later freeing, a handle that is
// no longer its own, and opens again on the new connection.
TEST_F(OdbcTest, ARecordsetOfAConnectionOpenedAgainFailsAsLostAndOpensAgain)
{
    for (int i = 0; i < 5; ++i)
        Insert("n", i);
    Sample rs(&m_db);
    ASSERT_TRUE(rs.Open(CRecordset::forwardOnly));
    m_db.Reconnect();
    bool lost = false;
    try
    {
        rs.MoveNext();
    }
    catch (const CDBException& error)
    {
        lost = error.m_bConnectionLost;
    }
    EXPECT_TRUE(lost);
    ASSERT_TRUE(rs.Open(CRecordset::forwardOnly));
    int rows = 0;
    for (; !rs.IsEOF(); rs.MoveNext())
        ++rows;
    EXPECT_EQ(rows, 5);
}

namespace
{
class Memo : public CRecordset
{
public:
    explicit Memo(CDatabase* db) : CRecordset(db) { m_nDefaultType = forwardOnly; }
    CString GetDefaultSQL() override { return "[Sample]"; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Long(pFX, "[ID]", m_ID);
        RFX_Text(pFX, "[Name]", m_Name, 100000);
    }
    long m_ID = 0;
    CString m_Name;
};
} // namespace

// Text is read in pieces no larger than its field needs; a value longer
// than one piece, or than the field, still reads whole or cut at the field.
TEST_F(OdbcTest, TextLongerThanOnePieceReadsWhole)
{
    CString longText;
    for (int i = 0; i < 30000; ++i)
        longText += static_cast<char>(i % 5 == 0 ? 0xE9 : 'a' + i % 26);
    Insert(longText, 1);
    Insert(longText + longText + longText + longText, 2);
    Memo memo(&m_db);
    ASSERT_TRUE(memo.Open());
    EXPECT_EQ(memo.m_Name, longText);
    memo.MoveNext();
    EXPECT_EQ(memo.m_Name.GetLength(), 100000);
    EXPECT_EQ(memo.m_Name.Left(30000), longText);

    // Lengths about the first piece and its multiples, with two-byte
    // characters across every boundary: each reads whole.
    m_db.ExecuteSQL("DELETE FROM Sample");
    std::vector<CString> texts;
    for (int length : {254, 255, 256, 257, 511, 512, 1020, 1021, 1022, 5000})
    {
        CString text;
        for (int i = 0; i < length; ++i)
            text += static_cast<char>(i % 3 == 1 ? 0xFC : 'A' + i % 26);
        texts.push_back(text);
        Insert(text, static_cast<double>(texts.size()));
    }
    Memo sized(&m_db);
    sized.m_strSort = "Amount";
    ASSERT_TRUE(sized.Open());
    for (const CString& text : texts)
    {
        ASSERT_FALSE(sized.IsEOF());
        EXPECT_EQ(sized.m_Name, text) << text.GetLength();
        sized.MoveNext();
    }

    // Rows one after another reuse the buffer: a short value after a long
    // one keeps nothing of it.
    m_db.ExecuteSQL("DELETE FROM Sample");
    Insert(longText, 1);
    Insert(longText + longText + longText + longText, 2);
    Insert("short", 3);
    Sample rs(&m_db);
    rs.m_strSort = "Amount";
    ASSERT_TRUE(rs.Open(CRecordset::forwardOnly));
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_EQ(rs.m_Name, "short");
}

// New rows go through one prepared INSERT: every row keeps its own values,
// the key of each reads back, and the statement survives a requery and
// transactions committed and rolled back.
TEST_F(OdbcTest, RowsAddedOneAfterAnotherKeepTheirValuesAndKeys)
{
    Sample rs(&m_db);
    rs.m_strFilter = "ID = 0";
    ASSERT_TRUE(rs.Open());
    long key = 0;
    const auto add = [&](const char* name, double amount)
    {
        rs.AddNew();
        rs.m_Name = name;
        rs.m_Amount = amount;
        if (amount > 1)
            rs.m_Stamp = COleDateTime(2025, 1, static_cast<int>(amount), 0, 0, 0);
        EXPECT_TRUE(rs.Update());
        EXPECT_TRUE(m_db.QuerySingleLong("SELECT last_insert_rowid()", key));
    };
    add("one", 1);
    EXPECT_EQ(key, 1);
    ASSERT_TRUE(m_db.BeginTrans());
    add("two", 2);
    add("three", 3);
    ASSERT_TRUE(m_db.CommitTrans());
    EXPECT_EQ(key, 3);
    ASSERT_TRUE(rs.Requery());
    ASSERT_TRUE(m_db.BeginTrans());
    add("gone", 4);
    ASSERT_TRUE(m_db.Rollback());
    add("five", 5);

    Sample check(&m_db);
    check.m_strSort = "ID";
    ASSERT_TRUE(check.Open(CRecordset::forwardOnly));
    std::vector<std::pair<CString, double>> rows;
    for (; !check.IsEOF(); check.MoveNext())
    {
        rows.emplace_back(check.m_Name, check.m_Amount);
        EXPECT_EQ(check.m_Stamp.GetStatus() == COleDateTime::null, check.m_Amount <= 1);
    }
    EXPECT_EQ(rows, (std::vector<std::pair<CString, double>>{
                        {"one", 1}, {"two", 2}, {"three", 3}, {"five", 5}}));
    long count = 0;
    EXPECT_TRUE(m_db.QuerySingleLong("SELECT COUNT(*) FROM Sample", count));
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(m_db.QuerySingleLong("SELECT ID FROM Sample WHERE ID < 0", count));
}

// The recordset's INSERT runs again for each row with the parameters bound
// for the last where they can be: each row keeps its own values whatever
// the lengths, empty texts, null dates and blobs of the rows before it.
TEST_F(OdbcTest, EachRowAddedKeepsItsValuesWhateverTheRowBeforeHeld)
{
    struct Row
    {
        const char* name;
        double amount;
        bool dated;
        std::vector<BYTE> data;
    } rows[] = {{"a long one", 1.5, true, {1, 2, 3}},
                {"", 2.5, false, {}},
                {"mid", 3.5, true, {}},
                {"longer one", 4.5, false, {9, 8, 7, 6, 5}},
                {"x", 5.5, true, {4}}};
    Sample rs(&m_db);
    rs.m_strFilter = "ID = 0";
    ASSERT_TRUE(rs.Open());
    for (const Row& row : rows)
    {
        rs.AddNew();
        rs.m_Name = row.name;
        rs.m_Amount = row.amount;
        if (row.dated)
            rs.m_Stamp = COleDateTime(2025, 3, static_cast<int>(row.amount), 10, 20, 30);
        for (BYTE b : row.data)
            rs.m_Data.Add(b);
        ASSERT_TRUE(rs.Update()) << row.name;
    }
    Sample check(&m_db);
    check.m_strSort = "ID";
    ASSERT_TRUE(check.Open(CRecordset::forwardOnly));
    for (const Row& row : rows)
    {
        ASSERT_FALSE(check.IsEOF()) << row.name;
        EXPECT_EQ(check.m_Name, CString(row.name));
        EXPECT_DOUBLE_EQ(check.m_Amount, row.amount);
        if (row.dated)
            EXPECT_EQ(check.m_Stamp,
                      COleDateTime(2025, 3, static_cast<int>(row.amount), 10, 20, 30));
        else
            EXPECT_EQ(check.m_Stamp.GetStatus(), COleDateTime::null) << row.name;
        EXPECT_EQ(std::vector<BYTE>(check.m_Data.GetData(),
                                    check.m_Data.GetData() + check.m_Data.GetSize()),
                  row.data)
            << row.name;
        check.MoveNext();
    }
    EXPECT_TRUE(check.IsEOF());
}

// A prepared SELECT runs again and again with its rows read wholly, in part
// or not at all: every run starts at its first row.
TEST_F(OdbcTest, PreparedSelectRunsAgainFromItsFirstRow)
{
    for (int i = 0; i < 3; ++i)
        Insert("row", i);
    CStatement statement(m_db);
    statement.Prepare("SELECT Amount FROM Sample WHERE Amount >= ? ORDER BY Amount");
    enum Reading
    {
        all,
        first,
        none
    };
    for (const Reading reading : {first, first, all, none, first, all, all, none, none, first})
    {
        statement.ExecutePrepared({CDBValue::Double(1)});
        if (reading == none)
            continue;
        ASSERT_TRUE(statement.Fetch()) << reading;
        EXPECT_EQ(statement.GetValue(1, CDBValue::kDouble, 0).m_double, 1);
        if (reading == all)
        {
            EXPECT_TRUE(statement.Fetch());
            EXPECT_FALSE(statement.Fetch());
        }
    }

    long count = 0;
    for (int run = 0; run < 5; ++run)
    {
        EXPECT_TRUE(m_db.QuerySingleLong("SELECT COUNT(*) FROM Sample", count));
        EXPECT_EQ(count, 3 + run);
        EXPECT_TRUE(m_db.QuerySingleLong("SELECT Amount FROM Sample ORDER BY Amount", count));
        EXPECT_EQ(count, 0);
        Insert("more", 10 + run);
    }
}

// A prepared SELECT whose first run stopped after some of its rows (more
// than the one the driver reads ahead when it runs) gives all its rows,
// from the first, when it runs again.
TEST_F(OdbcTest, PreparedSelectReadInPartGivesAllItsRowsOnTheNextRun)
{
    for (int i = 0; i < 5; ++i)
        Insert("row", i);
    CStatement statement(m_db);
    statement.Prepare("SELECT Amount FROM Sample ORDER BY Amount");
    for (const int readFirst : {1, 2, 4})
    {
        statement.ExecutePrepared({});
        for (int i = 0; i < readFirst; ++i)
            ASSERT_TRUE(statement.Fetch());
        statement.ExecutePrepared({});
        std::vector<double> amounts;
        while (statement.Fetch())
            amounts.push_back(statement.GetValue(1, CDBValue::kDouble, 0).m_double);
        EXPECT_EQ(amounts, (std::vector<double>{0, 1, 2, 3, 4})) << readFirst;
    }
}

// A result's columns are told in the grid's kinds, the ODBC 3 date codes
// the driver answers with among them, with their names.
TEST_F(OdbcTest, ColumnsAreDescribedInTheGridsKinds)
{
    Insert("row", 1.5);
    CStatement statement(m_db);
    statement.Execute("SELECT ID, Name, Amount, Stamp, Data FROM Sample", {});
    ASSERT_EQ(statement.GetColumnCount(), 5);
    const struct
    {
        const char* name;
        SqlType type;
    } expected[] = {{"ID", SqlType::Integer},
                    {"Name", SqlType::VarChar},
                    {"Amount", SqlType::Double},
                    {"Stamp", SqlType::Timestamp},
                    {"Data", SqlType::Binary}};
    for (int i = 0; i < 5; ++i)
    {
        const CStatement::ColumnDescription column = statement.DescribeColumn(i + 1);
        EXPECT_EQ(column.name, expected[i].name);
        EXPECT_EQ(column.label, expected[i].name);
        EXPECT_EQ(column.type, expected[i].type) << expected[i].name;
    }
}

// Values read as the driver's text: NULL told apart from empty text, long
// text read in pieces up to its limit, and a blob only probed for NULL.
TEST_F(OdbcTest, DriverTextIsReadWholeUpToItsLimit)
{
    const std::string longText(20000, 'x');
    m_db.ExecuteSQL("INSERT INTO Sample (Name, Amount, Data) VALUES (?, NULL, ?)",
                    {CDBValue::Text(longText.c_str()), CDBValue::Binary({1, 2, 3})});
    m_db.ExecuteSQL("INSERT INTO Sample (Name, Amount) VALUES ('', 2.5)");
    CStatement statement(m_db);
    statement.Execute("SELECT Name, Amount, Data FROM Sample ORDER BY ID", {});

    ASSERT_TRUE(statement.Fetch());
    bool isNull = true;
    EXPECT_EQ(statement.GetDriverText(1, 14000, isNull), longText.substr(0, 14000));
    EXPECT_FALSE(isNull);
    EXPECT_EQ(statement.GetDriverText(2, 14000, isNull), "");
    EXPECT_TRUE(isNull);
    EXPECT_FALSE(statement.IsNullValue(3));

    ASSERT_TRUE(statement.Fetch());
    EXPECT_EQ(statement.GetDriverText(1, 14000, isNull), "");
    EXPECT_FALSE(isNull);
    EXPECT_EQ(statement.GetDriverText(2, 14000, isNull), "2.5");
    EXPECT_TRUE(statement.IsNullValue(3));
}

// The user's data sources come before the system's, and a name both hold
// comes once, as the user's.
TEST(OdbcDataSources, UserSourcesComeFirstAndANameComesOnce)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("corvane-dsn-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "odbc.ini") << "[Shared]\nDriver=PostgreSQL ANSI\n\n"
                                          "[SystemOnly]\nDriver=PostgreSQL ANSI\n";
    std::ofstream(folder / "user.ini") << "[Shared]\nDriver=SQLite3\n\n"
                                          "[UserOnly]\nDriver=SQLite3\n";
    const char* oldSystem = std::getenv("ODBCSYSINI");
    const std::string savedSystem = oldSystem ? oldSystem : "";
    ::setenv("ODBCSYSINI", folder.c_str(), 1);
    ::setenv("ODBCINI", (folder / "user.ini").c_str(), 1);

    const std::vector<COdbcDataSource> sources = EnumerateOdbcDataSources();

    ::setenv("ODBCSYSINI", savedSystem.c_str(), 1);
    ::unsetenv("ODBCINI");
    std::filesystem::remove_all(folder);
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].m_strName, "Shared");
    EXPECT_EQ(sources[0].m_strDriver, "SQLite3");
    EXPECT_EQ(sources[1].m_strName, "UserOnly");
    EXPECT_EQ(sources[2].m_strName, "SystemOnly");
    EXPECT_EQ(sources[2].m_strDriver, "PostgreSQL ANSI");
}
