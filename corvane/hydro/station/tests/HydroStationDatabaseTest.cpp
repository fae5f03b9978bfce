/*
 * Runs the hydro station's database paths against a real test database through
 * DatabaseDocumentFixture. The paths covered are storing jacket results, loading cylinders by
 * serial number, editing specification ratios, opening the specification list, looking up valve
 * tracking numbers, storing calibration entries and writing hydro rows. Enter creates a cylinder
 * as data entry does, through CCorvaneDoc::SaveToDatabase. It returns the row IDs and the jacket
 * readings that CHydroJacketSaver::Save needs, and MakeTest supplies the values shared by one test
 * run. Outcomes are checked through the messages collected in m_boxes and through row counts from
 * Count. A raw connection edits rows directly to build the bad cases.
 */
#include "database/testing/DatabaseDocumentFixture.h"

#include "database/DocumentDatabase.h"
#include "database/core/CustomersRecordset.h"
#include "database/core/InspectionRecords.h"
#include "database/hydro/HydroRecords.h"
#include "database/hydro/HydroRecordsREEandREESource.h"
#include "document/CorvaneDoc.h"
#include "hydro/records/HydroAcqSingleData.h"
#include "hydro/records/HydroAcqSingleDataNode.h"
#include "hydro/station/HydroCalibrationEntry.h"
#include "hydro/station/HydroCylinderLoader.h"
#include "hydro/station/HydroJacketSaver.h"
#include "hydro/station/HydroSpecData.h"
#include "hydro/station/HydroSpecDataSource.h"
#include "hydro/station/ValveTrackingLookup.h"
#include "signal/InspectionOutcome.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
class DB_SUITE(HydroStation) : public DatabaseDocumentFixture
{
protected:
    // A cylinder entered at the hydro station: an inspection with its hydro
    // row (not yet tested) and its data file.
    CHydroJacketSaver::Jacket Enter(const char* serial, const char* code = "",
                                    COleDateTime testDate = COleDateTime(2023, 5, 6, 7, 8, 9))
    {
        CCorvaneDoc doc;
        doc.m_strCustomerName = "Dive Shop";
        doc.m_strInspectorName = "Entry";
        doc.m_strSerialNumber = serial;
        doc.m_strManufacturer = "Luxfer";
        doc.m_strSpecification = "3AL";
        doc.m_nCustomerID = CustomerID();
        doc.m_MfgDate = COleDateTime(2011, 4, 1, 0, 0, 0);
        doc.m_PSIFormData.m_strWorkingPressure = "3000 PSI";
        doc.m_PSIFormData.m_strRegulatoryAgency = "DOT";
        doc.m_PSIFormData.m_strGas = "AIR";
        doc.m_PSIFormData.m_strSize = "7 X 25";
        // Flags 3 mark a cylinder that has been entered but not hydro tested. Save ORs
        // kHydroTested onto them, and one test sets flags 1 to make a cylinder that has not passed
        // visual inspection.
        doc.m_nWorkflowFlags = 3;
        doc.m_PSIFormData.m_strTestedBy = "Entry";
        doc.m_PSIFormData.m_hydroTestDate = testDate;
        // The result code entered here decides the loader's answer: "A" is refused as already
        // tested, and "E" loads as a retest.
        doc.m_PSIFormData.m_strTestResultCode = code;
        doc.m_PSIFormData.m_strRemarks = "entered";
        // The data entry and visual inspection IDs 21 and 22 passed here are copied onto the
        // jacket below. On failure, the last message box text explains why.
        EXPECT_TRUE(doc.SaveToDatabase(TRUE, 21, 22, 0, FALSE)) << m_boxes.Last().GetString();
        CHydroJacketSaver::Jacket jacket;
        jacket.m_nInspectionRecordID = doc.m_nInspectionRecordID;
        jacket.m_nHydroRecordID = doc.m_nHydroRecordID;
        jacket.m_nDataFileID = doc.m_nDataFileID;
        jacket.m_nDataEntryByID = 21;
        jacket.m_nVisualInspectionByID = 22;
        // These readings drive the first test's checks. Total 100.5 minus permanent 2.5 gives
        // elastic 98.0, and 2.5 / 100.5 * 100 is the percent permanent. "Yes" and "No" are stored
        // as CodePlus 1 and CodeStar 0.
        jacket.m_strTestPressure = "5000";
        jacket.m_strTotalExpansion = "100.5";
        jacket.m_strPermanentExpansion = "2.5";
        jacket.m_strREE = "150";
        jacket.m_strPlus = "Yes";
        jacket.m_strStar = "No";
        jacket.m_strCode = "A";
        jacket.m_strRemarks = "J1";
        return jacket;
    }

