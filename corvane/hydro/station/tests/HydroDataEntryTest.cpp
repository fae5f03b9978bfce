/*
 * Database tests of CHydroDataEntry: the intake store, the visual-only look-up and store,
 * reinspection, the alloy gate and the rollback of a failed visual store. Entries come from
 * MakeEntry, which binds each one to the fixture's document and database. It also replaces label
 * printing and alloy detection with callbacks that record labels in m_labels and return m_nAlloy.
 * Results are checked by counting rows with SQL, by reopening the stored inspection into a fresh
 * CCorvaneDoc, and by the message boxes the inherited m_boxes records or answers from a script.
 */
#include "database/testing/DatabaseDocumentFixture.h"

#include "database/core/InspectionRecords.h"
#include "database/hydro/HydroRecords.h"
#include "document/CorvaneDoc.h"
#include "hydro/station/HydroDataEntry.h"
#include "signal/CylinderRules.h"
#include "signal/InspectionOutcome.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Fields = CHydroDataEntry::Fields;

// Holds the document that every MakeEntry entry writes into, the serial numbers the label callback
// receives and the alloy code the alloy callback returns.
class DB_SUITE(HydroDataEntry) : public DatabaseDocumentFixture
{
protected:
    // Each entry from here stores into m_doc through the fixture's database as operator 51 and
    // asks for two labels per store.
    CHydroDataEntry MakeEntry(int mode)
    {
        CHydroDataEntry entry(m_doc, &m_db);
        entry.m_nMode = mode;
        entry.m_strOperatorName = "Ida Intake";
        entry.m_nOperatorID = 51;
        entry.m_nLabelsToPrint = 2;
        // Records the serial number once per copy and reports every copy printed, so storing one
        // cylinder adds two entries to m_labels.
        entry.m_printLabels = [this](const CHydroLabel::Values& v, int copies)
        {
            for (int i = 0; i < copies; ++i)
                m_labels.push_back(v.m_strSerialNumber);
            return copies;
        };
        // m_nAlloy is read at call time, so a test may change it after MakeEntry and before Store.
        entry.m_alloyCode = [this](const Fields&) { return m_nAlloy; };
        return entry;
    }

    // A complete intake field set. Later tests check its April 2011 manufacture date (logged as
    // "04/2011"), valve number "V-9", REE 45.5 and customer tracking "C-77".
    static Fields Cylinder(const char* serial)
    {
        Fields f;
        f.m_strSerialNumber = serial;
        f.m_MfgDate = COleDateTime(2011, 4, 1, 0, 0, 0);
        f.m_strManufacturer = "Luxfer";
        f.m_strOwner = "Dive Shop";
        f.m_strRegulatoryAgency = "DOT";
        f.m_strREESource = "Stamp";
        f.m_strSpecification = "3AL";
        f.m_strPressure = "3000";
        f.m_strServiceSize = "7.25 X 26";
        f.m_strGasService = "AIR";
        f.m_strMarket = "SCUBA";
        f.m_strCustomerTrackingNumber = "C-77";
        f.m_strValveTrackingNumber = "V-9";
        f.m_dREE = 45.5;
        return f;
    }

    // Enters a cylinder in mode 1 with that visual result; its inspection key.
    int Entered(const char* serial, int visual)
    {
        CHydroDataEntry entry = MakeEntry(CHydroDataEntry::kDataEntryAndVisual);
        Fields f = Cylinder(serial);
        f.m_nVisualResult = visual;
        int newCustomer = 0;
        // EXPECT rather than ASSERT because the helper returns a value; on failure the last box's
        // text explains why.
        EXPECT_TRUE(entry.Store(f, newCustomer)) << m_boxes.Last().GetString();
        // A successful store leaves the new inspection's ID in m_doc.
        return m_doc.m_nInspectionRecordID;
    }

    // Runs a "SELECT COUNT(*) AS N" query through the fixture's test connection.
    long Count(const CString& sql) { return m_test.CountRows(sql); }

    CCorvaneDoc m_doc;
    std::vector<CString> m_labels;
    // With 6061 the alloy gate lets the default SCUBA cylinder through, so only tests that set
    // another alloy meet the gate.
    int m_nAlloy = CylinderRules::kAlloy6061;
};

