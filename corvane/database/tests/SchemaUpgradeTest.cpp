#include "database/testing/DatabaseTestSupport.h"

#include "base/WaitCursor.h"
#include "database/DeleteButtonPassword.h"
#include "database/core/BlankDatabaseSeeds.h"
#include "database/core/CalibrationRecords.h"
#include "database/core/Inspectors.h"
#include "database/core/SettingsRecordset.h"
#include "database/core/ShopInfoRecordset.h"
#include "database/hydro/HydroRecords.h"
#include "odbc/DBException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace
{
bool Shown(const ScriptedMessageBoxes& boxes, const char* start)
{
    for (const CString& text : boxes.Texts())
        if (text.Find(start) == 0)
            return true;
    return false;
}

// Counts the wait cursor's begins and ends while it lives, and whether the
// wait was on when each message box came.
class WaitCursorCount
{
public:
    WaitCursorCount()
    {
        m_previous = SetWaitCursorHandler([this](bool waiting) { ++(waiting ? begins : ends); });
        m_previousBoxes = SetMessageBoxHandler(
            [this](const CString&, const CString&, UINT type)
            {
                boxesWhileWaiting += IsWaitCursorShown() ? 1 : 0;
                return DefaultMessageBoxAnswer(type);
            });
    }
    ~WaitCursorCount()
    {
        SetWaitCursorHandler(std::move(m_previous));
        SetMessageBoxHandler(std::move(m_previousBoxes));
    }
    int begins = 0;
    int ends = 0;
    int boxesWhileWaiting = 0;

private:
    WaitCursorHandler m_previous;
    MessageBoxHandler m_previousBoxes;
};

TEST(DB_SUITE(SchemaUpgrade), BlankDatabaseReachesTheCurrentSchemaWithItsRows)
{
    ScriptedMessageBoxes boxes;
    TestDatabase test;
    CDatabaseConnection db;
    ASSERT_TRUE(test.Open(db)) << boxes.Last().GetString();
    EXPECT_EQ(db.ReadSchemaVersion(), 23);
    EXPECT_EQ(db.m_nDialect, test.IsPostgreSQL() ? SqlDialect::kPostgreSQL : SqlDialect::kSQLite);
    EXPECT_TRUE(Shown(boxes, "Corvane will now fix InspectedByID"));
    EXPECT_TRUE(Shown(boxes, "InspectedByID field in the database has been fixed."));
    EXPECT_TRUE(Shown(boxes, "Please re-enter the DOT RIN number"));

    EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM SelectionValues"), 63);
    EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM SelectionValues WHERE ValueType = 1"), 14);
    EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM SelectionValues WHERE ValueType = 9"), 23);

    // The shop of the registry, its city line split in three.
    CShopInfoRecordset shop(&db);
    ASSERT_TRUE(shop.OpenByID(db.m_nShopID));
    ASSERT_FALSE(shop.IsEOF());
    EXPECT_EQ(shop.m_strName, "Dive & Test; \"Shop\"");
    EXPECT_EQ(shop.m_strCity, "Port Town");
    EXPECT_EQ(shop.m_strState, "ST");
    EXPECT_EQ(shop.m_strZipCode, "12345");
    EXPECT_EQ(shop.m_strEmail, "shop@example.com");
    EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM ShopInfo"), 1);

    // The blank calibration record and the blank hydro record with its
    // tester, the deleted inspector "None".
    int blankCal = 0;
    int blankHydro = 0;
    ASSERT_TRUE(db.GetSettingInt(CSettingsRecordset::kBlankCalibrationRecordID, blankCal));
    ASSERT_TRUE(db.GetSettingInt(CSettingsRecordset::kBlankHydroRecordID, blankHydro));
    EXPECT_EQ(blankCal, db.m_nBlankCalibrationRecordID);
    EXPECT_EQ(blankHydro, db.m_nBlankHydroRecordID);
    CCalibrationRecords cal(&db);
    cal.m_strFilter = "ID = ?";
    cal.m_params = {CDBValue::Long(blankCal)};
    ASSERT_TRUE(cal.Open());
    ASSERT_FALSE(cal.IsEOF());
    EXPECT_EQ(cal.m_ProbeID, 10001);
    EXPECT_EQ(cal.m_ShopID, 0);
    EXPECT_EQ(cal.m_CalibrationDate, COleDateTime(2007, 1, 1, 0, 0, 0));

    CHydroRecords hydro(&db);
    ASSERT_TRUE(hydro.OpenByID(blankHydro));
    ASSERT_FALSE(hydro.IsEOF());
    CInspectors none(&db);
    ASSERT_TRUE(none.FindByID(hydro.m_TestedByID));
    ASSERT_FALSE(none.IsEOF());
    EXPECT_EQ(none.m_strName, "None");
    EXPECT_EQ(none.m_IsDeleted, 1);
    EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM HydroRecords"), 1);
    EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM Inspectors"), 1);
}

#ifdef CORVANE_POSTGRES_TESTS
// A shop's new, empty server database gets the tables and the lists the
// hydro intake requires, as the shipped blank file has them; opening it
// again adds nothing, and an existing database (the test above) gets none.
TEST(DB_SUITE(SchemaUpgrade), EmptyServerDatabaseGetsTheTablesAndTheHydroLists)
{
    ScriptedMessageBoxes boxes;
    TestDatabase test(true);
    const long seeds = static_cast<long>(CBlankDatabaseSeeds::Seeds().size());
    for (int open = 0; open < 2; ++open)
    {
        SCOPED_TRACE(open);
        CDatabaseConnection db;
        const char* share = std::getenv("CORVANE_SHARE_DIR");
        db.m_strBlankDatabaseFolder = share ? share : "";
        ASSERT_TRUE(test.Open(db)) << boxes.Last().GetString();
        EXPECT_EQ(db.ReadSchemaVersion(), CDatabaseConnection::kSchemaVersion);
        EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM SelectionValues"), 63 + seeds);
        for (int type : {CBlankDatabaseSeeds::kRegulatoryAgency, CBlankDatabaseSeeds::kPressure,
                         CBlankDatabaseSeeds::kServiceSize, CBlankDatabaseSeeds::kREESource})
        {
            CString sql;
            sql.Format("SELECT COUNT(*) AS N FROM SelectionValues WHERE ValueType = %d", type);
            EXPECT_GT(test.CountRows(sql), 0) << "value type " << type;
        }
    }
}
#else
// An empty SQLite file named by a data source is brought up as the embedded
// file is: the schema-1 tables from the share folder, then the upgrade.
TEST(SchemaUpgrade, EmptySQLiteDataSourceGetsTheTablesAndTheHydroLists)
{
    ScriptedMessageBoxes boxes;
    TestDatabase test;
    const std::filesystem::path file = test.m_folder / "empty.db";
    std::ofstream(file).close();
    {
        std::ofstream ini(test.m_folder / "odbc.ini");
        ini << "[corvane_empty]\nDriver=SQLite3\nDatabase=" << file.string() << "\n";
    }
    setenv("ODBCINI", (test.m_folder / "odbc.ini").c_str(), 1);
    const long seeds = static_cast<long>(CBlankDatabaseSeeds::Seeds().size());
    for (int open = 0; open < 2; ++open)
    {
        SCOPED_TRACE(open);
        CDatabaseConnection db;
        test.Prepare(db);
        const char* share = std::getenv("CORVANE_SHARE_DIR");
        db.m_strBlankDatabaseFolder = share ? share : "";
        ASSERT_TRUE(db.OpenDSN("corvane_empty")) << boxes.Last().GetString();
        EXPECT_EQ(db.ReadSchemaVersion(), CDatabaseConnection::kSchemaVersion);
        EXPECT_NE(db.m_nBlankHydroRecordID, 0);
        EXPECT_EQ(CountRowsOf(db, "SELECT COUNT(*) AS N FROM SelectionValues"), 63 + seeds);
    }
    unsetenv("ODBCINI");
}
#endif

TEST(DB_SUITE(SchemaUpgrade), CurrentSchemaRunsNoStepAndNewerSchemaIsRefusedUntouched)
{
    TestDatabase test;
    {
        ScriptedMessageBoxes boxes;
        CDatabaseConnection db;
        ASSERT_TRUE(test.Open(db));
    }
    {
        ScriptedMessageBoxes boxes;
        CDatabaseConnection db;
        db.m_nShopID = 0;
        ASSERT_TRUE(test.Open(db));
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().GetString();
        EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM SelectionValues"), 63);
        EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM ShopInfo"), 1);
        EXPECT_NE(db.m_nShopID, 0);
    }
    test.Execute("UPDATE Version SET Version = 24");
    const std::string before = test.FileBytes();
    {
        ScriptedMessageBoxes boxes;
        CDatabaseConnection db;
        EXPECT_FALSE(test.Open(db));
        EXPECT_FALSE(db.IsOpen());
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Find("The database schema number is newer"), 0);
    }
    EXPECT_EQ(test.CountRows("SELECT Version AS N FROM Version"), 24);
    EXPECT_EQ(test.FileBytes(), before);
}