    // Operator ID 31 is stored as the hydro row's TestedByID and supervisor ID 32 as the
    // inspection's HydroTestingSupervisorID. m_Now is the base for the stored test date, which
    // adds one second per jacket number.
    CHydroJacketSaver::Test MakeTest() const
    {
        CHydroJacketSaver::Test test;
        test.m_strOperatorName = "Olive Operator";
        test.m_nOperatorID = 31;
        test.m_strSupervisorName = "Sam Supervisor";
        test.m_nSupervisorID = 32;
        test.m_dDurationSeconds = 30;
        test.m_dTargetPressure = 5000;
        test.m_dRejectLimit = 10;
        test.m_Now = COleDateTime(2024, 6, 1, 10, 0, 0);
        return test;
    }

    // Appends count samples that all share the given expansion, so a stored data file shows which
    // jacket it came from.
    static void AddSamples(CHydroAcqSingleData& samples, int count, double expansion)
    {
        for (int i = 0; i < count; ++i)
            samples.Add(std::make_unique<CHydroAcqSingleDataNode>(i, 100.0 * i, expansion, 1));
    }

    // Reads one number from a query; every query in these tests returns it as column N.
    long Count(const char* sql) { return m_test.CountRows(sql); }

    // Adds the owner on the first call only and keeps its ID, so every cylinder entered in one
    // test shares one customer.
    int CustomerID()
    {
        if (m_nCustomerID == 0)
        {
            CCustomersRecordset customers(&m_db);
            customers.Open();
            m_nCustomerID = customers.AddCustomer("Dive Shop", "", "", "", "", "", "", "");
        }
        return m_nCustomerID;
    }

    // The target rule as the application applies it: five thirds, here
    // with one cylinder's odd service pressure.
    CHydroCylinderLoader MakeLoader()
    {
        // The callback turns the working-pressure text into a target with atof. For example, "3000
        // PSI" reads as 3000, and 3000 * 5 / 3 = 5000 is the target the loader reports. "1e300
        // PSI", "nan" and "0 PSI" give targets that RoundTarget rejects.
        return CHydroCylinderLoader(
            &m_db, [](const CString& spec, const CString& pressure, const COleDateTime&)
            { return std::atof(pressure) * 5.0 / 3.0; });
    }

    // 0 until CustomerID has added the owner.
    int m_nCustomerID = 0;
};

TEST_F(DB_SUITE(HydroStation), SeveralJacketsAreStoredOneSecondApart)
{
    // Three cylinders are entered and then saved as jackets 1 to 3 by one saver and one document,
    // with the second given code B.
    CHydroJacketSaver::Jacket jackets[3] = {Enter("HS1"), Enter("HS2"), Enter("HS3")};
    CCorvaneDoc doc;
    CHydroJacketSaver saver(doc, m_db);
    const CHydroJacketSaver::Test test = MakeTest();
    for (int j = 0; j < 3; ++j)
    {
        // The jacket number sets the stored test time: the test's m_Now plus 1, 2 or 3 seconds.
        jackets[j].m_nJacket = j + 1;
        jackets[j].m_strCode = j == 1 ? "B" : "A";
        CHydroAcqSingleData samples;
        // Jackets get 5, 6 and 7 samples with expansions 10, 20 and 30, so each data file can be
        // told apart.
        AddSamples(samples, 5 + j, 10.0 * (j + 1));
        ASSERT_TRUE(saver.Save(test, jackets[j], samples)) << m_boxes.Last().GetString();
    }
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords"), 3);
    // The last cylinder stays in the document, open for its form.
    EXPECT_EQ(doc.m_nInspectionRecordID, jackets[2].m_nInspectionRecordID);
    EXPECT_FALSE(doc.m_bOpenedFromFile);
    for (int j = 0; j < 3; ++j)
    {
        CHydroRecords hydro(&m_db);
        ASSERT_TRUE(hydro.OpenByID(jackets[j].m_nHydroRecordID));
        // Jacket j + 1 is stored at m_Now plus j + 1 seconds.
        EXPECT_EQ(hydro.m_TestDate, COleDateTime(2024, 6, 1, 10, 0, j + 1));
        EXPECT_EQ(hydro.m_TestedByID, 31);
        EXPECT_EQ(hydro.m_strDispositionCode, j == 1 ? "B" : "A");
        EXPECT_EQ(hydro.m_strPressureUnits, "psi");
        EXPECT_DOUBLE_EQ(hydro.m_dActualPressure, 5000);
        // 98.0 = 100.5 total - 2.5 permanent.
        EXPECT_DOUBLE_EQ(hydro.m_dElasticExpCC, 98.0);
        EXPECT_NEAR(hydro.m_dPercentPermanentExp, 2.5 / 100.5 * 100.0, 1e-9);
        EXPECT_EQ(hydro.m_CodePlus, 1);
        EXPECT_EQ(hydro.m_CodeStar, 0);

        CInspectionRecords row(&m_db);
        row.m_strFilter = "ID = ?";
        row.m_params = {CDBValue::Long(jackets[j].m_nInspectionRecordID)};
        ASSERT_TRUE(row.Open());
        // The saver keeps the entry's flags 3 and adds the hydro-tested bit.
        EXPECT_EQ(row.m_WorkflowFlags, 3 | InspectionOutcome::kHydroTested);
        EXPECT_EQ(row.m_HydroTestingSupervisorID, 32);

        // The data file holds this jacket's samples.
        CCorvaneDoc opened;
        ASSERT_TRUE(opened.OpenFromDatabaseRecord(jackets[j].m_nInspectionRecordID));
        // Reopening the inspection reads its data file back, and the sample count and expansion
        // identify the jacket.
        ASSERT_EQ(opened.m_HydroData.GetSize(), 5 + j);
        EXPECT_DOUBLE_EQ(opened.m_HydroData.GetAt(2)->m_expansion, 10.0 * (j + 1));
        EXPECT_EQ(opened.m_PSIFormData.m_strTestResultCode, j == 1 ? "B" : "A");
        // The tester and the supervisor by name, in the data file.
        EXPECT_EQ(opened.m_PSIFormData.m_strTestedBy, "Olive Operator");
        EXPECT_EQ(opened.m_PSIFormData.m_strSupervisorName, "Sam Supervisor");
    }
}