TEST_F(DB_SUITE(HydroDataEntry), EnteredCylindersAreStoredLabelledAndLogged)
{
    CHydroDataEntry entry = MakeEntry(CHydroDataEntry::kDataEntryOnly);
    int newCustomer = 0;
    // " de-1 " is stored as "DE-1", as the row query and the labels show.
    for (const char* serial : {" de-1 ", "DE-2", "DE-3"})
    {
        Fields f = Cylinder(serial);
        // The padded owner is stored trimmed, as "New Owner", by the first store; the later stores
        // find that customer.
        f.m_strOwner = " New Owner ";
        ASSERT_TRUE(entry.Store(f, newCustomer)) << m_boxes.Last().GetString();
    }
    // newCustomer holds what the last of the three stores reported.
    EXPECT_EQ(newCustomer, 0) << "the owner added by the first store is found";
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM Customers WHERE Name = 'New Owner'"), 1);
    // A data-entry-only store writes flags 1, the operator as data-entry ID, no visual inspector
    // and visual result 3.
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = 'DE-1' AND "
                    "WorkflowFlags = 1 AND ValveTrackingNo = 'V-9' AND DataEntryByID = 51 AND "
                    "VisualInspectionByID = 0 AND VisualInspectionResult = 3"),
              1);
    CHydroRecords hydro(&m_db);
    ASSERT_TRUE(hydro.OpenByID(m_doc.m_nHydroRecordID));
    EXPECT_DOUBLE_EQ(hydro.m_dREE, 45.5);
    EXPECT_EQ(hydro.m_strREESource, "Stamp");
    EXPECT_EQ(hydro.m_strDispositionCode, "") << "an entered cylinder is not yet tested";
    // The operator by name as the data-entry operator and the data entry's
    // own name, kept in the data file; no visual inspector yet.
    CCorvaneDoc stored;
    ASSERT_TRUE(stored.OpenFromDatabaseRecord(m_doc.m_nInspectionRecordID));
    EXPECT_EQ(stored.m_PSIFormData.m_strDataEntryOperatorName, "Ida Intake");
    EXPECT_EQ(stored.m_PSIFormData.m_strDataEntryName, "Ida Intake");
    EXPECT_EQ(stored.m_PSIFormData.m_strVisualInspectorName, "");
    EXPECT_EQ(stored.m_nDataEntryByID, 51);
    EXPECT_EQ(stored.m_PSIFormData.m_strTestedBy, "") << "the intake names no tester";
    // Two labels per cylinder, each with the stored upper-case serial number.
    EXPECT_EQ(m_labels, (std::vector<CString>{"DE-1", "DE-1", "DE-2", "DE-2", "DE-3", "DE-3"}));

    const CString log = entry.GetLog();
    EXPECT_EQ(entry.GetStoredCount(), 3);
    // The log lists the newest store first, so #3 appears before #2 and #2 before #1.
    EXPECT_LT(log.Find("#3, Ser#: DE-3"), log.Find("#2, Ser#: DE-2"));
    EXPECT_LT(log.Find("#2, Ser#: DE-2"), log.Find("#1, Ser#: DE-1"));
    EXPECT_NE(log.Find("#1, Ser#: DE-1, Mfg.: Luxfer, Mfg. Date: 04/2011, Valve No: V-9\r\n"), -1);
    // A data-entry-only log line has no visual part.
    EXPECT_EQ(log.Find("Visual"), -1);

    // A store refused before the database is neither counted nor labelled.
    Fields blank = Cylinder("DE-4");
    blank.m_strOwner = "  ";
    // The blank owner is refused with kOwnerBlankMessage, and the count and labels stay at 3 and
    // 6.
    EXPECT_FALSE(entry.Store(blank, newCustomer));
    EXPECT_EQ(m_boxes.Last(), CHydroDataEntry::kOwnerBlankMessage);
    EXPECT_EQ(entry.GetStoredCount(), 3);
    EXPECT_EQ(m_labels.size(), 6u);
}

// The intake has no field for the last hydro date: a cylinder entered there
// (passed, or rejected and never to be tested) has none, in its row and in
// its data file, rather than the month it was entered in.
TEST_F(DB_SUITE(HydroDataEntry), AnEnteredCylinderHasNoLastHydroDate)
{
    const std::pair<int, int> cases[] = {
        {CHydroDataEntry::kDataEntryOnly, CHydroDataEntry::kPass},
        {CHydroDataEntry::kDataEntryAndVisual, CHydroDataEntry::kReject}};
    // One case stores in data-entry-only mode with a pass; the other stores a reject in data entry
    // and visual mode.
    for (const auto& [mode, visual] : cases)
    {
        SCOPED_TRACE(mode);
        CHydroDataEntry entry = MakeEntry(mode);
        // Each case uses its own serial number, so its count query matches exactly one row.
        const CString serial = mode == CHydroDataEntry::kDataEntryOnly ? "LH-1" : "LH-2";
        Fields f = Cylinder(serial);
        f.m_nVisualResult = visual;
        int newCustomer = 0;
        ASSERT_TRUE(entry.Store(f, newCustomer)) << m_boxes.Last().GetString();
        CString sql;
        sql.Format("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = '%s' AND "
                   "LastHydroDate IS NULL",
                   static_cast<const char*>(serial));
        EXPECT_EQ(Count(sql), 1);
        CCorvaneDoc stored;
        ASSERT_TRUE(stored.OpenFromDatabaseRecord(m_doc.m_nInspectionRecordID));
        EXPECT_EQ(stored.m_LastHydroDate.GetStatus(), COleDateTime::null);
        // A null date formats as an empty string.
        EXPECT_EQ(stored.m_LastHydroDate.Format("%b/%Y"), "");
    }
}

