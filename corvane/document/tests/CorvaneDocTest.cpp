// The inspection document's life and workflow: construction with the port
// settings, a new inspection, preferences, the mandatory fields, the panes,
// starting and stopping the acquisition, the database steps and the file
// information lines.

#include "document/testing/DocumentTestSupport.h"

#include "document/ApplicationPaths.h"
#include "document/ProgramVersion.h"
#include "base/File.h"
#include "forms/records/QDMeasurement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
using namespace doctest;

FakeUnitLink& LinkOf(CCorvaneDoc& doc)
{
    return static_cast<FakeUnitLink&>(doc.GetUnitLink());
}

// Waits (in real time) until `condition` holds; false after two seconds.
template <class Condition> bool WaitFor(Condition condition)
{
    for (int i = 0; i < 2000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

// The four fields a save requires.
void FillMandatoryFields(CCorvaneDoc& doc, const char* serialNumber)
{
    doc.m_strSerialNumber = serialNumber;
    doc.m_strCustomerName = "C";
    doc.m_strInspectorName = "I";
    doc.m_strManufacturer = "M";
}

class DocumentTest : public ::testing::Test
{
protected:
    DocumentTestEnvironment m_env;
};

// ---- Construction

TEST_F(DocumentTest, ANewDocumentHasTheDefaultsAndReadsThePortSettings)
{
    m_env.m_app.WriteProfileString("Settings", "DataPort", "COM4");
    m_env.m_app.WriteProfileString("Settings", "DataPortHydroScale2", "COM8");
    m_env.m_app.WriteProfileInt("Settings", "HydroJacketEnableMask", 3);
    CCorvaneDoc doc;

    EXPECT_EQ(doc.m_strDataPort, "COM4");
    EXPECT_EQ(LinkOf(doc).m_strPortName, "COM4");
    EXPECT_EQ(m_env.m_host.m_strQuillonPort, "COM2");
    EXPECT_EQ(m_env.m_host.m_strGaugePort, "COM1");
    EXPECT_EQ(m_env.m_host.m_scalePorts, (std::map<int, CString>{{0, "COM1"}, {1, "COM8"}}));
    EXPECT_EQ(doc.m_nHydroJacketEnableMask, 3);

    EXPECT_EQ(doc.m_nSoftwareVersion, 4000);
    EXPECT_EQ(doc.m_nFileVersion, 32);
    EXPECT_EQ(doc.m_nProbeID, 10000);
    EXPECT_EQ(doc.m_nProbeAccelType, 1);
    EXPECT_EQ(doc.m_nDisplayType, 3);
    EXPECT_EQ(doc.m_dZoom.load(), 1.0);
    EXPECT_EQ(doc.m_nCalHalfHeight, 300);
    EXPECT_EQ(doc.m_FactoryCalibrationDate, COleDateTime(2004, 1, 1, 0, 0, 0));
    EXPECT_EQ(doc.m_LastCRDate, COleDateTime(1970, 1, 1, 0, 0, 0));
    const COleDateTime now = COleDateTime::GetCurrentTime();
    EXPECT_EQ(doc.m_MfgDate, COleDateTime(now.GetYear(), now.GetMonth(), 1, 0, 0, 0));
    EXPECT_LT((now - doc.m_InspectionDate).GetTotalSeconds(), 5.0);
}

// ---- New inspection

TEST_F(DocumentTest, ANewInspectionStartsUntitledAndUnmodifiedWithTheShopAndPSINumber)
{
    m_env.m_host.m_database.m_bOpen = true;
    m_env.m_host.m_database.m_shopName = CString("Database Shop");
    m_env.m_host.m_database.m_psiNumbers = {{"Ann", "PSI-1"}};
    CCorvaneDoc doc;
    FakeInfoPane pane;
    doc.AddView(&pane);
    doc.m_strInspectorName = "Ann";
    doc.m_strCustomerName = "kept customer";
    doc.m_strSerialNumber = "old";
    doc.m_nInspectionRecordID = 5;
    doc.m_nDataFileID = 6;
    doc.m_nHydroRecordID = 7;
    doc.m_bLoaded = TRUE;
    doc.m_bOpenedFromFile = TRUE;
    LinkOf(doc).m_nMode = 1;
    LinkOf(doc).m_nCalibrationTarget = 1;

    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetTitle(), "Untitled.crv");
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.m_bLoaded);
    EXPECT_FALSE(doc.m_bOpenedFromFile);
    EXPECT_EQ(LinkOf(doc).m_nMode.load(), 0);
    EXPECT_EQ(LinkOf(doc).m_nCalibrationTarget.load(), 0);
    EXPECT_EQ(doc.m_nInspectionRecordID, 0);
    EXPECT_EQ(doc.m_nDataFileID, 0);
    EXPECT_EQ(doc.m_nHydroRecordID, 0);
    EXPECT_EQ(doc.m_strSerialNumber, "");
    EXPECT_EQ(doc.m_strCustomerName, "kept customer"); // the next cylinder is the same customer's
    EXPECT_EQ(doc.m_strShopName, "Database Shop");
    EXPECT_EQ(doc.m_strPSIInspectorNumber, "PSI-1");
    EXPECT_EQ(pane.m_nUpdates, 1);
    EXPECT_EQ(pane.m_nSelectionClears, 1);
    EXPECT_EQ(pane.m_nFocusRequests, 1);
    doc.RemoveView(&pane);
}