TEST_F(DB_SUITE(HydroStation), FailedJacketLeavesNoPartialRows)
{
    CHydroJacketSaver::Jacket jacket = Enter("PARTIAL");
    // Kept so that the second half can restore the jacket's real hydro row ID.
    const int realHydro = jacket.m_nHydroRecordID;
    // The hydro row is written after the inspection row: its failure must
    // take the inspection row's change back with it.
    jacket.m_nHydroRecordID = 987654;
    CCorvaneDoc doc;
    CHydroJacketSaver saver(doc, m_db);
    CHydroAcqSingleData samples;
    AddSamples(samples, 3, 1.0);
    EXPECT_FALSE(saver.Save(MakeTest(), jacket, samples));
    // Save fails with the hydro-row message. The inspection row keeps flags 3 and has no
    // supervisor, so its earlier change was undone.
    EXPECT_EQ(m_boxes.Last(), CHydroJacketSaver::kHydroRowMessage);
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE WorkflowFlags = 3"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE "
                    "HydroTestingSupervisorID = 32"),
              0);

    // A missing data file row fails last; the two rows before it go back too.
    jacket.m_nHydroRecordID = realHydro;
    const int realFile = jacket.m_nDataFileID;
    CDatabase raw;
    m_test.OpenRaw(raw);
    // Writes the real data file ID onto the inspection row directly before the jacket is pointed
    // at a data file row that does not exist.
    raw.ExecuteSQL("UPDATE InspectionRecords SET DataFileID = ? WHERE ID = ?",
                   {CDBValue::Long(realFile), CDBValue::Long(jacket.m_nInspectionRecordID)});
    jacket.m_nDataFileID = 987655;
    EXPECT_FALSE(saver.Save(MakeTest(), jacket, samples));
    // The data-file message is shown. The inspection row still has flags 3, and no hydro row took
    // code A, so both earlier writes were undone.
    EXPECT_EQ(m_boxes.Last(), CHydroJacketSaver::kDataFileMessage);
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE WorkflowFlags = 3"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM HydroRecords WHERE DispositionCode = 'A'"), 0);

    // Fixed, the same jacket saves.
    jacket.m_nDataFileID = realFile;
    // With real IDs again, the same saver and jacket store, and exactly one hydro row has code A.
    EXPECT_TRUE(saver.Save(MakeTest(), jacket, samples)) << m_boxes.Last().GetString();
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM HydroRecords WHERE DispositionCode = 'A'"), 1);

    CHydroJacketSaver::Jacket unset;
    // A jacket whose IDs were never set is refused with its own message.
    EXPECT_FALSE(saver.Save(MakeTest(), unset, samples));
    EXPECT_EQ(m_boxes.Last(), CHydroJacketSaver::kIDsNotSetMessage);
}