// A data entry held for "Inspect with Corvane" stores into the inspection
// that command began. Once the main window has opened another one instead,
// the store says why it stores nothing, and leaves that inspection as it was.
TEST_F(DB_SUITE(HydroDataEntry), AHeldEntryAfterAnotherInspectionWasOpenedSaysWhyNothingIsStored)
{
    // m_doc now holds HO-1's inspection, as if the main window had opened it while the entry was
    // held.
    const int other = Entered("HO-1", CHydroDataEntry::kPass);
    ASSERT_TRUE(m_doc.OpenFromDatabaseRecord(other)) << m_boxes.Last().GetString();
    CHydroDataEntry entry = MakeEntry(CHydroDataEntry::kDataEntryAndVisual);
    // Marks the entry as coming back from the inspect command, whose inspection m_doc no longer
    // holds.
    entry.m_bReopened = 1;
    m_labels.clear();
    Fields f = Cylinder("HO-2");
    int newCustomer = 0;
    EXPECT_FALSE(entry.Store(f, newCustomer));
    // The box joins the general not-stored message and the reason with a newline.
    EXPECT_EQ(m_boxes.Last(), CString(CHydroDataEntry::kNotStoredMessage) + "\n" +
                                  CHydroDataEntry::kHeldDocumentReplacedReason);
    // The opened inspection is left untouched, no row is written for HO-2, no label is printed and
    // the entry's count stays at 0.
    EXPECT_EQ(m_doc.m_strSerialNumber, "HO-1");
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = 'HO-2'"), 0);
    EXPECT_TRUE(m_labels.empty());
    EXPECT_EQ(entry.GetStoredCount(), 0);
}

TEST_F(DB_SUITE(HydroDataEntry), VisualOnlyLookupAndStoreOfAnEnteredCylinder)
{
    {
        CHydroDataEntry intake = MakeEntry(CHydroDataEntry::kDataEntryOnly);
        // The quote checks that the serial number round-trips through the store and the look-up
        // intact.
        Fields f = Cylinder("O'NEIL-1");
        int newCustomer = 0;
        ASSERT_TRUE(intake.Store(f, newCustomer)) << m_boxes.Last().GetString();
    }
    // Kept to check that the look-up finds exactly these rows.
    const int inspectionID = m_doc.m_nInspectionRecordID;
    const int hydroID = m_doc.m_nHydroRecordID;
    m_labels.clear();

    // A separate document, so the look-up and visual store do not write into m_doc, which still
    // holds the intake.
    CCorvaneDoc doc;
    CHydroDataEntry entry(doc, &m_db);
    entry.m_nMode = CHydroDataEntry::kVisualOnly;
    entry.m_strOperatorName = "Vic Visual";
    entry.m_nOperatorID = 61;
    entry.m_alloyCode = [](const Fields&) { return CylinderRules::kAlloy6061; };
    Fields f;
    // Typed in lower case, it still finds the row stored as "O'NEIL-1".
    f.m_strSerialNumber = "o'neil-1";
    int customerID = 0;
    // Only entered, the cylinder has no visual result yet: not "passed".
    ASSERT_TRUE(entry.Lookup(f, customerID)) << m_boxes.Last().GetString();
    EXPECT_EQ(f.m_strSerialNumber, "o'neil-1") << "the serial number stays as typed";
    // LoadRecord fills the remaining intake fields and the record IDs from the found rows.
    ASSERT_TRUE(entry.LoadRecord()) << m_boxes.Last().GetString();
    EXPECT_EQ(entry.m_nInspectionRecordID, inspectionID);
    EXPECT_EQ(entry.m_nHydroRecordID, hydroID);
    EXPECT_NE(entry.m_nDataFileID, 0);
    EXPECT_NE(customerID, 0);
    EXPECT_EQ(f.m_strManufacturer, "Luxfer");
    EXPECT_EQ(f.m_strValveTrackingNumber, "V-9");
    EXPECT_EQ(f.m_strCustomerTrackingNumber, "C-77");
    EXPECT_EQ(f.m_MfgDate, COleDateTime(2011, 4, 1, 0, 0, 0));
    EXPECT_DOUBLE_EQ(f.m_dREE, 45.5);
    EXPECT_EQ(f.m_strREESource, "Stamp");
    // A looked-up record that is not a reinspection uses the visual-only store, which updates the
    // existing rows.
    EXPECT_TRUE(entry.UsesVisualOnlyStore());

    f.m_nVisualResult = CHydroDataEntry::kReject;
    f.m_strComments = " dented ";
    ASSERT_TRUE(entry.StoreVisualOnly(f)) << m_boxes.Last().GetString();
    // The reject turns flags 1 into 3 and writes result 1 in both result columns with visual
    // inspector 61.
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE WorkflowFlags = 3 AND "
                    "InspectionResult = 1 AND VisualInspectionResult = 1 AND "
                    "VisualInspectionByID = 61"),
              1);
    // The visual store updated the intake's row instead of inserting one.
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords"), 1) << "no new row";
    CHydroRecords hydro(&m_db);
    ASSERT_TRUE(hydro.OpenByID(hydroID));
    // The hydro row gets disposition "D", the trimmed comment as remarks and the visual operator
    // as tester.
    EXPECT_EQ(hydro.m_strDispositionCode, "D");
    EXPECT_EQ(hydro.m_strRemarks, "dented");
    EXPECT_EQ(hydro.m_TestedByID, 61);
    // After a store the entry holds no record, so a second StoreVisualOnly cannot write again
    // without a new look-up.
    EXPECT_EQ(entry.m_nInspectionRecordID, 0) << "the store forgets the record";
    EXPECT_FALSE(doc.m_bOpenedFromFile) << "the cylinder's form is open for it";
    // The log line keeps the serial number as typed and adds the visual result; no label is
    // printed.
    EXPECT_NE(entry.GetLog().Find("#1, Ser#: o'neil-1, Mfg.: Luxfer, Mfg. Date: 04/2011, "
                                  "Visual: Reject\r\n"),
              -1);
    EXPECT_TRUE(m_labels.empty());

    // The data file holds the visual result too; the tester and the
    // remarks are the hydro row's.
    CCorvaneDoc reloaded;
    ASSERT_TRUE(reloaded.OpenFromDatabaseRecord(inspectionID));
    EXPECT_EQ(reloaded.m_nInspectionResult, CHydroDataEntry::kReject);
    EXPECT_EQ(reloaded.m_nWorkflowFlags, 3);
    EXPECT_EQ(reloaded.m_PSIFormData.m_strTestResultCode, "D");
    EXPECT_EQ(reloaded.m_PSIFormData.m_strRemarks, "");
    EXPECT_EQ(reloaded.m_PSIFormData.m_nTestedByInspectorID, 0);
    EXPECT_EQ(reloaded.m_PSIFormData.m_strVisualInspectorName, "Vic Visual");
    // The visual operator is the inspector, and the intake operator's names remain in both
    // data-entry fields.
    EXPECT_EQ(reloaded.m_strInspectorName, "Vic Visual");
    EXPECT_EQ(reloaded.m_PSIFormData.m_strDataEntryOperatorName, "Ida Intake");
    EXPECT_EQ(reloaded.m_PSIFormData.m_strDataEntryName, "Ida Intake");
}

