#include "database/testing/DatabaseTestSupport.h"

#include "database/core/BlankDatabaseSeeds.h"
#include "database/core/SettingsRecordset.h"
#include "odbc/Recordset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// One text column "Line" of any statement.
class LineQuery : public CRecordset
{
public:
    explicit LineQuery(CDatabase* db) : CRecordset(db) { m_nDefaultType = forwardOnly; }
    CString GetDefaultSQL() override { return m_sql; }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Text(pFX, "Line", m_line, 10000); }
    CString m_sql;
    CString m_line;
};

std::vector<CString> Lines(CDatabase& database, const CString& sql)
{
    LineQuery query(&database);
    query.m_sql = sql;
    query.Open();
    std::vector<CString> lines;
    for (; !query.IsEOF(); query.MoveNext())
        lines.push_back(query.m_line);
    return lines;
}

// Every table and index with its statement, every column of every table
// with its declared type, NOT NULL, default and key position, then every row
// of every table, each value quoted, in key order.
std::vector<CString> Dump(CDatabase& database)
{
    std::vector<CString> lines =
        Lines(database, "SELECT type || ' ' || name || ' ' || tbl_name || ' ' || "
                        "replace(coalesce(sql, ''), char(10), ' ') AS Line FROM sqlite_master "
                        "ORDER BY type, name");
    for (const CString& column :
         Lines(database, "SELECT m.name || '.' || p.name || ' ' || p.type || ' ' || p.\"notnull\" "
                         "|| ' ' || coalesce(p.dflt_value, '-') || ' ' || p.pk AS Line "
                         "FROM sqlite_master m, pragma_table_info(m.name) p "
                         "WHERE m.type = 'table' ORDER BY m.name, p.cid"))
        lines.push_back(column);
    for (const CString& table : Lines(
             database, "SELECT name AS Line FROM sqlite_master WHERE type = 'table' ORDER BY name"))
    {
        CString row;
        for (const CString& column :
             Lines(database,
                   "SELECT name AS Line FROM pragma_table_info('" + table + "') ORDER BY cid"))
            row += (row.IsEmpty() ? "" : " || ',' || ") + CString("quote(\"") + column + "\")";
        lines.push_back(table);
        for (const CString& line :
             Lines(database, "SELECT " + row + " AS Line FROM \"" + table + "\" ORDER BY rowid"))
            lines.push_back(line);
    }
    return lines;
}

std::vector<CString> FileLines(const char* path)
{
    std::ifstream in(path);
    std::vector<CString> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(CString(line.c_str()));
    return lines;
}

void OpenFile(CDatabase& database, const std::filesystem::path& folder)
{
    database.OpenEx(CString::FromUtf8("DRIVER={SQLite3};Timeout=2000;Database=" +
                                      (folder / CDatabaseConnection::kDatabaseFileName).string()));
}

// Opens the database of `folder` as the program does on a first start
// without shop settings.
void OpenAsTheProgram(CDatabaseConnection& db, const std::filesystem::path& folder)
{
    db.m_readShopSetting = [](LPCTSTR) { return CString(); };
    const char* share = std::getenv("CORVANE_SHARE_DIR");
    db.m_strBlankDatabaseFolder = share ? share : "";
    ASSERT_TRUE(db.OpenAccessFile(Folder(folder)));
}

// The program's first start on `folder` and its end, then the file opened
// on its own to look at what the start left.
void FirstStartThenOpenFile(CDatabase& file, const std::filesystem::path& folder)
{
    {
        CDatabaseConnection first;
        OpenAsTheProgram(first, folder);
    }
    OpenFile(file, folder);
}

// The shipped file holds the five tables of schema 1 and nothing else.
TEST(BlankDatabase, TheShippedFileHoldsTheSchema1Tables)
{
    const char* share = std::getenv("CORVANE_SHARE_DIR");
    ASSERT_NE(share, nullptr);
    CDatabase file;
    file.OpenEx(CString::FromUtf8(
        "DRIVER={SQLite3};Timeout=2000;Database=" +
        (std::filesystem::path(share) / CDatabaseConnection::kBlankDatabaseFileName).string()));
    EXPECT_EQ(Lines(file, "SELECT name AS Line FROM sqlite_master WHERE type = 'table' AND name "
                          "<> 'sqlite_sequence' ORDER BY name"),
              (std::vector<CString>{"CalibrationRecords", "Customers", "InspectionRecords",
                                    "Inspectors", "Version"}));
    EXPECT_EQ(Lines(file, "SELECT ID || ' ' || Version AS Line FROM Version"),
              std::vector<CString>{"1 1"});
}