TEST_F(DocumentTest, WithoutADatabaseThePSINumberIsCleared)
{
    CCorvaneDoc doc;
    doc.m_strInspectorName = "Ann";
    doc.m_strPSIInspectorNumber = "stale";
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.m_strPSIInspectorNumber.IsEmpty());
    EXPECT_EQ(m_env.m_host.m_database.m_nShopLoads, 0);
}

TEST_F(DocumentTest, PrefillShowsNotEnteredAndLeavesTheCustomerSelected)
{
    m_env.m_app.WriteProfileInt("Preferences", "PrefillWithNOTENTERED", 1);
    CCorvaneDoc doc;
    FakeInfoPane pane;
    doc.AddView(&pane);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_strCustomerName, "NOT ENTERED");
    EXPECT_EQ(doc.m_strSerialNumber, "NOT ENTERED");
    EXPECT_EQ(doc.m_strManufacturer, "Other");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(pane.m_nUpdates, 1);
    EXPECT_EQ(pane.m_nSelectionClears, 0);
    doc.RemoveView(&pane);
}

TEST_F(DocumentTest, APaneNotYetSetUpIsNotUpdated)
{
    CCorvaneDoc doc;
    FakeInfoPane pane;
    pane.m_bSetUp = false;
    doc.AddView(&pane);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(pane.m_nUpdates, 0);
    EXPECT_EQ(pane.m_nSelectionClears, 0);
    EXPECT_EQ(pane.m_nFocusRequests, 1);
    doc.RemoveView(&pane);
}

// ---- Preferences

TEST_F(DocumentTest, PreferencesComeFromTheRegistryWithTheirDefaults)
{
    const std::string dataFolder = m_env.Path("my data");
    m_env.m_app.WriteProfileString("Preferences", "Data Directory", dataFolder.c_str());
    m_env.m_app.WriteProfileInt("Preferences", "PerformAutoAnalysis", 0);
    m_env.m_app.WriteProfileInt("Preferences", "ExtPermExpMeasurementModeDurationSEC", 25);
    m_env.m_app.WriteProfileInt("Preferences", "Printed Graph Font Size", 9);
    m_env.m_app.WriteProfileString("Preferences", "DefaultHydroTestDuration", "45");
    m_env.m_app.WriteProfileInt("Defaults", "PSIWorkingPressureUnits", 2);
    m_env.m_app.WriteProfileInt("Preferences", "QD Units", 1);
    m_env.m_app.WriteProfileInt("Preferences", "EnablePrintLogging", 1);
    CCorvaneDoc doc;
    doc.LoadPreferences();

    EXPECT_EQ(doc.m_strDataDirectory, (dataFolder + "/").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(dataFolder));
    EXPECT_EQ(doc.m_nPerformAutoAnalysis, 0);
    EXPECT_EQ(doc.m_nExtPermExpMeasurementModeDurationSEC, 25);
    EXPECT_EQ(doc.m_nAddFailedCommentToFileName, 1);
    EXPECT_EQ(doc.m_nDOTSpecMandatory, 1);
    EXPECT_EQ(doc.m_nUseVIPFormInsteadOfPSI, 0);

    const CApplicationPreferences& preferences = m_env.m_host.m_preferences;
    EXPECT_EQ(preferences.m_nPrintedGraphFontSize, 9);
    EXPECT_EQ(preferences.m_nPrintedGraphLineThickness, 8);
    EXPECT_EQ(preferences.m_nInspectionListPrintScale, 75);
    EXPECT_EQ(preferences.m_strDefaultHydroTestDuration, "45");
    EXPECT_EQ(preferences.m_strDefaultHydroRejectPercentPermanent, "10");
    EXPECT_EQ(preferences.m_nPSIWorkingPressureUnits, 2);
    EXPECT_EQ(preferences.m_nHydroBarcodeLabelsToPrint, 1);
    EXPECT_TRUE(preferences.m_bEnablePrintLogging);
    EXPECT_TRUE(CQDMeasurement::IsPreferredUnitMetric());
    CQDMeasurement::SetPreferredUnitMetric(false);
}