// What the inspection-info pane reads of an opened inspection when it is
// first shown.
class ShowingHost : public DatabaseHost
{
public:
    // Classifies each first showing of a frame from the same three document fields the test
    // classifies, so m_shown lists every verdict shown.
    void InitialUpdateFrame(CCorvaneDoc& doc) override
    {
        m_shown.push_back(InspectionOutcome::Classify(
            doc.m_nInspectionResult, doc.m_nDataEntryByID != 0, doc.m_nWorkflowFlags));
    }
    std::vector<InspectionOutcome::Kind> m_shown;
};

// A cylinder rejected or condemned at the visual inspection had no hydro
// test: opened from the database (as the list and a restarted program open
// it) it shows its verdict from the first showing on, and its hydro row,
// which holds the rejection's date and inspector, reads as no test.
TEST_F(DB_SUITE(HydroDataEntry), AVisualRejectionOpensAsRejectedAndUntested)
{
    using InspectionOutcome::Kind;
    // Each visual failure pairs with the outcome kind it should show as.
    const std::pair<int, Kind> cases[] = {{CHydroDataEntry::kReject, Kind::Rejected},
                                          {CHydroDataEntry::kCondemn, Kind::Condemned}};
    for (const auto& [visual, kind] : cases)
    {
        SCOPED_TRACE(visual);
        const CString serial = visual == CHydroDataEntry::kReject ? "VR-REJ" : "VR-CON";
        {
            CHydroDataEntry intake = MakeEntry(CHydroDataEntry::kDataEntryOnly);
            Fields f = Cylinder(serial);
            int newCustomer = 0;
            ASSERT_TRUE(intake.Store(f, newCustomer)) << m_boxes.Last().GetString();
        }
        const int inspectionID = m_doc.m_nInspectionRecordID;
        const int hydroID = m_doc.m_nHydroRecordID;
        {
            // The visual store runs in its own document, so the later open reads only what the
            // database holds.
            CCorvaneDoc doc;
            CHydroDataEntry entry(doc, &m_db);
            entry.m_nMode = CHydroDataEntry::kVisualOnly;
            entry.m_strOperatorName = "Vic Visual";
            entry.m_nOperatorID = 61;
            entry.m_alloyCode = [](const Fields&) { return CylinderRules::kAlloy6061; };
            Fields f;
            f.m_strSerialNumber = serial;
            int customerID = 0;
            ASSERT_TRUE(entry.Lookup(f, customerID)) << m_boxes.Last().GetString();
            ASSERT_TRUE(entry.LoadRecord()) << m_boxes.Last().GetString();
            f.m_nVisualResult = visual;
            ASSERT_TRUE(entry.StoreVisualOnly(f)) << m_boxes.Last().GetString();
        }
        // The row holds what the visual store writes: its date, its
        // inspector and "D".
        CHydroRecords hydro(&m_db);
        ASSERT_TRUE(hydro.OpenByID(hydroID));
        EXPECT_EQ(hydro.m_strDispositionCode, "D");
        EXPECT_EQ(hydro.m_TestedByID, 61);

        ShowingHost host;
        // The host opens documents through the fixture's document database.
        host.m_database = &m_documentDatabase;
        // The host is installed only around the open and restored before the assert, so a failing
        // ASSERT cannot leave it installed.
        IDocumentHost* previous = SetDocumentHost(&host);
        CCorvaneDoc opened;
        const BOOL ok = opened.OpenFromDatabaseRecord(inspectionID);
        SetDocumentHost(previous);
        ASSERT_TRUE(ok) << m_boxes.Last().GetString();
        // Exactly one showing, already with the failure kind.
        EXPECT_EQ(host.m_shown, std::vector<Kind>{kind}) << "never shown as passed";
        EXPECT_EQ(InspectionOutcome::Classify(opened.m_nInspectionResult,
                                              opened.m_nDataEntryByID != 0,
                                              opened.m_nWorkflowFlags),
                  kind);
        EXPECT_EQ(opened.m_PSIFormData.m_strTestResultCode, "D");
        // Disposition "D" with these flags reads as no hydro test, both from the data file's code
        // and from the hydro row's.
        EXPECT_TRUE(InspectionOutcome::AwaitsHydroTest(
            opened.m_nWorkflowFlags, opened.m_PSIFormData.m_strTestResultCode.GetString()))
            << "no hydro test to show";
        EXPECT_TRUE(InspectionOutcome::AwaitsHydroTest(opened.m_nWorkflowFlags,
                                                       hydro.m_strDispositionCode.GetString()))
            << "the list shows no test date or tester";
    }
}