TEST_F(DB_SUITE(HydroStation), RetestIsStoredAsNewRowsOnceAndUpdatedWhenSavedAgain)
{
    const COleDateTime earlier(2022, 2, 3, 4, 5, 6);
    // Entered with code E at an earlier date, then saved as a retest that carries that date as its
    // previous test.
    CHydroJacketSaver::Jacket jacket = Enter("RETEST1", "E", earlier);
    const int oldInspection = jacket.m_nInspectionRecordID;
    const int oldHydro = jacket.m_nHydroRecordID;
    jacket.m_bRetest = true;
    jacket.m_PreviousTestDate = earlier;
    jacket.m_nJacket = 2;
    CCorvaneDoc doc;
    CHydroJacketSaver saver(doc, m_db);
    CHydroAcqSingleData samples;
    AddSamples(samples, 4, 3.0);
    ASSERT_TRUE(saver.Save(MakeTest(), jacket, samples)) << m_boxes.Last().GetString();

    // Really stored: a new inspection with a new hydro row, the old one kept.
    EXPECT_NE(jacket.m_nInspectionRecordID, oldInspection);
    EXPECT_NE(jacket.m_nHydroRecordID, oldHydro);
    EXPECT_FALSE(jacket.m_bRetest);
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords"), 2);
    CHydroRecords hydro(&m_db);
    ASSERT_TRUE(hydro.OpenByID(jacket.m_nHydroRecordID));
    // The new hydro row remembers the earlier test's date.
    EXPECT_EQ(hydro.m_ReTestOriginalDate, earlier);
    EXPECT_EQ(hydro.m_strDispositionCode, "A");
    CHydroRecords old(&m_db);
    ASSERT_TRUE(old.OpenByID(oldHydro));
    // The earlier hydro row keeps its own code E.
    EXPECT_EQ(old.m_strDispositionCode, "E");

    // Saving again (another jacket failed the first time) adds nothing.
    jacket.m_strCode = "B";
    ASSERT_TRUE(saver.Save(MakeTest(), jacket, samples)) << m_boxes.Last().GetString();
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords"), 2);
    // The second save changed the new row to B without adding an inspection.
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM HydroRecords WHERE DispositionCode = 'B'"), 1);
}

TEST_F(DB_SUITE(HydroStation), CylindersLoadByTheirSerialNumberInAnyCase)
{
    Enter("O'HARA-1");
    CHydroCylinderLoader loader = MakeLoader();
    // The serial is matched after trimming and ignoring case, with a quote inside it. A target of
    // 0 means no target is loaded yet, so any target is taken.
    CHydroCylinderLoader::Result r = loader.Load("  o'hara-1 ", 0.0);
    ASSERT_EQ(r.m_outcome, CHydroCylinderLoader::Outcome::Loaded) << m_boxes.Last().GetString();
    // 5000 = 3000 * 5 / 3, from MakeLoader's rule.
    EXPECT_EQ(r.m_nTargetPressure, 5000);
    // m_rows holds the grid's texts by row index. Row 3 joins agency and specification, and row 5
    // shows the manufacture date as MM/YYYY.
    EXPECT_EQ(r.m_rows[0], "O'HARA-1");
    EXPECT_EQ(r.m_rows[2], "Dive Shop");
    EXPECT_EQ(r.m_rows[3], "DOT 3AL");
    EXPECT_EQ(r.m_rows[4], "3000 PSI");
    EXPECT_EQ(r.m_rows[5], "04/2011");
    EXPECT_EQ(r.m_rows[8], "AIR");
    EXPECT_EQ(r.m_rows[9], "Pass");
    EXPECT_EQ(r.m_rows[10], "5000");
    EXPECT_EQ(r.m_rows[19], "entered");
    EXPECT_FALSE(r.m_load.m_bRetest);
    // Loading also returns the cylinder's data file ID, which is set.
    EXPECT_NE(r.m_nDataFileID, 0);

    // A different target is refused; an empty text clears the column.
    EXPECT_EQ(loader.Load("O'HARA-1", 4000).m_outcome, CHydroCylinderLoader::Outcome::Refused);
    EXPECT_NE(m_boxes.Last().Find("has a different target pressure"), -1);
    // Blank text answers Empty, and an unknown serial is refused with kNotFoundMessage.
    EXPECT_EQ(loader.Load("   ", 0).m_outcome, CHydroCylinderLoader::Outcome::Empty);
    EXPECT_EQ(loader.Load("NOBODY", 0).m_outcome, CHydroCylinderLoader::Outcome::Refused);
    EXPECT_EQ(m_boxes.Last(), CHydroCylinderLoader::kNotFoundMessage);

    // 2995 and 3000 are one target.
    EXPECT_EQ(CHydroCylinderLoader::RoundTarget(2995), 3000);
    EXPECT_EQ(CHydroCylinderLoader::RoundTarget(3000), 3000);
    EXPECT_EQ(CHydroCylinderLoader::RoundTarget(2990.4), 3000);
    EXPECT_EQ(CHydroCylinderLoader::RoundTarget(0.4), 10);
    EXPECT_EQ(CHydroCylinderLoader::RoundTarget(1e9), 1000000000);
    // No test pressure at all: 0 would count as "nothing loaded yet".
    for (double beyond : {0.0, -0.0, -2995.0, 1e9 + 1, -1e9 - 1, 1e300, HUGE_VAL, std::nan("")})
        EXPECT_FALSE(CHydroCylinderLoader::RoundTarget(beyond).has_value()) << beyond;
}