TEST_F(DocumentTest, AWindowsDataDirectoryIsKeptButNotCreatedHere)
{
    m_env.m_app.WriteProfileString("Preferences", "Data Directory", "C:\\Corvane\\Data");
    CCorvaneDoc doc;
    doc.LoadPreferences();
    EXPECT_EQ(doc.m_strDataDirectory, "C:\\Corvane\\Data/");
    EXPECT_FALSE(std::filesystem::exists("C:"));
}

TEST_F(DocumentTest, TheDefaultDataDirectoryIsInTheApplicationFolder)
{
    CCorvaneDoc doc;
    doc.LoadPreferences();
    EXPECT_EQ(doc.m_strDataDirectory, ApplicationPaths::GetApplicationPath() + "Data/");
    EXPECT_EQ(doc.m_strDataDirectory, (m_env.m_dataHome.string() + "/corvane/Data/").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(m_env.m_dataHome / "corvane" / "Data"));
}

// An empty setting stays as entered, and means the default folder: never
// the root of the disk.
TEST_F(DocumentTest, AnEmptyDataDirectoryIsNotSetAndUsesTheDefaultFolder)
{
    for (const char* setting : {"", "  "})
    {
        m_env.m_app.WriteProfileString("Preferences", "Data Directory", setting);
        CCorvaneDoc doc;
        doc.LoadPreferences();
        EXPECT_EQ(doc.m_strDataDirectory, "") << '"' << setting << '"';
        EXPECT_EQ(doc.GetDataFolder(), ApplicationPaths::GetApplicationPath() + "Data/");
        EXPECT_TRUE(std::filesystem::is_directory(m_env.m_dataHome / "corvane" / "Data"));
    }
}

// ---- Mandatory fields and the panes

TEST_F(DocumentTest, MandatoryFieldsAreTrimmedAndReportedInOrder)
{
    struct Case
    {
        const char* serial;
        const char* customer;
        const char* inspector;
        const char* manufacturer;
        const char* message; // null: passes
    };
    const Case cases[] = {
        {"   ", "", "", "",
         "Please make sure that you specify a non blank serial number, this "
         "field is required."},
        {"SN", " \t", "I", "M",
         "Please make sure that you specify a non blank customer name, "
         "this field is required."},
        {"SN", "C", "", "M",
         "Please make sure that you specify a non blank inspector name, this "
         "field is required."},
        {"SN", "C", "I", " ",
         "Please make sure that you specify a non blank manufacturer, this "
         "field is required."},
        {" SN ", " C", "I ", "M", nullptr},
    };
    for (const Case& c : cases)
    {
        CCorvaneDoc doc;
        doc.m_strSerialNumber = c.serial;
        doc.m_strCustomerName = c.customer;
        doc.m_strInspectorName = c.inspector;
        doc.m_strManufacturer = c.manufacturer;
        m_env.m_boxes.Clear();
        EXPECT_EQ(doc.CheckMandatoryFields(FALSE), c.message == nullptr) << c.serial;
        const std::vector<CString> expected =
            c.message != nullptr ? std::vector<CString>{c.message} : std::vector<CString>{};
        EXPECT_EQ(m_env.m_boxes.Texts(), expected);
        // Trimmed in the document whatever the outcome.
        CString trimmed = c.serial;
        EXPECT_EQ(doc.m_strSerialNumber, trimmed.Trim());
    }
}