// A schema number below 1 runs no step and the database opens as after an
// upgrade; a Version table without its row is refused with a message, the
// file untouched.
TEST(DB_SUITE(SchemaUpgrade), ANegativeSchemaRunsNoStepAndAMissingOneIsTold)
{
    TestDatabase test;
    {
        ScriptedMessageBoxes boxes;
        CDatabaseConnection db;
        ASSERT_TRUE(test.Open(db));
    }
    test.Execute("UPDATE Version SET Version = -3");
    {
        ScriptedMessageBoxes boxes;
        CDatabaseConnection db;
        EXPECT_TRUE(test.Open(db));
        EXPECT_TRUE(db.IsOpen());
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().GetString();
        EXPECT_EQ(db.ReadSchemaVersion(), -3);
    }
    test.Execute("DELETE FROM Version");
    const std::string before = test.FileBytes();
    {
        ScriptedMessageBoxes boxes;
        CDatabaseConnection db;
        EXPECT_FALSE(test.Open(db));
        EXPECT_FALSE(db.IsOpen());
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Find("The database holds no schema number"), 0)
            << boxes.Last().GetString();
    }
    EXPECT_EQ(test.FileBytes(), before);
}

// A step that fails is rolled back whole, the version stays, and once the
// cause is gone the next open resumes at that step.
TEST(DB_SUITE(SchemaUpgrade), FailedStepLeavesTheVersionBeforeItAndResumesLater)
{
    TestDatabase test;
    test.Execute("UPDATE Version SET Version = 3");
    test.Execute("ALTER TABLE CalibrationRecords ADD UnitOnTimeSec INT");
    test.Execute("ALTER TABLE CalibrationRecords ADD UnitSerialNumber VARCHAR(50)");
    test.Execute("ALTER TABLE InspectionRecords ADD UnitOnTimeSec INT");
    test.Execute("ALTER TABLE CalibrationRecords ADD AccelXMin INT");
    test.Execute("ALTER TABLE CalibrationRecords ADD AccelXMax INT");
    test.Execute("ALTER TABLE CalibrationRecords ADD AccelYMin INT");
    test.Execute("ALTER TABLE CalibrationRecords ADD AccelYMax INT");
    // Step 3 adds this column last: its first statements succeed, then it fails.
    test.Execute("ALTER TABLE CalibrationRecords ADD ProbeID INT");
    CString shown;
    {
        ScriptedMessageBoxes boxes;
        CDatabaseConnection db;
        EXPECT_FALSE(test.Open(db));
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(boxes.Count(), 1u);
        shown = boxes.Last();
    }
    EXPECT_EQ(test.CountRows("SELECT Version AS N FROM Version"), 3);
    EXPECT_THROW(test.Execute("SELECT SoftwareVersion FROM CalibrationRecords"), CDBException);
    // The failure is told in the driver's own words, as the same statement's
    // error reads.
    CString driverText;
    try
    {
        test.Execute("ALTER TABLE CalibrationRecords ADD ProbeID INT");
    }
    catch (const CDBException& e)
    {
        e.GetErrorMessage(driverText);
    }
    EXPECT_FALSE(driverText.IsEmpty());
    EXPECT_EQ(shown, driverText);

    test.Execute("ALTER TABLE CalibrationRecords DROP COLUMN ProbeID");
    ScriptedMessageBoxes boxes;
    CDatabaseConnection db;
    ASSERT_TRUE(test.Open(db));
    EXPECT_EQ(db.ReadSchemaVersion(), 23);
}

