#include "database/testing/DatabaseTestSupport.h"

#include "database/core/BlankDatabaseSeeds.h"
#include "database/core/SettingsRecordset.h"
#include "odbc/Recordset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Text(pFX, "Line", m_line); }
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

// Every table and index with its statement, and every column of every table
// with its declared type, NOT NULL, default and key position.
std::vector<CString> Schema(CDatabase& database)
{
    std::vector<CString> lines =
        Lines(database, "SELECT type || ' ' || name || ' ' || tbl_name || ' ' || "
                        "coalesce(sql, '') AS Line FROM sqlite_master ORDER BY type, name");
    for (const CString& column :
         Lines(database, "SELECT m.name || '.' || p.name || ' ' || p.type || ' ' || p.\"notnull\" "
                         "|| ' ' || coalesce(p.dflt_value, '-') || ' ' || p.pk AS Line "
                         "FROM sqlite_master m, pragma_table_info(m.name) p "
                         "WHERE m.type = 'table' ORDER BY m.name, p.cid"))
        lines.push_back(column);
    return lines;
}

// Every row of `table`, each value quoted, in key order.
std::vector<CString> Rows(CDatabase& database, const CString& table)
{
    CString row;
    for (const CString& column : Lines(database, "SELECT name AS Line FROM pragma_table_info('" +
                                                     table + "') ORDER BY cid"))
        row += (row.IsEmpty() ? "" : " || ',' || ") + CString("quote(\"") + column + "\")";
    std::vector<CString> rows =
        Lines(database, "SELECT " + row + " AS Line FROM \"" + table + "\" ORDER BY rowid");
    rows.insert(rows.begin(), table);
    return rows;
}

std::vector<CString> Tables(CDatabase& database)
{
    return Lines(database,
                 "SELECT name AS Line FROM sqlite_master WHERE type = 'table' ORDER BY name");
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

TEST(BlankDatabase, FirstStartOpensTheShippedDatabaseWithoutAnyMessage)
{
    ScriptedMessageBoxes boxes;
    TestDatabase fresh;
    CDatabaseConnection db;
    OpenAsTheProgram(db, fresh.m_folder);
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().GetString();
    EXPECT_EQ(db.ReadSchemaVersion(), CDatabaseConnection::kSchemaVersion);
    EXPECT_NE(db.m_nShopID, 0);
    EXPECT_NE(db.m_nBlankCalibrationRecordID, 0);
    EXPECT_NE(db.m_nBlankHydroRecordID, 0);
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

// The shipped database is what the upgrade makes of the schema-1 one, with
// the first day's selection values added: the same tables, columns and
// types, and the same rows (settings, selection values, the shop, the blank
// records), after a first start of each.
TEST(BlankDatabase, EqualsAnUpgradedSchema1Database)
{
    ScriptedMessageBoxes boxes;
    TestDatabase shipped;
    TestDatabase upgraded;
    upgraded.m_shopSettings.clear();
    {
        CDatabaseConnection first;
        OpenAsTheProgram(first, shipped.m_folder);
        CDatabaseConnection old;
        ASSERT_TRUE(upgraded.Open(old));
        EXPECT_EQ(old.ReadSchemaVersion(), CDatabaseConnection::kSchemaVersion);
        EXPECT_EQ(first.m_nShopID, old.m_nShopID);
        EXPECT_EQ(first.m_nBlankHydroRecordID, old.m_nBlankHydroRecordID);
        EXPECT_EQ(first.m_nBlankCalibrationRecordID, old.m_nBlankCalibrationRecordID);
        CBlankDatabaseSeeds::Insert(old);
    }

    CDatabase shippedFile;
    CDatabase upgradedFile;
    OpenFile(shippedFile, shipped.m_folder);
    OpenFile(upgradedFile, upgraded.m_folder);
    EXPECT_EQ(Schema(shippedFile), Schema(upgradedFile));
    const std::vector<CString> tables = Tables(upgradedFile);
    ASSERT_EQ(Tables(shippedFile), tables);
    EXPECT_GT(tables.size(), 5u);
    for (const CString& table : tables)
        EXPECT_EQ(Rows(shippedFile, table), Rows(upgradedFile, table)) << table.GetString();
    // The settings rows are there to compare: the two blank records' keys.
    EXPECT_GE(Rows(shippedFile, "Settings").size(), 3u);
}

// A new shop enters its first hydro cylinder on the shipped database: each
// list the intake requires has values to choose from.
TEST(BlankDatabase, HoldsTheListsTheHydroIntakeRequires)
{
    ScriptedMessageBoxes boxes;
    TestDatabase fresh;
    {
        CDatabaseConnection first;
        OpenAsTheProgram(first, fresh.m_folder);
    }
    CDatabase file;
    OpenFile(file, fresh.m_folder);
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