TEST_F(DB_SUITE(HydroDataEntry), LookupAnswersByThePreviousResult)
{
    // One previously passed, one rejected and one condemned cylinder, all stored in data entry and
    // visual mode.
    Entered("LK-PASS", CHydroDataEntry::kPass);
    Entered("LK-REJ", CHydroDataEntry::kReject);
    Entered("LK-CON", CHydroDataEntry::kCondemn);
    struct Case
    {
        const char* serial;
        // Scripted replies to the boxes the look-up asks, in order.
        std::initializer_list<int> answers;
        bool found;
        BYTE reinspection;
        const char* message;
    };
    // An unknown serial, a padded serial, a passed one and a condemned one are all refused. A
    // rejected one asks kRejectedQuestion and is found only when the answer is yes.
    const Case cases[] = {
        {"LK-NONE", {}, false, 0, "Could not locate record for cylinder serial number 'LK-NONE'"},
        // The serial number is looked up as typed.
        {" LK-PASS", {}, false, 0, "Could not locate record for cylinder serial number ' LK-PASS'"},
        {"LK-PASS", {}, false, 0, "Cylinder serial number 'LK-PASS' has been previously passed."},
        {"LK-CON", {}, false, 0, "Cylinder serial number 'LK-CON' has been previously condemned."},
        {"LK-REJ", {IDNO}, false, 0, CHydroDataEntry::kRejectedQuestion},
        {"LK-REJ", {IDYES}, true, 1, CHydroDataEntry::kRejectedQuestion},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.serial);
        CCorvaneDoc doc;
        CHydroDataEntry entry(doc, &m_db);
        entry.m_nMode = CHydroDataEntry::kVisualOnly;
        entry.m_alloyCode = [](const Fields&) { return CylinderRules::kAlloy6061; };
        // Scripted per case, so each case's reply answers only its own question.
        m_boxes.Script(c.answers);
        Fields f;
        f.m_strSerialNumber = c.serial;
        int customerID = 0;
        EXPECT_EQ(entry.Lookup(f, customerID), c.found);
        EXPECT_EQ(entry.m_bReinspection, c.reinspection);
        // A refused look-up clears the serial number; a found one keeps it.
        EXPECT_EQ(f.m_strSerialNumber.IsEmpty(), !c.found);
        // Find returning 0 means the message begins the last box's text.
        EXPECT_EQ(m_boxes.Last().Find(c.message), 0) << m_boxes.Last().GetString();
    }
    // Without a database no record is found: the look-up has no message of
    // its own for that.
    CCorvaneDoc doc;
    // No database: the look-up reports that the record could not be found.
    CHydroDataEntry offline(doc, nullptr);
    offline.m_nMode = CHydroDataEntry::kVisualOnly;
    Fields f;
    f.m_strSerialNumber = "LK-PASS";
    int customerID = 0;
    EXPECT_FALSE(offline.Lookup(f, customerID));
    EXPECT_EQ(m_boxes.Last().Find("Could not locate record for cylinder serial number 'LK-PASS'"),
              0)
        << m_boxes.Last().GetString();
}