// Every step that runs (step 19 walks all hydro rows) shows the wait
// cursor until it is done, also a step that fails; an open that needs no
// step shows none.
TEST(DB_SUITE(SchemaUpgrade), EachStepRunsUnderTheWaitCursor)
{
    TestDatabase test;
    {
        ScriptedMessageBoxes boxes;
        CDatabaseConnection db;
        ASSERT_TRUE(test.Open(db)) << boxes.Last().GetString();
    }
    // Back at schema 19 with a hydro row of an older program: steps 19 to
    // 22 run again.
    test.Execute("UPDATE Version SET Version = 19");
    test.Execute("ALTER TABLE InspectionRecords DROP COLUMN ValveTrackingNo");
    test.Execute("INSERT INTO HydroRecords (TestedByID, TotalExpCC, PermanentExpCC, ElasticExpCC, "
                 "PercentPermanentExp) VALUES (1, 50, 5, 0, 0)");
    {
        WaitCursorCount wait;
        CDatabaseConnection db;
        ASSERT_TRUE(test.Open(db));
        EXPECT_EQ(wait.begins, 4);
        EXPECT_EQ(wait.ends, 4);
        EXPECT_FALSE(IsWaitCursorShown());
    }
    EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM HydroRecords WHERE TotalExpCC = 50 AND "
                             "ElasticExpCC = 45 AND PercentPermanentExp = 10"),
              1);
    {
        WaitCursorCount wait;
        CDatabaseConnection db;
        ASSERT_TRUE(test.Open(db));
        EXPECT_EQ(wait.begins, 0);
    }
    // Step 20 fails on the column that is there: its error is shown after
    // the wait has ended.
    test.Execute("UPDATE Version SET Version = 20");
    {
        WaitCursorCount wait;
        CDatabaseConnection db;
        EXPECT_FALSE(test.Open(db));
        EXPECT_EQ(wait.begins, 1);
        EXPECT_EQ(wait.ends, 1);
        EXPECT_EQ(wait.boxesWhileWaiting, 0);
        EXPECT_FALSE(IsWaitCursorShown());
    }
}

