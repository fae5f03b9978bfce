/*
 * Tests CCalibrationWizardDatabase against a fresh database copy on the embedded engine.
 * WizardDatabase fixes the version number and stubs StoreCalibrationSet, so only the inspector
 * list, the delete-button password and the calibration rows are exercised. The fixture sets the
 * driver environment before TestDatabase is built, then opens the connection in SetUp. The tests
 * cover inspector lookup and ordering, the round trip of one row, the driver's own error text once
 * the tables are dropped, and a database with no connection.
 */
#include "instruments/ui/CalibrationWizardDatabase.h"

#include "base/ScriptedMessageBoxes.h"
#include "database/DeleteButtonPassword.h"
#include "database/core/CalibrationRecords.h"
#include "database/testing/DatabaseTestSupport.h"
#include "document/CorvaneDoc.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The embedded engine's driver settings and the blank database, for the
// database tests' fresh copies.
void UseTestDatabaseSettings()
{
    ::setenv("ODBCSYSINI", CORVANE_TEST_ODBCSYSINI, 1);
    ::setenv("CORVANE_SHARE_DIR", CORVANE_TEST_SHARE_DIR, 1);
    ::setenv("CORVANE_TEST_ENGINE", "sqlite", 1);
}

class WizardDatabase : public CCalibrationWizardDatabase
{
public:
    using CCalibrationWizardDatabase::CCalibrationWizardDatabase;
    // A fixed version number keeps the tests independent of the build's.
    int GetVersionNumber() const override { return 4000; }
    // Left empty here, so no calibration set is written by these tests.
    void StoreCalibrationSet(const CCorvaneDoc&) override {}
};

class CalibrationWizardDatabaseTest : public testing::Test
{
protected:
    // An ASSERT in SetUp ends the test before its body when the copy cannot be opened.
    void SetUp() override { ASSERT_TRUE(m_test->Open(m_connection)); }

    // The comma operator sets the environment before TestDatabase is constructed. m_test is
    // declared before m_connection, so it is also built first.
    std::unique_ptr<TestDatabase> m_test =
        (UseTestDatabaseSettings(), std::make_unique<TestDatabase>());
    CDatabaseConnection m_connection;
};

} // namespace

TEST_F(CalibrationWizardDatabaseTest, InspectorsAreListedFoundAndAdded)
{
    WizardDatabase database(&m_connection);
    ASSERT_TRUE(database.IsDatabaseOpen());
    // Each lookup must succeed and hand back the name as given; the ID it returns is what the
    // comparisons below use.
    const auto findOrAdd = [&](const char* name, bool& added)
    {
        CInspectorEntry inspector;
        EXPECT_TRUE(database.FindOrAddInspector(name, inspector, added)) << name;
        EXPECT_EQ(inspector.m_strName, name);
        return inspector.m_nID;
    };
    bool added = false;
    // A name with an apostrophe goes through both the search and the insert; the first lookup adds
    // it.
    const int zoe = findOrAdd("Zoe O'Neil", added);
    EXPECT_TRUE(added);
    const int adam = findOrAdd("Adam", added);
    EXPECT_GT(zoe, 0);
    EXPECT_NE(zoe, adam);
    // The second time the name is found, not added again.
    EXPECT_EQ(findOrAdd("Zoe O'Neil", added), zoe);
    EXPECT_FALSE(added);
    const std::vector<CInspectorEntry> inspectors = database.GetInspectors();
    std::vector<CString> names;
    for (const CInspectorEntry& inspector : inspectors)
        names.push_back(inspector.m_strName);
    EXPECT_NE(std::find(names.begin(), names.end(), CString("Adam")), names.end());
    // The listed names must be in case-insensitive order.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                               [](const CString& a, const CString& b)
                               { return a.CompareNoCase(b) < 0; }));

    // No password exists in the fresh copy. One set through the bare connection is then seen by
    // the wizard's database object.
    EXPECT_FALSE(database.HasDeleteButtonPassword());
    SetDeleteButtonPassword(m_connection, "secret");
    EXPECT_TRUE(database.HasDeleteButtonPassword());
}