TEST_F(DB_SUITE(HydroDataEntry), ReinspectedCylinderIsANewInspectionWithoutLabel)
{
    // The rejected cylinder can only be looked up again through the reinspection question.
    const int first = Entered("RI-1", CHydroDataEntry::kReject);
    m_labels.clear();
    CHydroDataEntry entry = MakeEntry(CHydroDataEntry::kVisualOnly);
    // Answers yes to kRejectedQuestion.
    m_boxes.Script({IDYES});
    Fields f;
    f.m_strSerialNumber = "RI-1";
    int customerID = 0;
    ASSERT_TRUE(entry.Lookup(f, customerID));
    ASSERT_TRUE(entry.LoadRecord()) << m_boxes.Last().GetString();
    // A reinspection stores through Store as a new inspection, not through the visual-only update.
    ASSERT_FALSE(entry.UsesVisualOnlyStore());
    f.m_strOwner = "Dive Shop";
    f.m_nVisualResult = CHydroDataEntry::kPass;
    int newCustomer = 0;
    ASSERT_TRUE(entry.Store(f, newCustomer)) << m_boxes.Last().GetString();
    EXPECT_NE(m_doc.m_nInspectionRecordID, first);
    // The earlier rejected row and the new passed row both carry flags 3.
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = 'RI-1' AND "
                    "WorkflowFlags = 3"),
              2);
    // A reinspection prints no label.
    EXPECT_TRUE(m_labels.empty());
    // Entered and inspected by one operator, named for both.
    EXPECT_EQ(m_doc.m_PSIFormData.m_strDataEntryName, "Ida Intake");
    EXPECT_EQ(m_doc.m_PSIFormData.m_strVisualInspectorName, "Ida Intake");
}

TEST_F(DB_SUITE(HydroDataEntry), AlloyGateSendsPassedAluminiumScubaToTheEddyCurrentSystem)
{
    // The document may hold an eddy-current recording: that of this
    // cylinder when the dialog comes back from "Inspect with Corvane"
    // (reopened), else one of another cylinder, which lets nothing through.
    enum Document
    {
        kEmpty,
        kRecordedOther,
        kRecordedThis,
    };
    struct Case
    {
        int mode;
        int visual;
        int alloy;
        const char* market;
        Document document;
        bool stored;
        const char* message;
    };
    // Mode 1 with a pass, alloy 6351 and a trimmed, case-blind SCUBA market is refused with
    // kMustUseEddyMessage; an undetermined alloy is refused with kAlloyUnknownMessage. Mode 0, a
    // visual result of 1, another market or alloy 6061 are stored. A recording of another cylinder
    // is refused; one of this cylinder, when reopened, is stored.
    const Case cases[] = {
        {1, 0, CylinderRules::kAlloy6351, "scuba ", kEmpty, false,
         CHydroDataEntry::kMustUseEddyMessage},
        {1, 0, CylinderRules::kAlloyNotDetermined, "OXYGEN", kEmpty, false,
         CHydroDataEntry::kAlloyUnknownMessage},
        {0, 0, CylinderRules::kAlloy6351, "SCUBA", kEmpty, true, nullptr},
        {1, 1, CylinderRules::kAlloy6351, "SCUBA", kEmpty, true, nullptr},
        {1, 0, CylinderRules::kAlloy6351, "INDUSTRIAL", kEmpty, true, nullptr},
        {1, 0, CylinderRules::kAlloy6061, "SCBA", kEmpty, true, nullptr},
        {1, 0, CylinderRules::kAlloy6351, "SCUBA", kRecordedOther, false,
         CHydroDataEntry::kMustUseEddyMessage},
        {1, 0, CylinderRules::kAlloy6351, "SCUBA", kRecordedThis, true,
         CHydroDataEntry::kMustUseEddyMessage},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(n);
        CString serial;
        // Serials run "AG-1" to "AG-8", so each case's count query sees only its own row.
        serial.Format("AG-%d", ++n);
        CHydroDataEntry entry = MakeEntry(c.mode);
        // Each case starts from an empty document, as though no recording were held.
        m_doc.OnNewDocument();
        m_doc.m_strInspectorName = "Ida Intake"; // as "Inspect with Corvane" leaves it
        if (c.document != kEmpty)
            for (int i = 0; i < 3000; ++i)
                m_doc.m_InspectionTrace.AddSample(static_cast<WORD>(300 + i % 50), i % 1440);
        // Only the this-cylinder case marks the entry as reopened, so the same recording counts as
        // this cylinder's or another's.
        entry.m_bReopened = c.document == kRecordedThis ? 1 : 0;
        m_nAlloy = c.alloy;
        Fields f = Cylinder(serial);
        // The padded lower-case specification still meets the gate.
        f.m_strSpecification = " 3al";
        f.m_strMarket = c.market;
        f.m_nVisualResult = c.visual;
        // Box count before the store, so cases without a message can check that the store showed
        // none.
        const size_t boxes = m_boxes.Texts().size();
        int newCustomer = 0;
        EXPECT_EQ(entry.Store(f, newCustomer), c.stored);
        CString sql;
        sql.Format("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = '%s'",
                   static_cast<const char*>(serial));
        EXPECT_EQ(Count(sql), c.stored ? 1 : 0);
        if (c.message)
            EXPECT_EQ(m_boxes.Last(), c.message);
        else
            EXPECT_EQ(m_boxes.Texts().size(), boxes);
    }
}