TEST_F(DocumentTest, TheHeaderComesFromThePaneAndTheCommentsFromTheCommentPane)
{
    CCorvaneDoc doc;
    FakeInfoPane pane;
    FakeCommentPane comments;
    doc.AddView(&pane);
    doc.AddView(&comments);
    pane.m_header.m_strCustomerName = "Pane Customer";
    pane.m_header.m_strSerialNumber = "123";
    pane.m_header.m_strManufacturer = "Maker";
    comments.m_strText = "typed";
    doc.m_strInspectorName = "Ann";

    EXPECT_TRUE(doc.CheckMandatoryFields(TRUE));
    EXPECT_EQ(doc.m_strCustomerName, "Pane Customer");
    EXPECT_EQ(doc.m_strComments, "typed");

    pane.m_bAccept = false;
    doc.m_strCustomerName = "unchanged";
    EXPECT_FALSE(doc.GetDataFromForm());
    EXPECT_FALSE(doc.CheckMandatoryFields(TRUE));
    EXPECT_EQ(doc.m_strCustomerName, "unchanged");
    EXPECT_EQ(m_env.m_boxes.Count(), 0u); // the pane speaks for itself

    doc.AppendComment("more\r\n");
    EXPECT_EQ(comments.m_strText, "typedmore\r\n");
    doc.RemoveView(&pane);
    doc.RemoveView(&comments);

    doc.m_strComments = "own";
    doc.AppendComment(" text");
    EXPECT_EQ(doc.m_strComments, "own text");
    EXPECT_TRUE(doc.GetDataFromForm()); // without panes the document keeps its header
}

TEST_F(DocumentTest, ViewsAreFoundByTheirRunTimeClass)
{
    CCorvaneDoc doc;
    FakeCommentPane comments;
    FakeInfoPane pane;
    doc.AddView(&comments);
    doc.AddView(&pane);
    EXPECT_EQ(doc.FindViewOfClass(RUNTIME_CLASS(FakeInfoPane)), &pane);
    EXPECT_EQ(doc.FindViewOfClass(RUNTIME_CLASS(FakeCommentPane)), &comments);
    EXPECT_EQ(doc.FindViewOfClass(RUNTIME_CLASS(CView)), &comments);
    EXPECT_EQ(doc.FindViewOfClass(RUNTIME_CLASS(CCorvaneDoc)), nullptr);
    doc.RemoveView(&pane);
    EXPECT_EQ(doc.FindViewOfClass(RUNTIME_CLASS(FakeInfoPane)), nullptr);
    EXPECT_EQ(doc.FindInspectionInfoPane(), nullptr);
    doc.RemoveView(&comments);
}

// ---- Acquisition

TEST_F(DocumentTest, ASecondStartChangesOnlyTheMode)
{
    CCorvaneDoc doc;
    FakeUnitLink& link = LinkOf(doc);
    link.m_nMaxSpeed = 80;
    doc.m_nAutoZoom = 1;
    doc.m_strManufacturer = "SCI"; // always 6061
    doc.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    ASSERT_TRUE(WaitFor([&] { return link.m_nThreadsStarted.load() == 1; }));
    EXPECT_TRUE(doc.IsAcquisitionThreadRunning());
    EXPECT_FALSE(doc.IsAcquiring());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(link.m_nMaxSpeed.load(), 0);
    EXPECT_EQ(doc.m_nAutoZoom.load(), 0);
    EXPECT_EQ(doc.m_nAlloyCode, 1);

    doc.StartAcquisition(ICorvaneUnitLink::kModeRecording);
    EXPECT_TRUE(doc.IsAcquiring());
    doc.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    EXPECT_FALSE(doc.IsAcquiring());
    EXPECT_EQ(link.m_nConnects.load(), 1);
    EXPECT_EQ(link.m_nThreadsStarted.load(), 1);

    EXPECT_TRUE(doc.StopAcquisition());
    EXPECT_FALSE(doc.IsAcquisitionThreadRunning());
    EXPECT_FALSE(link.m_bThreadInside.load());
    EXPECT_EQ(link.m_nPings.load(), 1);
}