TEST_F(CalibrationWizardDatabaseTest, AFinishedCalibrationBecomesARow)
{
    WizardDatabase database(&m_connection);
    CCalibrationRecordValues row;
    row.m_nInspectedByID = 3;
    row.m_nCalibratedFrequencyHz = 152637;
    row.m_nCalibratedBaseline = 300;
    row.m_nCalibrationPeaksFound = 6;
    row.m_nAveragePeakHeight = 340;
    row.m_nAveragePeakWidthDegrees = 12;
    row.m_CalibrationDate = COleDateTime(2026, 12, 12, 23, 30, 0);
    row.m_nUnitOnTimeSec = 3600;
    row.m_strUnitSerialNumber = "A001111";
    row.m_nAccelXMin = 648;
    row.m_nAccelXMax = 3448;
    row.m_nAccelYMin = 650;
    row.m_nAccelYMax = 3446;
    row.m_nSoftwareVersion = 4000;
    row.m_nFirmwareVersion = 201;
    row.m_nProbeID = 10002;
    row.m_nShopID = 1;
    row.m_strProbeSerialNo = "P-1234";
    row.m_strCalStdSerialNo = "CS-99";
    row.m_nProbeAccelType = 1;
    // A positive ID means the row was stored; the error tests below expect 0 when nothing is
    // stored.
    const int id = database.AddCalibrationRecord(row);
    ASSERT_GT(id, 0);

    CCalibrationRecords stored(&m_connection);
    // Filtering on the new ID reads back just that row.
    stored.m_strFilter.Format("ID = %d", id);
    ASSERT_TRUE(stored.Open());
    ASSERT_FALSE(stored.IsEOF());
    EXPECT_EQ(stored.m_CalibratedFrequencyHz, 152637);
    EXPECT_EQ(stored.m_AveragePeakHeight, 340);
    EXPECT_EQ(stored.m_UnitOnTimeSec, 3600);
    EXPECT_EQ(stored.m_strUnitSerialNumber, "A001111");
    EXPECT_EQ(stored.m_AccelXMax, 3448);
    EXPECT_EQ(stored.m_ProbeID, 10002);
    EXPECT_EQ(stored.m_strProbeSerialNo, "P-1234");
    EXPECT_EQ(stored.m_strCalStdSerialNo, "CS-99");
    // A new row is stored as not deleted.
    EXPECT_EQ(stored.m_IsDeleted, 0);
}

// A database error is the recordset's: the driver's text, and nothing
// stored.
TEST_F(CalibrationWizardDatabaseTest, ADatabaseErrorIsToldInTheDriversWords)
{
    WizardDatabase database(&m_connection);
    // With both tables gone, each call below fails in the driver.
    m_connection.ExecuteSQL("DROP TABLE CalibrationRecords");
    m_connection.ExecuteSQL("DROP TABLE Inspectors");
    ScriptedMessageBoxes boxes;
    // An empty row is enough here, since the insert fails on the missing table.
    EXPECT_EQ(database.AddCalibrationRecord({}), 0);
    CInspectorEntry found;
    bool added = true;
    EXPECT_FALSE(database.FindOrAddInspector("Jane", found, added));
    EXPECT_FALSE(added);
    EXPECT_TRUE(database.GetInspectors().empty());
    // One box per failing call: the record insert, the inspector lookup and the inspector list.
    ASSERT_EQ(boxes.Count(), 3u);
    for (const CString& text : boxes.Texts())
    {
        EXPECT_FALSE(text.IsEmpty());
        // Each text must not contain the phrase "could not be" and must hold the driver's "no such
        // table", matched in lower case.
        EXPECT_LT(text.Find("could not be"), 0) << text.GetString();
        CString lower = text;
        EXPECT_GE(lower.MakeLower().Find("no such table"), 0) << text.GetString();
    }
}

TEST(CalibrationWizardNoDatabaseTest, WithoutAConnectionNothingIsDone)
{
    // A null connection: every call fails without showing a message or touching a table.
    WizardDatabase database(nullptr);
    EXPECT_FALSE(database.IsDatabaseOpen());
    EXPECT_TRUE(database.GetInspectors().empty());
    CInspectorEntry found;
    bool added = true;
    EXPECT_FALSE(database.FindOrAddInspector("Jane", found, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(database.AddCalibrationRecord({}), 0);
}