// A looked-up cylinder whose data file does not load is told once, in the
// station's words, and forgotten: its visual result cannot then be stored
// with the inspection the document still holds.
TEST_F(DB_SUITE(HydroDataEntry), ARecordWhoseDataFileDoesNotLoadIsToldOnceAndForgotten)
{
    // Both cylinders are rejected, so each look-up asks the reinspection question.
    Entered("NL-1", CHydroDataEntry::kReject);
    const int other = Entered("NL-2", CHydroDataEntry::kReject);
    CCorvaneDoc doc;
    // The entry's document holds NL-2, which a failed load must leave in place.
    ASSERT_TRUE(doc.OpenFromDatabaseRecord(other)) << m_boxes.Last().GetString();
    CHydroDataEntry entry(doc, &m_db);
    entry.m_nMode = CHydroDataEntry::kVisualOnly;
    entry.m_alloyCode = [](const Fields&) { return CylinderRules::kAlloy6061; };
    m_boxes.Script({IDYES});
    Fields f;
    f.m_strSerialNumber = "NL-1";
    int customerID = 0;
    ASSERT_TRUE(entry.Lookup(f, customerID)) << m_boxes.Last().GetString();
    // With its data file row gone, LoadRecord cannot load NL-1's data file.
    m_db.ExecuteSQL("DELETE FROM DataFiles WHERE ID = ?", {CDBValue::Long(entry.m_nDataFileID)});
    // Cleared so the count covers only what LoadRecord shows.
    m_boxes.Clear();
    EXPECT_FALSE(entry.LoadRecord());
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last(), CHydroDataEntry::kLoadFailedMessage);
    EXPECT_EQ(doc.m_strSerialNumber, "NL-2");
    // The entry keeps no record IDs after the failure, so a visual store cannot write into NL-2's
    // inspection.
    EXPECT_EQ(entry.m_nInspectionRecordID, 0);
    EXPECT_EQ(entry.m_nHydroRecordID, 0);
}

TEST_F(DB_SUITE(HydroDataEntry), FailedVisualStoreLeavesTheRowsAsTheyWere)
{
    {
        CHydroDataEntry intake = MakeEntry(CHydroDataEntry::kDataEntryOnly);
        Fields entered = Cylinder("VF-1");
        int newCustomer = 0;
        ASSERT_TRUE(intake.Store(entered, newCustomer)) << m_boxes.Last().GetString();
    }
    CCorvaneDoc doc;
    CHydroDataEntry entry(doc, &m_db);
    entry.m_nMode = CHydroDataEntry::kVisualOnly;
    entry.m_alloyCode = [](const Fields&) { return CylinderRules::kAlloy6061; };
    Fields f;
    // Without a look-up the entry has no record IDs, and the store is refused with
    // kIDsNotSetMessage.
    EXPECT_FALSE(entry.StoreVisualOnly(f));
    EXPECT_EQ(m_boxes.Last(), CHydroDataEntry::kIDsNotSetMessage);

    f.m_strSerialNumber = "VF-1";
    int customerID = 0;
    ASSERT_TRUE(entry.Lookup(f, customerID)) << m_boxes.Last().GetString();
    ASSERT_TRUE(entry.LoadRecord()) << m_boxes.Last().GetString();
    // The hydro row is gone: the inspection row written before it is
    // rolled back.
    m_db.ExecuteSQL("DELETE FROM HydroRecords WHERE ID = ?",
                    {CDBValue::Long(entry.m_nHydroRecordID)});
    f.m_nVisualResult = CHydroDataEntry::kCondemn;
    // Snapshots of the loaded document to compare after the failed stores.
    const int flags = doc.m_nWorkflowFlags;
    const int result = doc.m_nInspectionResult;
    const COleDateTime intakeDate = doc.m_PSIFormData.m_hydroTestDate;
    EXPECT_FALSE(entry.StoreVisualOnly(f));
    EXPECT_EQ(m_boxes.Last(), CHydroDataEntry::kHydroRowMessage);
    // The inspection row keeps the intake's flags 1, and the entry counts no store.
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = 'VF-1' AND "
                    "WorkflowFlags = 1"),
              1);
    EXPECT_EQ(entry.GetStoredCount(), 0);
    // Nor does the document keep a verdict the database does not hold: not
    // when the hydro row is missing, not when the inspection row is.
    const auto unchanged = [&]
    {
        EXPECT_EQ(doc.m_nWorkflowFlags, flags);
        EXPECT_EQ(doc.m_nInspectionResult, result);
        EXPECT_EQ(doc.m_PSIFormData.m_strTestResultCode, "");
        EXPECT_EQ(doc.m_PSIFormData.m_strVisualInspectorName, "");
        EXPECT_EQ(doc.m_PSIFormData.m_hydroTestDate, intakeDate);
    };
    unchanged();
    // Now the inspection row itself is missing, and the store fails with kInspectionRowMessage.
    m_db.ExecuteSQL("DELETE FROM InspectionRecords WHERE ID = ?",
                    {CDBValue::Long(entry.m_nInspectionRecordID)});
    EXPECT_FALSE(entry.StoreVisualOnly(f));
    EXPECT_EQ(m_boxes.Last(), CHydroDataEntry::kInspectionRowMessage);
    unchanged();
}