TEST_F(DocumentTest, StoppingWithoutAThreadStillPingsAndWaits)
{
    CCorvaneDoc doc;
    FakeUnitLink& link = LinkOf(doc);
    link.m_bPingResult = false;
    link.m_nMode = 1;
    link.m_nCalibrationTarget = 1;
    const std::int64_t before = m_env.m_clock.NowMs();
    EXPECT_FALSE(doc.StopAcquisition(TRUE));
    EXPECT_EQ(m_env.m_clock.NowMs() - before, 210);
    EXPECT_EQ(link.m_nPings.load(), 1);
    EXPECT_TRUE(link.m_bLastPingReconnect.load());
    EXPECT_TRUE(link.m_bStop.load());
    EXPECT_EQ(link.m_nMode.load(), 0);
    EXPECT_EQ(link.m_nCalibrationTarget.load(), 0);
}

TEST_F(DocumentTest, NoThreadStartsWhenTheUnitDoesNotConnect)
{
    CCorvaneDoc doc;
    LinkOf(doc).m_bConnectResult = false;
    doc.StartAcquisition(ICorvaneUnitLink::kModeRecording);
    EXPECT_FALSE(doc.IsAcquisitionThreadRunning());
    EXPECT_EQ(LinkOf(doc).m_nThreadsStarted.load(), 0);
    EXPECT_EQ(LinkOf(doc).m_nMode.load(), 1);
}

TEST_F(DocumentTest, AThreadThatEndsOnItsOwnCanBeFollowedByANewOne)
{
    CCorvaneDoc doc;
    FakeUnitLink& link = LinkOf(doc);
    link.m_bEndOnItsOwn = true;
    doc.StartAcquisition(ICorvaneUnitLink::kModeRecording);
    ASSERT_TRUE(WaitFor([&] { return !doc.IsAcquisitionThreadRunning(); }));
    EXPECT_FALSE(doc.IsAcquiring());
    link.m_bEndOnItsOwn = false;
    doc.StartAcquisition(ICorvaneUnitLink::kModeRecording);
    ASSERT_TRUE(WaitFor([&] { return link.m_nThreadsStarted.load() == 2; }));
    EXPECT_TRUE(doc.IsAcquiring());
    EXPECT_EQ(link.m_nConnects.load(), 2);
    // The destructor stops it.
}

TEST_F(DocumentTest, ClearingRecordedDataLeavesTheCalibration)
{
    CCorvaneDoc doc;
    doc.m_InspectionTrace.SetSample(kTraceMiddle + 3, 7);
    doc.m_CalibrationTrace.SetSample(kTraceMiddle + 3, 8);
    doc.m_HydroData.Add(std::make_unique<CHydroAcqSingleDataNode>());
    LinkOf(doc).m_nMode = 1;
    doc.ClearRecordedData();
    EXPECT_EQ(doc.m_InspectionTrace.GetRawSample(kTraceMiddle + 3), -1);
    EXPECT_EQ(doc.m_CalibrationTrace.GetRawSample(kTraceMiddle + 3), 8);
    EXPECT_EQ(doc.m_HydroData.GetSize(), 0);
    EXPECT_EQ(LinkOf(doc).m_nMode.load(), 0);
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(FALSE);
    doc.ClearCalibrationTrace();
    EXPECT_EQ(doc.m_CalibrationTrace.GetRawSample(kTraceMiddle + 3), -1);
    EXPECT_TRUE(doc.IsModified());
}

// ---- Contents

TEST_F(DocumentTest, DeleteContentsResetsTheInspectionButNotTheCustomerOrCalibrationSetup)
{
    CCorvaneDoc doc;
    doc.m_strCustomerName = "C";
    doc.m_strInspectorName = "I";
    doc.m_strSerialNumber = "S";
    doc.m_strReserved = "R";
    doc.m_strShopRIN = "RIN";
    doc.m_nInspectionResult = 2;
    doc.m_nGraphScrollPos = 5;
    doc.m_nProbeCalValue1 = 1;
    doc.m_nProbeCalValue2 = 2;
    doc.m_nProbeCalValue3 = 3;
    doc.m_nWorkflowFlags = 4;
    doc.m_nFileVersion = 9;
    doc.m_nDisplayType = 6;
    doc.m_Accelerometer.AddReading(100, 200);
    doc.m_PSIFormData.m_strRemarks = "remark";
    doc.m_QDMeasurementList2.AddMeasurement(std::make_unique<CQDMeasurement>());
    doc.m_FactoryCalibrationDate = COleDateTime(2010, 1, 1, 0, 0, 0);

    doc.DeleteContents();
    EXPECT_EQ(doc.m_strCustomerName, "C");
    EXPECT_EQ(doc.m_strInspectorName, "I");
    EXPECT_TRUE(doc.m_strSerialNumber.IsEmpty());
    EXPECT_TRUE(doc.m_strReserved.IsEmpty());
    EXPECT_TRUE(doc.m_strShopRIN.IsEmpty());
    EXPECT_EQ(doc.m_nInspectionResult, 0);
    EXPECT_EQ(doc.m_nGraphScrollPos, 0);
    EXPECT_EQ(doc.m_nProbeCalValue1, 1);
    EXPECT_EQ(doc.m_nProbeCalValue2, 0);
    EXPECT_EQ(doc.m_nProbeCalValue3, 0);
    EXPECT_EQ(doc.m_nWorkflowFlags, 0);
    EXPECT_EQ(doc.m_nFileVersion, 32);
    EXPECT_EQ(doc.m_nDisplayType, 6);
    EXPECT_EQ(doc.m_Accelerometer.GetMaxX(), 100);
    EXPECT_TRUE(doc.m_PSIFormData.m_strRemarks.IsEmpty());
    EXPECT_TRUE(doc.m_QDMeasurementList2.IsEmpty());
    EXPECT_EQ(doc.m_FactoryCalibrationDate, COleDateTime(2004, 1, 1, 0, 0, 0));
}