TEST(DB_SUITE(SchemaUpgrade), InspectorRepairKeepsReferencesOfMissingCalibrations)
{
    TestDatabase test;
    test.Execute("INSERT INTO CalibrationRecords (ID, InspectedByID, IsDeleted) VALUES (5, 7, 0)");
    test.Execute("INSERT INTO InspectionRecords (CustomerID, InspectedByID, CalibrationRecordID, "
                 "SerialNumber, IsDeleted) VALUES (1, 1, 5, 'A1', 0)");
    test.Execute("INSERT INTO InspectionRecords (CustomerID, InspectedByID, CalibrationRecordID, "
                 "SerialNumber, IsDeleted) VALUES (1, 3, 2000000000, 'A2', 0)");
    test.Execute("INSERT INTO InspectionRecords (CustomerID, InspectedByID, CalibrationRecordID, "
                 "SerialNumber, IsDeleted) VALUES (1, 4, 6, 'A3', 0)");
    ScriptedMessageBoxes boxes;
    CDatabaseConnection db;
    ASSERT_TRUE(test.Open(db));
    EXPECT_EQ(test.CountRows("SELECT InspectedByID AS N FROM InspectionRecords WHERE "
                             "SerialNumber = 'A1'"),
              7);
    EXPECT_EQ(test.CountRows("SELECT InspectedByID AS N FROM InspectionRecords WHERE "
                             "SerialNumber = 'A2'"),
              3);
    EXPECT_EQ(test.CountRows("SELECT InspectedByID AS N FROM InspectionRecords WHERE "
                             "SerialNumber = 'A3'"),
              4);
    // Existing inspections point to the blank hydro record and the shop.
    EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM InspectionRecords WHERE HydroRecordID = "
                             "(SELECT MIN(ID) FROM HydroRecords) AND ShopID > 0 AND "
                             "VisualInspectionResult = 3"),
              3);
}

// The last step gives inspections without a shop the first shop of the
// table, whichever shop this station works as; the station keeps its own.
TEST(DB_SUITE(SchemaUpgrade), LastStepGivesInspectionsWithoutAShopTheFirstShop)
{
    TestDatabase test;
    int firstShop = 0;
    {
        ScriptedMessageBoxes boxes;
        CDatabaseConnection db;
        ASSERT_TRUE(test.Open(db));
        firstShop = db.m_nShopID;
    }
    test.Execute("INSERT INTO ShopInfo (Name, IsDeleted) VALUES ('Second', 0)");
    test.Execute("INSERT INTO InspectionRecords (CustomerID, InspectedByID, CalibrationRecordID, "
                 "SerialNumber, IsDeleted, ShopID) VALUES (1, 1, 0, 'A1', 0, 0)");
    test.Execute("UPDATE Version SET Version = 22");
    ScriptedMessageBoxes boxes;
    CDatabaseConnection db;
    const long second = test.CountRows("SELECT ID AS N FROM ShopInfo WHERE Name = 'Second'");
    db.m_nShopID = static_cast<int>(second);
    ASSERT_TRUE(test.Open(db));
    EXPECT_EQ(db.ReadSchemaVersion(), 23);
    EXPECT_EQ(db.m_nShopID, second);
    EXPECT_EQ(test.CountRows("SELECT ShopID AS N FROM InspectionRecords WHERE SerialNumber = 'A1'"),
              firstShop);
}