// The first start copies the blank file and upgrades it to the current
// schema with the upgrade's notices; the shop is the one of the settings.
TEST(BlankDatabase, FirstStartUpgradesTheCopyWithItsNotices)
{
    ScriptedMessageBoxes boxes;
    TestDatabase fresh;
    CDatabaseConnection db;
    fresh.Prepare(db);
    const char* share = std::getenv("CORVANE_SHARE_DIR");
    db.m_strBlankDatabaseFolder = share ? share : "";
    ASSERT_TRUE(db.OpenAccessFile(Folder(fresh.m_folder)));
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{CDatabaseConnection::kFixingInspectorsMessage,
                                                   CDatabaseConnection::kInspectorsFixedMessage,
                                                   CDatabaseConnection::kReenterRINMessage}));
    EXPECT_EQ(db.ReadSchemaVersion(), CDatabaseConnection::kSchemaVersion);
    EXPECT_NE(db.m_nBlankCalibrationRecordID, 0);
    EXPECT_NE(db.m_nBlankHydroRecordID, 0);
    CDatabase file;
    OpenFile(file, fresh.m_folder);
    CString sql;
    sql.Format("SELECT Name || '|' || City || '|' || State || '|' || ZipCode AS Line FROM "
               "ShopInfo WHERE ID = %d",
               db.m_nShopID);
    EXPECT_EQ(Lines(file, sql), std::vector<CString>{"Dive & Test; \"Shop\"|Port Town|ST|12345"});
}

// A first start without shop settings reaches, table by table and row by
// row, the database a fresh installation has always started with: the
// schema-23 tables, the 63 selection values of the steps with the first
// day's lists, the shop of empty settings and the blank records.
TEST(BlankDatabase, FirstStartReachesTheDatabaseOfEveryFreshInstallation)
{
    ScriptedMessageBoxes boxes;
    TestDatabase fresh;
    CDatabase file;
    FirstStartThenOpenFile(file, fresh.m_folder);
    const std::vector<CString> expected = FileLines(FIRST_START_DATABASE_DUMP);
    ASSERT_GT(expected.size(), 200u);
    EXPECT_EQ(Dump(file), expected);
    EXPECT_EQ(Lines(file, "SELECT COUNT(*) AS Line FROM SelectionValues"),
              std::vector<CString>{
                  CString(std::to_string(63 + CBlankDatabaseSeeds::Seeds().size()).c_str())});
}

// An existing database is never given the first day's lists again.
TEST(BlankDatabase, OnlyTheFirstCopyGetsTheFirstDaysLists)
{
    ScriptedMessageBoxes boxes;
    TestDatabase fresh;
    for (int start = 0; start < 2; ++start)
    {
        CDatabaseConnection db;
        OpenAsTheProgram(db, fresh.m_folder);
    }
    CDatabase file;
    OpenFile(file, fresh.m_folder);
    EXPECT_EQ(Lines(file, "SELECT COUNT(*) AS Line FROM SelectionValues"),
              std::vector<CString>{
                  CString(std::to_string(63 + CBlankDatabaseSeeds::Seeds().size()).c_str())});
}

// The copy of the shipped database is the user's file: its mode follows the
// user's umask, not the shipped file's, and the program can always write it.
TEST(BlankDatabase, TheFirstCopyFollowsTheUmask)
{
    ScriptedMessageBoxes boxes;
    for (const auto& [mask, mode] : {std::pair{0077u, 0600u}, std::pair{0002u, 0664u}})
    {
        SCOPED_TRACE(mask);
        TestDatabase fresh;
        CDatabaseConnection db;
        const mode_t old = ::umask(mask);
        OpenAsTheProgram(db, fresh.m_folder);
        ::umask(old);
        const auto file = fresh.m_folder / CDatabaseConnection::kDatabaseFileName;
        EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(file).permissions()), mode);
    }
}

// A new shop enters its first hydro cylinder on a new database: each list
// the intake requires has values to choose from.
TEST(BlankDatabase, HoldsTheListsTheHydroIntakeRequires)
{
    ScriptedMessageBoxes boxes;
    TestDatabase fresh;
    CDatabase file;
    FirstStartThenOpenFile(file, fresh.m_folder);
    for (int type : {CBlankDatabaseSeeds::kRegulatoryAgency, CBlankDatabaseSeeds::kPressure,
                     CBlankDatabaseSeeds::kServiceSize, CBlankDatabaseSeeds::kREESource, 1, 8, 9})
    {
        CString sql;
        sql.Format("SELECT Val AS Line FROM SelectionValues WHERE ValueType = %d", type);
        EXPECT_FALSE(Lines(file, sql).empty()) << "value type " << type;
    }
    const std::vector<CString> pressures =
        Lines(file, "SELECT Val AS Line FROM SelectionValues WHERE ValueType = 5 ORDER BY ID");
    EXPECT_NE(std::find(pressures.begin(), pressures.end(), CString("3000")), pressures.end());
}

} // namespace