// ---- Database steps

TEST_F(DocumentTest, DatabaseRowsAreWrittenOnlyForARecordedInspection)
{
    CCorvaneDoc doc;
    FillMandatoryFields(doc, "S");
    FakeDatabase& database = m_env.m_host.m_database;

    // No database: the check still runs, nothing is written.
    EXPECT_TRUE(doc.WriteDatabaseRecords("f.crv", 0, 0, 0, FALSE, 0, FALSE));
    EXPECT_EQ(database.m_nWrites, 0);

    database.m_bOpen = true;
    EXPECT_TRUE(doc.WriteDatabaseRecords("f.crv", 0, 0, 0, FALSE, 0, FALSE));
    EXPECT_EQ(database.m_nWrites, 1);
    EXPECT_EQ(database.m_lastFileName, "f.crv");
    EXPECT_EQ(doc.m_nInspectionRecordID, 77);

    doc.m_bLoaded = TRUE;
    EXPECT_TRUE(doc.WriteDatabaseRecords("f.crv", 0, 0, 0, FALSE, 0, FALSE));
    EXPECT_EQ(database.m_nWrites, 1);

    doc.m_bLoaded = FALSE;
    doc.m_strManufacturer.Empty();
    EXPECT_FALSE(doc.WriteDatabaseRecords("f.crv", 0, 0, 0, FALSE, 0, FALSE));
    EXPECT_EQ(database.m_nWrites, 1);
}

// An inspection opened from its database copy has no file, whatever file
// was open before: saving it must not write over that file.
TEST_F(DocumentTest, AnInspectionFromTheDatabaseTakesNoFileOfItsOwn)
{
    CCorvaneDoc doc;
    FillMandatoryFields(doc, "FILE-1");
    const std::string path = m_env.Path("earlier.crv");
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    ASSERT_EQ(doc.GetPathName(), path.c_str());

    FakeDatabase& database = m_env.m_host.m_database;
    database.m_bOpen = true;
    CCorvaneDoc stored;
    FillMandatoryFields(stored, "DB-1");
    ASSERT_TRUE(stored.SaveToDatabase(TRUE, 0, 0, 0, FALSE));
    CInspectionFileInfo row;
    row.m_nDataFileID = stored.m_nDataFileID;
    row.m_strFilePathName = "-None-";
    database.m_inspectionFiles[stored.m_nInspectionRecordID] = row;

    ASSERT_TRUE(doc.OpenFromDatabaseRecord(stored.m_nInspectionRecordID));
    EXPECT_EQ(doc.m_strSerialNumber, "DB-1");
    EXPECT_EQ(doc.GetTitle(), CCorvaneDoc::kDatabaseTitle);
    EXPECT_EQ(doc.GetPathName(), CString());
    EXPECT_FALSE(doc.DoFileSave());
    CCorvaneDoc onDisk;
    ASSERT_TRUE(onDisk.OnOpenDocument(path.c_str()));
    EXPECT_EQ(onDisk.m_strSerialNumber, "FILE-1");
}

// ---- File information