TEST_F(DB_SUITE(HydroStation), RefusedCylindersAreNeverLoaded)
{
    using Outcome = CHydroCylinderLoader::Outcome;
    Enter("TESTED-A", "A");
    Enter("RETEST-E", "E", COleDateTime(2021, 9, 2, 0, 0, 0));
    // Each of these cylinders is entered normally and then spoiled through the raw connection
    // below.
    const int noOwner = Enter("NO-OWNER").m_nInspectionRecordID;
    const int rejected = Enter("VIS-REJ").m_nInspectionRecordID;
    const int notVisual = Enter("NOT-VIS").m_nInspectionRecordID;
    const int hugePressure = Enter("HUGE-WP").m_nInspectionRecordID;
    const int notANumber = Enter("NAN-WP").m_nInspectionRecordID;
    const int zero = Enter("ZERO-WP").m_nInspectionRecordID;
    CDatabase raw;
    m_test.OpenRaw(raw);
    // Working pressures whose target no int holds.
    raw.ExecuteSQL("UPDATE InspectionRecords SET WorkingPressure = '1e300 PSI' WHERE ID = ?",
                   {CDBValue::Long(hugePressure)});
    raw.ExecuteSQL("UPDATE InspectionRecords SET WorkingPressure = 'nan' WHERE ID = ?",
                   {CDBValue::Long(notANumber)});
    raw.ExecuteSQL("UPDATE InspectionRecords SET WorkingPressure = '0 PSI' WHERE ID = ?",
                   {CDBValue::Long(zero)});
    // Customer 9999 refers to no customer row, so the loader finds no owner.
    raw.ExecuteSQL("UPDATE InspectionRecords SET CustomerID = 9999 WHERE ID = ?",
                   {CDBValue::Long(noOwner)});
    // A visual inspection result of 2 is refused with kNeverTestMessage.
    raw.ExecuteSQL("UPDATE InspectionRecords SET VisualInspectionResult = 2 WHERE ID = ?",
                   {CDBValue::Long(rejected)});
    // Flags 1 lack the bit that entry's flags 3 carry, so the loader treats the cylinder as not
    // visually inspected.
    raw.ExecuteSQL("UPDATE InspectionRecords SET WorkflowFlags = 1 WHERE ID = ?",
                   {CDBValue::Long(notVisual)});
    CHydroCylinderLoader loader = MakeLoader();

    struct Case
    {
        const char* serial;
        Outcome outcome;
        const char* message;
    };
    // Each case checks the outcome and a piece of the last message. Working-pressure refusals
    // quote the stored text.
    for (const Case& c :
         {Case{"TESTED-A", Outcome::RefusedCleared, "following test result code 'A'"},
          Case{"NO-OWNER", Outcome::RefusedCleared, CHydroCylinderLoader::kNoOwnerMessage},
          Case{"VIS-REJ", Outcome::RefusedCleared, CHydroCylinderLoader::kNeverTestMessage},
          Case{"NOT-VIS", Outcome::Refused, "has not undergone visual inspection"},
          Case{"HUGE-WP", Outcome::Refused, "working pressure '1e300 PSI'"},
          Case{"NAN-WP", Outcome::Refused, "working pressure 'nan'"},
          Case{"ZERO-WP", Outcome::Refused, "working pressure '0 PSI'"}})
    {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(loader.Load(c.serial, 0).m_outcome, c.outcome);
        EXPECT_NE(m_boxes.Last().Find(c.message), -1) << m_boxes.Last().GetString();
    }

    // Code E loads as a retest. The previous test date is the entered test date, and the remarks
    // row gains " - Prev. Insp: " with that date's month and year.
    const CHydroCylinderLoader::Result retest = loader.Load("retest-e", 0);
    ASSERT_EQ(retest.m_outcome, Outcome::Loaded) << m_boxes.Last().GetString();
    EXPECT_TRUE(retest.m_load.m_bRetest);
    EXPECT_EQ(retest.m_load.m_PreviousTestDate, COleDateTime(2021, 9, 2, 0, 0, 0));
    // The data entry ID 21 given at entry comes back with the load.
    EXPECT_EQ(retest.m_load.m_nDataEntryByID, 21);
    EXPECT_EQ(retest.m_rows[19], "entered - Prev. Insp: 09/2021");
}