// "Inspect with Corvane" after a look-up begins the eddy-current inspection
// of the entered cylinder; the visual result stored when the dialog comes
// back writes that inspection into the cylinder's record over its intake,
// which it keeps: its workflow step, the intake's fields in the row and the
// data file, and no last hydro date.
TEST_F(DB_SUITE(HydroDataEntry), AVisualResultAfterInspectWithCorvaneKeepsTheStoredIntake)
{
    // Records the intake's inspection ID so the test can check later that the visual store reused
    // it.
    int inspectionID = 0;
    {
        CHydroDataEntry intake = MakeEntry(CHydroDataEntry::kDataEntryOnly);
        Fields f = Cylinder("IW-1");
        int newCustomer = 0;
        ASSERT_TRUE(intake.Store(f, newCustomer)) << m_boxes.Last().GetString();
        inspectionID = m_doc.m_nInspectionRecordID;
    }
    CHydroDataEntry entry = MakeEntry(CHydroDataEntry::kVisualOnly);
    entry.m_strOperatorName = "Vic Visual";
    entry.m_nOperatorID = 61;
    Fields f;
    f.m_strSerialNumber = "iw-1";
    int customerID = 0;
    ASSERT_TRUE(entry.Lookup(f, customerID)) << m_boxes.Last().GetString();
    ASSERT_TRUE(entry.LoadRecord()) << m_boxes.Last().GetString();
    f.m_strOwner = "Dive Shop";

    // Starts a new unsaved inspection in m_doc for recording, with the record's serial number, the
    // visual operator as inspector and no last hydro date.
    entry.InspectWithCorvane(f);
    EXPECT_FALSE(m_doc.m_bLoaded) << "a new inspection, open for recording";
    EXPECT_EQ(m_doc.m_nInspectionRecordID, 0);
    EXPECT_EQ(m_doc.m_strSerialNumber, "IW-1") << "as the record holds it";
    EXPECT_EQ(m_doc.m_strInspectorName, "Vic Visual");
    EXPECT_EQ(m_doc.m_LastHydroDate.GetStatus(), COleDateTime::null);
    // The eddy-current system records the cylinder; the dialog comes back.
    for (int i = 0; i < 3000; ++i)
        m_doc.m_InspectionTrace.AddSample(static_cast<WORD>(300 + i % 50), i % 1440);
    // Marks the entry as back from the inspect command, so the held recording is this cylinder's.
    entry.m_bReopened = 1;
    f.m_nVisualResult = CHydroDataEntry::kPass;
    // The visual store writes the recorded inspection into the intake's row.
    ASSERT_TRUE(entry.StoreVisualOnly(f)) << m_boxes.Last().GetString();

    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords"), 1) << "no new row";
    // The row gets flags 3 and the visual inspector and keeps the intake's valve number and
    // agency.
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = 'IW-1' AND "
                    "WorkflowFlags = 3 AND VisualInspectionByID = 61 AND LastHydroDate IS NULL "
                    "AND ValveTrackingNo = 'V-9' AND Agency = 'DOT'"),
              1);
    EXPECT_EQ(m_doc.m_nInspectionRecordID, inspectionID) << "the document is that record now";
    CCorvaneDoc stored;
    ASSERT_TRUE(stored.OpenFromDatabaseRecord(inspectionID)) << m_boxes.Last().GetString();
    const CPSIFormData& form = stored.m_PSIFormData;
    EXPECT_EQ(form.m_strRegulatoryAgency, "DOT");
    EXPECT_EQ(form.m_strSize, "7.25 X 26");
    EXPECT_EQ(form.m_strGas, "AIR");
    EXPECT_EQ(form.m_strMarket, "SCUBA");
    EXPECT_EQ(form.m_strWorkingPressure, "3000");
    EXPECT_DOUBLE_EQ(form.m_dREE, 45.5);
    EXPECT_EQ(form.m_strREESource, "Stamp");
    EXPECT_EQ(form.m_strCustomerTrackingNumber, "C-77");
    EXPECT_EQ(form.m_strDataEntryName, "Ida Intake");
    EXPECT_EQ(form.m_strVisualInspectorName, "Vic Visual");
    EXPECT_EQ(stored.m_nDataEntryByID, 51);
    EXPECT_EQ(stored.m_LastHydroDate.GetStatus(), COleDateTime::null);
    EXPECT_EQ(stored.m_strSerialNumber, "IW-1");
    // The data file now holds the recording.
    EXPECT_GT(stored.m_InspectionTrace.GetLastIndex(), stored.m_InspectionTrace.GetFirstIndex())
        << "with the recording";

    // Without a looked-up record there is no intake to keep: the new
    // inspection is the fields' alone.
    CHydroDataEntry fresh = MakeEntry(CHydroDataEntry::kDataEntryAndVisual);
    // A fresh entry with no looked-up record starts its inspection from the fields alone: flags 0
    // and no agency.
    fresh.InspectWithCorvane(Cylinder("IW-2"));
    EXPECT_EQ(m_doc.m_nWorkflowFlags, 0);
    EXPECT_EQ(m_doc.m_PSIFormData.m_strRegulatoryAgency, "");
    EXPECT_EQ(m_doc.m_LastHydroDate.GetStatus(), COleDateTime::null);
}
} // namespace