TEST_F(DocumentTest, TheInformationLinesOfANewInspection)
{
    CCorvaneDoc doc;
    const std::vector<CString> expected = {"Software Version: 4.0.0.0",
                                           "Firmware Version: 0.0.0.0",
                                           "Calibrated By: ",
                                           "Inspected By: ",
                                           "Corvane On Time: Days: 0, Hours: 00:00:00",
                                           ""};
    EXPECT_EQ(doc.GetFileInformationLines(), expected);
}

TEST_F(DocumentTest, TheInformationLinesOfARecordedInspection)
{
    CCorvaneDoc doc;
    doc.m_nSoftwareVersion = 1234;
    doc.m_nFirmwareVersion = 2105;
    doc.m_strCalibratedBy = "Cal";
    doc.m_strInspectorName = "Insp";
    // 3 days, 4:05:06.6 rounds to the next second.
    doc.m_UnitOnTime = COleDateTimeSpan(3.0 + (4 * 3600 + 5 * 60 + 6.6) / 86400.0);
    doc.m_FactoryCalibrationDate = COleDateTime(2008, 3, 14, 0, 0, 0);
    const std::vector<CString> lines = doc.GetFileInformationLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Software Version: 1.2.3.4");
    EXPECT_EQ(lines[1], "Firmware Version: 2.1.0.5");
    EXPECT_EQ(lines[2], "Calibrated By: Cal");
    EXPECT_EQ(lines[3], "Inspected By: Insp");
    EXPECT_EQ(lines[4], "Corvane On Time: Days: 3, Hours: 04:05:07");
    EXPECT_EQ(lines[5], "Corvane Factory Calibration Date: " +
                            doc.m_FactoryCalibrationDate.Format(VAR_DATEVALUEONLY));
    EXPECT_NE(lines[5].Find("08"), -1);

    doc.m_UnitOnTime.SetStatus(COleDateTimeSpan::null);
    EXPECT_EQ(doc.GetFileInformationLines()[4], "Corvane On Time: ");
}

// ---- Application paths and version

TEST_F(DocumentTest, ShippedFilesAreLookedUpInTheWritableFolderFirst)
{
    const std::string share = m_env.Path("share");
    ScopedVariable shareVariable(ApplicationPaths::kShareDirVariable, share);
    EXPECT_EQ(ApplicationPaths::GetSharePath(), (share + "/").c_str());
    EXPECT_EQ(ApplicationPaths::FindApplicationFile("blankdb.mdb"),
              (share + "/blankdb.mdb").c_str());

    const CString writable = ApplicationPaths::GetApplicationPath();
    ASSERT_TRUE(ApplicationPaths::EnsureFolder(writable));
    std::ofstream(CFile::ToSystemPath(writable + "blankdb.mdb")) << "copy";
    EXPECT_EQ(ApplicationPaths::FindApplicationFile("blankdb.mdb"), writable + "blankdb.mdb");

    // A relative data home is not to be used.
    ScopedVariable relative("XDG_DATA_HOME", "relative/folder");
    ScopedVariable home("HOME", m_env.Path("home"));
    EXPECT_EQ(ApplicationPaths::GetApplicationPath(),
              (m_env.Path("home") + "/.local/share/corvane/").c_str());
}

TEST(ProgramVersionTest, VersionNumbersHaveFourDecimalDigits)
{
    EXPECT_EQ(ProgramVersion::VersionNumberOf("3.0.0.0"), 3000);
    EXPECT_EQ(ProgramVersion::VersionNumberOf("1.2.3.4"), 1234);
    EXPECT_EQ(ProgramVersion::VersionNumberOf("4.1"), 4100);
    EXPECT_EQ(ProgramVersion::VersionNumberOf(""), 0);
    EXPECT_EQ(ProgramVersion::VersionNumberOf(ProgramVersion::GetVersionString()),
              ProgramVersion::GetVersionNumber());
}

TEST(DocumentVersionDigitsTest, FourDigitsWithPoints)
{
    EXPECT_EQ(CCorvaneDoc::FormatVersionDigits(1234), "1.2.3.4");
    EXPECT_EQ(CCorvaneDoc::FormatVersionDigits(3000), "3.0.0.0");
    EXPECT_EQ(CCorvaneDoc::FormatVersionDigits(7), "0.0.0.7");
    EXPECT_EQ(CCorvaneDoc::FormatVersionDigits(0), "0.0.0.0");
}

} // namespace