TEST_F(DB_SUITE(HydroStation), SpecificationRatiosAreAddedChangedAndDeleted)
{
    using Add = CHydroSpecData::AddResult;
    // Specification names are kept as SelectionValues rows of ValueType 9.
    const long before = Count("SELECT COUNT(*) AS N FROM SelectionValues WHERE ValueType = 9");
    // A new name becomes a specification and gets its ratio in one step.
    ASSERT_EQ(CHydroSpecData::Add(&m_db, 0, "SP-1234", 5, 3), Add::Added);
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM SelectionValues WHERE ValueType = 9"), before + 1);
    int specID = 0;
    for (const auto& spec : CHydroSpecData::LoadSpecifications(&m_db))
        if (spec.m_strName == "SP-1234")
            specID = spec.m_nID;
    ASSERT_NE(specID, 0);
    // A specification that already has a ratio cannot get a second one.
    EXPECT_EQ(CHydroSpecData::Add(&m_db, specID, "SP-1234", 3, 2), Add::AlreadyDefined);
    EXPECT_EQ(m_boxes.Last(), CHydroSpecData::kAlreadyDefinedMessage);
    // The ratio row's ID, read through Count's column N.
    const long id =
        Count("SELECT SpecificationData.ID AS N FROM SpecificationData, SelectionValues "
              "WHERE SelectionValues.ID = SpecID AND Val = 'SP-1234'");
    ASSERT_GT(id, 0);
    // Update replaces the ratio, here with 3/2.
    EXPECT_TRUE(CHydroSpecData::Update(&m_db, static_cast<int>(id), 3, 2));
    EXPECT_EQ(Count("SELECT HTargetPressureDenominator AS N FROM SpecificationData WHERE "
                    "HTargetPressureNumerator = 3"),
              2);
    // Deleting the ratio keeps the specification.
    EXPECT_TRUE(CHydroSpecData::Delete(&m_db, static_cast<int>(id)));
    EXPECT_FALSE(CHydroSpecData::Delete(&m_db, static_cast<int>(id)));
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM SelectionValues WHERE Val = 'SP-1234'"), 1);
}

// Two stations whose entry lists were read before either added the new
// specification both pass it as new (id 0): the second finds the first's
// and is told that it has its ratio, instead of storing the name twice.
TEST_F(DB_SUITE(HydroStation), ASpecificationAddedMeanwhileIsFoundNotAddedAgain)
{
    using Add = CHydroSpecData::AddResult;
    ASSERT_EQ(CHydroSpecData::Add(&m_db, 0, "SP-77", 5, 3), Add::Added);
    // A second Add with ID 0 finds the name stored by the first and answers AlreadyDefined. Only
    // one name row and one ratio row exist afterwards.
    EXPECT_EQ(CHydroSpecData::Add(&m_db, 0, "SP-77", 3, 2), Add::AlreadyDefined);
    EXPECT_EQ(m_boxes.Last(), CHydroSpecData::kAlreadyDefinedMessage);
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM SelectionValues WHERE Val = 'SP-77'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM SpecificationData, SelectionValues "
                    "WHERE SelectionValues.ID = SpecID AND Val = 'SP-77'"),
              1);

    // A specification another station added without a ratio gets this one.
    m_db.ExecuteSQL("INSERT INTO SelectionValues (ValueType, Val) VALUES (9, 'SP-78')");
    // Add reuses that name row and attaches the 7/4 ratio instead of storing the name again.
    EXPECT_EQ(CHydroSpecData::Add(&m_db, 0, "SP-78", 7, 4), Add::Added);
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM SelectionValues WHERE Val = 'SP-78'"), 1);
    EXPECT_EQ(Count("SELECT HTargetPressureNumerator AS N FROM SpecificationData, SelectionValues "
                    "WHERE SelectionValues.ID = SpecID AND Val = 'SP-78'"),
              7);
}

// The list's query that the database refuses is told by the database's own
// message, and the list stays empty.
TEST_F(DB_SUITE(HydroStation), ASpecificationListThatDoesNotOpenShowsTheDatabasesMessage)
{
    CHydroSpecDataSource source;
    m_boxes.Clear();
    // OpenList answers 1 on failure and leaves no recordset. Exactly one message is shown: the
    // database's own text, not the generic rows-not-read text.
    EXPECT_EQ(source.OpenList(&m_db, "SELECT Val FROM NoSuchSpecificationTable"), 1);
    EXPECT_EQ(source.GetRecordset(), nullptr);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_FALSE(m_boxes.Last().IsEmpty());
    EXPECT_EQ(m_boxes.Last().Find("The rows could not be read from the database."), -1)
        << m_boxes.Last().GetString();
}

#ifndef CORVANE_POSTGRES_TESTS
// A list query whose first row the database fails to give is told by the
// database's own message and opens nothing: no recordset is left for the
// grid to show headings over.
TEST_F(DB_SUITE(HydroStation), ASpecificationListWhoseFirstRowFailsOpensNothing)
{
    // A second connection to the same database file, opened with StepAPI=1.
    CDatabase stepping;
    const std::filesystem::path file = m_test.m_folder / CDatabaseConnection::kDatabaseFileName;
    ASSERT_TRUE(
        stepping.OpenEx(CString(("DRIVER={SQLite3};StepAPI=1;Database=" + file.string()).c_str())));
    CHydroSpecDataSource source;
    m_boxes.Clear();
    // SQLite raises an integer overflow for the absolute value of the smallest 64-bit integer.
    EXPECT_EQ(source.OpenList(&stepping, "SELECT abs(-9223372036854775807 - 1) AS Overflow"), 1);
    EXPECT_EQ(source.GetRecordset(), nullptr);
    ASSERT_EQ(m_boxes.Count(), 1u);
    CString text = m_boxes.Last();
    text.MakeLower();
    EXPECT_GE(text.Find("overflow"), 0) << text.GetString();
    // The list's own query still opens.
    EXPECT_EQ(source.OpenList(&m_db, CHydroSpecData::ListSQL()), 0);
    EXPECT_NE(source.GetRecordset(), nullptr);
}
#endif