TEST(DB_SUITE(SchemaUpgrade), DeletePasswordIsKeptAsAHashAndAClearOneIsHashedOnOpen)
{
    TestDatabase test;
    {
        ScriptedMessageBoxes boxes;
        CDatabaseConnection db;
        ASSERT_TRUE(test.Open(db));
        EXPECT_TRUE(CheckDeleteButtonPassword(db, "")) << "an unset password accepts nothing";
        EXPECT_FALSE(CheckDeleteButtonPassword(db, "x"));
        SetDeleteButtonPassword(db, "Secret'1");
        EXPECT_TRUE(CheckDeleteButtonPassword(db, "Secret'1"));
        EXPECT_FALSE(CheckDeleteButtonPassword(db, "secret'1"));
        EXPECT_FALSE(CheckDeleteButtonPassword(db, ""));
        EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM Settings WHERE Val = 'Secret''1'"), 0);
    }
    // A password an older program stored in the clear.
    test.Execute("UPDATE Settings SET Val = 'plain' WHERE Name = 'DeleteButtonPassword'");
    ScriptedMessageBoxes boxes;
    CDatabaseConnection db;
    ASSERT_TRUE(test.Open(db));
    EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM Settings WHERE Val = 'plain'"), 0);
    EXPECT_TRUE(CheckDeleteButtonPassword(db, "plain"));
}
} // namespace

namespace
{
// A database at schema 22 whose blank records and their Settings rows are
// gone, as an older program could leave it.
void BackAtSchema22WithoutBlankRecords(TestDatabase& test)
{
    {
        ScriptedMessageBoxes boxes;
        CDatabaseConnection db;
        ASSERT_TRUE(test.Open(db));
    }
    test.Execute("DELETE FROM Settings");
    test.Execute("DELETE FROM CalibrationRecords");
    test.Execute("UPDATE Version SET Version = 22");
}
} // namespace

// Step 22 runs once the blank hydro record's key has been read: without it
// the upgrade stops before step 22 writes anything.
TEST(DB_SUITE(SchemaUpgrade), LastStepWaitsForTheBlankHydroRecordsKey)
{
    TestDatabase test;
    BackAtSchema22WithoutBlankRecords(test);
    ScriptedMessageBoxes boxes;
    CDatabaseConnection db;
    EXPECT_FALSE(test.Open(db));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Could not load blank hydro record ID."});
    EXPECT_EQ(test.CountRows("SELECT Version AS N FROM Version"), 22);
    EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM CalibrationRecords"), 0);
}

// A database error in step 22 is the opener's to tell, in its own words with
// the driver's text; the step leaves nothing behind and the program goes on
// without database functions.
TEST(DB_SUITE(SchemaUpgrade), LastStepErrorsReachTheOpener)
{
    TestDatabase test;
    BackAtSchema22WithoutBlankRecords(test);
    // Keep row 3 so that step 22 runs, and refuse the blank calibration row.
    test.Execute("INSERT INTO Settings (Name, Val) VALUES ('BlankHydroRecordID', '1')");
    if (test.IsPostgreSQL())
    {
        test.Execute("CREATE FUNCTION refuse_row() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                     "'refused by the test'; END $$ LANGUAGE plpgsql");
        test.Execute("CREATE TRIGGER refuse BEFORE INSERT ON CalibrationRecords FOR EACH ROW "
                     "EXECUTE FUNCTION refuse_row()");
    }
    else
        test.Execute("CREATE TRIGGER refuse BEFORE INSERT ON CalibrationRecords BEGIN SELECT "
                     "RAISE(ABORT, 'refused by the test'); END");
    ScriptedMessageBoxes boxes;
    CDatabaseConnection db;
    EXPECT_FALSE(test.Open(db));
    EXPECT_FALSE(db.IsOpen());
    ASSERT_EQ(boxes.Count(), 1u);
    const CString opener = test.IsPostgreSQL() ? CString("Data source: '")
                                               : "Could not open database '" +
                                                     Folder(test.m_folder) + "corvane4.mdb'. ";
    EXPECT_EQ(boxes.Last().Find(opener), 0) << boxes.Last().GetString();
    EXPECT_GE(boxes.Last().Find("refused by the test"), 0) << boxes.Last().GetString();
    EXPECT_EQ(test.CountRows("SELECT Version AS N FROM Version"), 22);
    EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM Inspectors WHERE Name = 'None'"), 1);
    EXPECT_EQ(test.CountRows("SELECT COUNT(*) AS N FROM Settings"), 1);
}
