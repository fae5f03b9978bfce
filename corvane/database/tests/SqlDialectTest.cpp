/*
 * Tests the dialect layer that turns the Access-style SQL of the schema upgrade into text each
 * database engine accepts, and the upgrade steps built on it. MapStatement rewrites column types
 * for SQLite and PostgreSQL but sends Access and SQL Server statements unchanged.
 * DetectDBMSFromName sets a connection's dialect from a database name. SchemaSteps::RowsOf and
 * StatementText give each step's statements per dialect with a caller's value filled in.
 * SplitCityStateZip parses a one-line address into three fields.
 */
#include "database/core/SqlDialect.h"
#include "database/core/DatabaseConnection.h"
#include "database/SchemaSteps.h"

#include <gtest/gtest.h>

namespace
{
using SqlDialect::kAccess;
using SqlDialect::kPostgreSQL;
using SqlDialect::kSQLite;
using SqlDialect::kSqlServer;

// Each case is one Access statement and what SQLite and PostgreSQL receive. For example,
// VARCHAR(20) gains COLLATE NOCASE in SQLite and becomes CITEXT in PostgreSQL, so text compares
// ignore case in both.
TEST(SqlDialect, TypeMapperTable)
{
    struct Case
    {
        const char* access;
        const char* sqlite;
        const char* postgres;
    };
    // The fifth case also shows the spacing being normalised: "VARCHAR (200)" comes out as
    // "VARCHAR(200)" before the collation is added.
    const Case cases[] = {
        {"CREATE TABLE DataFiles(ID COUNTER PRIMARY KEY NOT NULL, DataFile LongBinary NULL)",
         "CREATE TABLE DataFiles(ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, DataFile BLOB "
         "NULL)",
         "CREATE TABLE DataFiles(ID SERIAL PRIMARY KEY NOT NULL, DataFile BYTEA NULL)"},
        {"ALTER TABLE InspectionRecords ADD Boot BIT",
         "ALTER TABLE InspectionRecords ADD Boot INTEGER",
         "ALTER TABLE InspectionRecords ADD Boot SMALLINT"},
        {"ALTER TABLE X ADD TestDate DATETIME", "ALTER TABLE X ADD TestDate TIMESTAMP",
         "ALTER TABLE X ADD TestDate TIMESTAMP"},
        {"ALTER TABLE ShopInfo ADD RIN VARCHAR(20)",
         "ALTER TABLE ShopInfo ADD RIN VARCHAR(20) COLLATE NOCASE",
         "ALTER TABLE ShopInfo ADD RIN CITEXT"},
        {"CREATE TABLE S (Name VARCHAR (200), Val INT)",
         "CREATE TABLE S (Name VARCHAR(200) COLLATE NOCASE, Val INT)",
         "CREATE TABLE S (Name CITEXT, Val INT)"},
        // Words inside literals and inside longer names stay.
        {"INSERT INTO T (BitCount, Val) VALUES (1, 'BIT VARCHAR(3) it''s COUNTER')",
         "INSERT INTO T (BitCount, Val) VALUES (1, 'BIT VARCHAR(3) it''s COUNTER')",
         "INSERT INTO T (BitCount, Val) VALUES (1, 'BIT VARCHAR(3) it''s COUNTER')"},
        {"UPDATE InspectionRecords Set ShopID = 4", "UPDATE InspectionRecords Set ShopID = 4",
         "UPDATE InspectionRecords Set ShopID = 4"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SqlDialect::MapStatement(c.access, kSQLite), CString(c.sqlite)) << c.access;
        EXPECT_EQ(SqlDialect::MapStatement(c.access, kPostgreSQL), CString(c.postgres)) << c.access;
        // Access and SQL Server get the exact input back, so only the two other dialects are ever
        // rewritten.
        EXPECT_EQ(SqlDialect::MapStatement(c.access, kAccess), CString(c.access));
        EXPECT_EQ(SqlDialect::MapStatement(c.access, kSqlServer), CString(c.access));
    }
}

// Access dates are written month first; SQLite dates are year first with a midnight time. So 2007,
// 1, 1 gives '01/01/2007' and '2007-01-01 00:00:00'.
TEST(SqlDialect, IdentityQueriesAndDateLiteralsByDialect)
{
    EXPECT_EQ(SqlDialect::IdentityQuery(kAccess), "SELECT @@IDENTITY AS 'Identity'");
    EXPECT_EQ(SqlDialect::IdentityQuery(kSqlServer), "SELECT @@IDENTITY AS 'Identity'");
    EXPECT_EQ(SqlDialect::IdentityQuery(kSQLite), "SELECT last_insert_rowid() AS Identity");
    EXPECT_EQ(SqlDialect::DateLiteral(2007, 1, 1, kAccess), "'01/01/2007'");
    EXPECT_EQ(SqlDialect::DateLiteral(2007, 1, 1, kSQLite), "'2007-01-01 00:00:00'");
}

// Leading and trailing blanks and tabs are dropped and case is ignored. An unknown name such as
// "MySQL" returns false, and the fresh connection is left at kAccess.
TEST(SqlDialect, DetectDBMSTrimsAndUpperCasesTheName)
{
    struct Case
    {
        const char* name;
        bool known;
        int dialect;
    };
    const Case cases[] = {{"ACCESS", true, kAccess},
                          {"  microsoft sql server \t", true, kSqlServer},
                          {"SQLite", true, kSQLite},
                          {"PostgreSQL", true, kPostgreSQL},
                          {"MySQL", false, kAccess}};
    for (const Case& c : cases)
    {
        CDatabaseConnection db;
        EXPECT_EQ(db.DetectDBMSFromName(c.name), c.known) << c.name;
        EXPECT_EQ(db.m_nDialect, c.dialect) << c.name;
    }
    // A connection that was never opened cannot be detected: DetectDBMS returns false.
    CDatabaseConnection closed;
    EXPECT_FALSE(closed.DetectDBMS());
}

TEST(SchemaSteps, StatementsOfEachDialect)
{
    // What each dialect sends for a step, the rows without text being the
    // actions the upgrade carries out in their place.
    const auto texts = [](int step, int dialect)
    {
        // A row without text yields an empty string, which keeps its place in the list. The 42
        // shows where StatementText puts the caller's value, as in "Set ShopID = 42".
        std::vector<std::string> out;
        for (const SchemaSteps::Row& row : SchemaSteps::RowsOf(step, dialect))
            out.push_back(SchemaSteps::StatementText(row, dialect, 42).str());
        return out;
    };
    // SQL Server text is not mapped, so step 5 keeps the Access types COUNTER and LongBinary. The
    // last, empty entry is an action row.
    EXPECT_EQ(
        texts(5, kSqlServer),
        (std::vector<std::string>{
            "CREATE TABLE DataFiles(ID COUNTER PRIMARY KEY NOT NULL, DataFile LongBinary NULL)",
            "ALTER TABLE InspectionRecords ADD DataFileID INT",
            "UPDATE InspectionRecords Set DataFileID = 0", ""}));
    EXPECT_EQ(texts(6, kAccess),
              (std::vector<std::string>{
                  "CREATE TABLE ShopInfo (ID COUNTER PRIMARY KEY NOT NULL, Name VARCHAR(50), "
                  "Address VARCHAR(200), Address2 VARCHAR(200), City VARCHAR(100), State "
                  "VARCHAR(50), ZipCode VARCHAR(20), Phone VARCHAR(40), Email VARCHAR(100), "
                  "IsDeleted INT, ShopCode  VARCHAR(200))",
                  "CREATE TABLE Settings (ID COUNTER PRIMARY KEY NOT NULL, Name VARCHAR(200), Val "
                  "VARCHAR(200) )",
                  "", "ALTER TABLE InspectionRecords ADD ShopID INT",
                  "UPDATE InspectionRecords Set ShopID = 42",
                  "ALTER TABLE CalibrationRecords ADD ShopID INT",
                  "UPDATE CalibrationRecords Set ShopID = 42"}));
    // SQL Server's step 6 has 13 rows against Access's 7. The extra ones add or relax constraints
    // by bracketed name.
    const std::vector<std::string> serverStep6 = texts(6, kSqlServer);
    ASSERT_EQ(serverStep6.size(), 13u);
    EXPECT_EQ(serverStep6[1], "ALTER TABLE [ShopInfo] WITH NOCHECK ADD CONSTRAINT "
                              "[aaaaaShopInfo_PK] PRIMARY KEY  NONCLUSTERED ([ID])");
    EXPECT_EQ(serverStep6[12], "ALTER TABLE [CalibrationRecords] NOCHECK CONSTRAINT "
                               "[CalibrationRecords_FK01]");
    EXPECT_EQ(texts(14, kAccess)[6],
              "UPDATE InspectionRecords Set VisualInspectionResult = 42 WHERE "
              "VisualInspectionResult IS NULL");
    // Statements per step in the Access and SQL Server dialects.
    const int accessCounts[] = {0, 6, 8, 6, 4, 4, 7, 4, 4, 2, 2, 2, 15, 1, 11, 5, 1, 2, 1, 1, 1, 1};
    const int serverCounts[] = {0, 6,  8, 6,  4, 4, 13, 4, 4, 2, 2,
                                3, 16, 1, 11, 5, 1, 2,  2, 1, 1, 1};
    for (int step = 1; step <= 21; ++step)
    {
        EXPECT_EQ(static_cast<int>(texts(step, kAccess).size()), accessCounts[step]) << step;
        EXPECT_EQ(static_cast<int>(texts(step, kSqlServer).size()), serverCounts[step]) << step;
        // SQLite sends one statement per Access row for every step, its text being the mapped
        // Access text.
        EXPECT_EQ(texts(step, kSQLite).size(), texts(step, kAccess).size()) << step;
    }
    // Step 22 has no statement rows. The selection-value seed list holds 60 entries, ending with
    // "8AL".
    EXPECT_TRUE(SchemaSteps::RowsOf(22, kAccess).empty());
    EXPECT_EQ(SchemaSteps::SelectionValueSeeds().size(), 60u);
    EXPECT_STREQ(SchemaSteps::SelectionValueSeeds()[59].text, "8AL");
}

TEST(SchemaSteps, CityLineSplitsIntoCityStateAndZip)
{
    struct Case
    {
        const char* line;
        const char* city;
        const char* state;
        const char* zip;
    };
    // Commas and semicolons both separate the parts, and each part is trimmed. A line with no
    // separator, like "IL 62701", lands whole in the state field. Empty parts, as in ",,", give
    // empty fields.
    const Case cases[] = {{" Springfield , IL ; 62701 ", "Springfield", "IL", "62701"},
                          {"Springfield; IL", "Springfield", "IL", ""},
                          {"IL 62701", "", "IL 62701", ""},
                          {"", "", "", ""},
                          {",,", "", "", ""}};
    for (const Case& c : cases)
    {
        CString city, state, zip;
        SplitCityStateZip(c.line, city, state, zip);
        EXPECT_EQ(city, c.city) << c.line;
        EXPECT_EQ(state, c.state) << c.line;
        EXPECT_EQ(zip, c.zip) << c.line;
    }
}
} // namespace