TEST_F(DB_SUITE(HydroStation), HydroRowUpdateOfAMissingRowAnswersZero)
{
    CPSIFormData form;
    CHydroRecords hydro(&m_db);
    // Updating hydro row 55555, which does not exist, answers 0 instead of an ID.
    EXPECT_EQ(hydro.UpdateFromDocument(form, 55555), 0);
}

TEST_F(DB_SUITE(HydroStation), ValveLookupShowsTheLatestLiveTestWhateverTheCase)
{
    // The same serial is entered twice with different test dates, and a third cylinder is marked
    // deleted below.
    const CHydroJacketSaver::Jacket first =
        Enter("O'BRIEN-7", "A", COleDateTime(2020, 1, 1, 0, 0, 0));
    const CHydroJacketSaver::Jacket second =
        Enter("O'BRIEN-7", "A", COleDateTime(2023, 1, 1, 0, 0, 0));
    const CHydroJacketSaver::Jacket deleted = Enter("GONE-1");
    CDatabase raw;
    m_test.OpenRaw(raw);
    const auto setValve = [&](int id, const char* valve)
    {
        raw.ExecuteSQL("UPDATE InspectionRecords SET ValveTrackingNo = ? WHERE ID = ?",
                       {CDBValue::Text(valve), CDBValue::Long(id)});
    };
    setValve(first.m_nInspectionRecordID, "V-OLD");
    setValve(second.m_nInspectionRecordID, "V-NEW");
    raw.ExecuteSQL("UPDATE InspectionRecords SET IsDeleted = 1 WHERE ID = ?",
                   {CDBValue::Long(deleted.m_nInspectionRecordID)});

    CValveTrackingLookup lookup(&m_db);
    // The lookup trims and ignores case. Of the two inspections it shows the one with the later
    // test date, with valve V-NEW.
    EXPECT_EQ(lookup.Lookup("  o'brien-7 "),
              "Valve Tracking No: V-NEW\nCylinder Serial No: O'BRIEN-7");
    // A deleted inspection and an unknown serial both answer kNoResults.
    EXPECT_EQ(lookup.Lookup("GONE-1"), CValveTrackingLookup::kNoResults);
    EXPECT_EQ(lookup.Lookup("NOBODY"), CValveTrackingLookup::kNoResults);
    // The kept recordset answers the next serial number too.
    EXPECT_EQ(lookup.Lookup("O'BRIEN-7"),
              "Valve Tracking No: V-NEW\nCylinder Serial No: O'BRIEN-7");
}

TEST_F(DB_SUITE(HydroStation), CalibrationEntriesAreEachANewInspection)
{
    CCorvaneDoc doc;
    CHydroCalibrationEntry entry(doc, &m_db);
    entry.m_strOperatorName = "Cal Operator";
    entry.m_nOperatorID = 41;
    entry.m_nSupervisorID = 42;
    entry.m_strSupervisorName = "Sue Supervisor";
    CHydroCalibrationEntry::Values values;
    // Blanks around the serial and the owner. Store trims both and writes the serial back
    // upper-cased into values.
    values.m_strSerialNumber = " cal-1 ";
    values.m_strOwner = " New Owner ";
    values.m_dTotalExpansion = 0.0;
    values.m_dPermanentExpansion = 0.0;
    values.m_dTestPressure = 5000;
    values.m_strCode = "A";
    int newCustomer = 0;
    // newCustomer gets the ID of an owner that Store had to add, and 0 when the owner already
    // existed.
    ASSERT_TRUE(entry.Store(values, newCustomer)) << m_boxes.Last().GetString();
    EXPECT_NE(newCustomer, 0);
    EXPECT_EQ(values.m_strSerialNumber, "CAL-1");
    const int firstInspection = doc.m_nInspectionRecordID;
    const int firstHydro = doc.m_nHydroRecordID;

    values.m_strSerialNumber = "CAL-2";
    // 5 / 50 gives 10 % permanent and 45 elastic. With the code left empty, the stored code is E.
    values.m_dTotalExpansion = 50.0;
    values.m_dPermanentExpansion = 5.0;
    values.m_strCode.Empty();
    ASSERT_TRUE(entry.Store(values, newCustomer)) << m_boxes.Last().GetString();
    EXPECT_EQ(newCustomer, 0) << "the owner added by the first store is found";
    EXPECT_NE(doc.m_nInspectionRecordID, firstInspection);
    // Each Store adds a new inspection, both with flags 7.
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE WorkflowFlags = 7"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM Customers WHERE Name = 'New Owner'"), 1);

    CHydroRecords hydro(&m_db);
    ASSERT_TRUE(hydro.OpenByID(firstHydro));
    // A total of 0 stores 0 percent permanent instead of dividing by zero.
    EXPECT_EQ(hydro.m_dPercentPermanentExp, 0.0);
    EXPECT_EQ(hydro.m_strDispositionCode, "A");
    ASSERT_TRUE(hydro.OpenByID(doc.m_nHydroRecordID));
    EXPECT_DOUBLE_EQ(hydro.m_dPercentPermanentExp, 10.0);
    EXPECT_DOUBLE_EQ(hydro.m_dElasticExpCC, 45.0);
    EXPECT_EQ(hydro.m_strDispositionCode, "E");
    EXPECT_EQ(hydro.m_TestedByID, 41);
    EXPECT_EQ(doc.m_PSIFormData.m_strTestedBy, "Cal Operator");
    EXPECT_EQ(doc.m_PSIFormData.m_strSupervisorName, "Sue Supervisor");

    // A store refused before the database is neither counted nor logged.
    values.m_strOwner = "   ";
    EXPECT_FALSE(entry.Store(values, newCustomer));
    EXPECT_EQ(m_boxes.Last(), CHydroCalibrationEntry::kOwnerBlankMessage);
    // Only the two successful stores are counted.
    EXPECT_EQ(entry.GetStoredCount(), 2);
    const CString log = entry.GetLog();
    // The log lists the newest entry first.
    EXPECT_LT(log.Find("#2, Ser#: CAL-2"), log.Find("#1, Ser#: CAL-1"));
    EXPECT_NE(log.Find("Total: 50.0, Permanent: 5.0, Pressure: 5000, Test Code: E"), -1);
}
} // namespace

namespace
{
// A hydro set whose table cannot be opened.
class UnopenableHydroRecords : public CHydroRecords
{
public:
    using CHydroRecords::CHydroRecords;
    // Every Open fails, so UpdateFromDocument has no table to write to.
    BOOL Open(UINT, LPCTSTR, DWORD) override { return FALSE; }
};
} // namespace

TEST_F(DB_SUITE(HydroStation), HydroRowsTakeTheHydroExtraTextAndRefuseAClosedTable)
{
    CPSIFormData form;
    form.m_nPlusMark = 1;
    form.m_nStarMark = 1;
    form.m_strTestResultCode = "A";
    form.m_strHydroExtraText = "+*";
    CHydroRecords added(&m_db);
    // ID 0 adds a row and answers its new ID, with the plus and star marks and the extra text
    // stored.
    const int id = added.UpdateFromDocument(form, 0);
    ASSERT_NE(id, 0);
    CString sql;
    sql.Format("SELECT COUNT(*) AS N FROM HydroRecords WHERE ID = %d AND CodePlus = 1 AND "
               "CodeStar = 1 AND CodePlusStar = '+*'",
               id);
    EXPECT_EQ(Count(sql), 1) << "a new row takes the form's hydro extra text";

    // The stored text is changed directly to "K+" so the update below shows that it is
    // overwritten.
    m_db.ExecuteSQL("UPDATE HydroRecords SET CodePlusStar = ? WHERE ID = ?",
                    {CDBValue::Text("K+"), CDBValue::Long(id)});
    form.m_nPlusMark = 0;
    form.m_strHydroExtraText = "+";
    CHydroRecords edited(&m_db);
    // Updating an existing row answers that row's ID.
    EXPECT_EQ(edited.UpdateFromDocument(form, id), id);
    sql.Format("SELECT COUNT(*) AS N FROM HydroRecords WHERE ID = %d AND CodePlus = 0 AND "
               "CodePlusStar = '+'",
               id);
    EXPECT_EQ(Count(sql), 1) << "an updated row takes the document's text, not its own";

    const int rows = Count("SELECT COUNT(*) AS N FROM HydroRecords");
    UnopenableHydroRecords closed(&m_db);
    // A table that does not open answers 0 and adds no row.
    EXPECT_EQ(closed.UpdateFromDocument(form, 0), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM HydroRecords"), rows);
}

TEST_F(DB_SUITE(HydroStation), ThePreviousREEIsReadWithItsSource)
{
    CPSIFormData form;
    form.m_dREE = 151.5;
    form.m_strREESource = "Cylinder Marking";
    CHydroRecords hydro(&m_db);
    const int id = hydro.UpdateFromDocument(form, 0);
    ASSERT_NE(id, 0);
    CHydroRecordsREEandREESource ree(&m_db);
    ASSERT_TRUE(ree.OpenByID(id));
    ASSERT_FALSE(ree.IsEOF());
    EXPECT_EQ(ree.m_ID, id);
    EXPECT_DOUBLE_EQ(ree.m_dREE, 151.5);
    EXPECT_EQ(ree.m_strREESource, "Cylinder Marking");
    CHydroRecordsREEandREESource missing(&m_db);
    // Opening an ID that does not exist still succeeds, with the set at EOF.
    ASSERT_TRUE(missing.OpenByID(id + 1000));
    EXPECT_TRUE(missing.IsEOF());
}
