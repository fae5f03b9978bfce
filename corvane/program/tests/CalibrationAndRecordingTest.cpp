#include "program/tests/ProgramFixture.h"

#include "base/File.h"
#include "base/String.h"
#include "database/core/CalibrationRecords.h"
#include "document/ICommentPane.h"
#include "instruments/CorvaneLink.h"
#include "instruments/ui/CalWizCalFreqOffsetPage.h"
#include "instruments/ui/CalWizCalPrep.h"
#include "instruments/ui/CalWizPropertySheet.h"
#include "instruments/ui/InstrumentInfoView.h"
#include "instruments/ui/testing/WizardTestSupport.h"
#include "program/ProgramDatabase.h"
#include "program/panes/InspectionInfoView.h"
#include "program/panes/InspectionSavedConfirmationDlg.h"
#include "resources/CommandIds.h"
#include "simulators/CorvaneSimulator.h"
#include "ui/testing/DialogTestSupport.h"
#include "ui/testing/ModalScript.h"
#include "ui/testing/WxTestSupport.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A CalibrationRecords row read back from the program's database.
struct StoredCalibration
{
    bool m_bFound = false;
    int m_nInspectedByID = 0;
    int m_nFrequencyHz = 0;
    int m_nAveragePeakHeight = 0;
    int m_nProbeID = 0;
    int m_nShopID = 0;
    CString m_strUnitSerialNumber;
    CString m_strProbeSerialNo;
    CString m_strCalStdSerialNo;
};

// The live row `id`; m_bFound is false when there is none.
StoredCalibration ReadStoredCalibration(CProgramDatabase& database, int id)
{
    StoredCalibration stored;
    CCalibrationRecords records(database.GetConnection());
    records.m_strFilter.Format("ID = %d AND IsDeleted = 0", id);
    if (!records.Open() || records.IsEOF())
        return stored;
    stored.m_bFound = true;
    stored.m_nInspectedByID = records.m_InspectedByID;
    stored.m_nFrequencyHz = records.m_CalibratedFrequencyHz;
    stored.m_nAveragePeakHeight = records.m_AveragePeakHeight;
    stored.m_nProbeID = records.m_ProbeID;
    stored.m_nShopID = records.m_ShopID;
    stored.m_strUnitSerialNumber = records.m_strUnitSerialNumber;
    stored.m_strProbeSerialNo = records.m_strProbeSerialNo;
    stored.m_strCalStdSerialNo = records.m_strCalStdSerialNo;
    return stored;
}

// How many live calibration rows the database holds.
int CountStoredCalibrations(CProgramDatabase& database)
{
    CCalibrationRecords records(database.GetConnection());
    records.m_strFilter = "IsDeleted = 0";
    if (!records.Open())
        return 0;
    int count = 0;
    for (; !records.IsEOF(); records.MoveNext())
        ++count;
    return count;
}

using namespace CommandIds;
using namespace wizardtest;

namespace
{
constexpr int kUnitPort = 5;
constexpr int kThreads = 8;
constexpr int kTurnsPerMinute = 90;
constexpr int kSamplesPerTurn = 1440;
constexpr const char* kNotCalibrated =
    "The unit has not been calibrated. Please run calibration wizard (F4) before proceeding.";

// A PNG of a window other than the main frame, next to the frame's.
void ScreenshotOf(wxWindow* window, const std::string& name)
{
    ShowAndSettle(window);
    EXPECT_TRUE(SaveWindowScreenshot(window, ("screenshot-" + name + ".png").c_str()));
}

struct Recorded
{
    int m_nFirst = 0;
    int m_nLast = 0;
    std::vector<int> m_samples;
};

Recorded SamplesOf(const CAngularTrace& trace)
{
    Recorded recorded{trace.GetFirstIndex(), trace.GetLastIndex(), {}};
    for (int index = recorded.m_nFirst; index <= recorded.m_nLast; ++index)
        recorded.m_samples.push_back(trace.GetRawSample(index));
    return recorded;
}
} // namespace

// The real program with its Corvane port on a simulated unit. The unit's
// probe turns through a calibration standard: eight threads with one crack,
// and the full signal once the probe is all the way out.
class CalibrationAndRecordingTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(kUnitPort));
        WriteSetting("Settings", "DataPort", "COM5");
        m_unit.Configure([](CorvaneModel& unit)
                         { SetUpCalibrationStandard(unit, kTurnsPerMinute); });
        Start();
    }
    void TearDown() override
    {
        if (GetCorvaneApp() != nullptr && GetCorvaneApp()->GetDocument() != nullptr)
            Doc().StopAcquisition();
        ProgramTest::TearDown();
    }

    CCorvaneLink& Link() { return dynamic_cast<CCorvaneLink&>(Doc().GetUnitLink()); }

    void FillPreparation() { wizardtest::FillPreparation("Jane Doe"); }
    // A full turn on both axes, or the range check that follows fails.
    bool AccelerometerTurned() const
    {
        return FrequencyPageTurned(*GetCorvaneApp()->GetDocument(), 2000);
    }
    // The probe all the way in (the full signal), or back in the standard.
    void ProbeFullyIn(bool in)
    {
        m_unit.Configure(
            [in](CorvaneModel& unit)
            {
                unit.Cylinder().SetBaseline(in ? 1010 : 300);
                if (!in)
                    unit.ResetProbe();
            });
    }

    // F4 as the inspector uses it: every page, up to Finish. The timed
    // confirmation closes by itself.
    void CalibrateWithF4(const std::function<void()>& onWizardShown = {})
    {
        // The probe starts turning in the ring.
        ProbeFullyIn(false);
        ModalScript script(40000);
        script
            .Step(
                "preparation page", [] { return OnPage(0) && ButtonsAre(PSWIZB_NEXT); },
                [this, onWizardShown]
                {
                    FillPreparation();
                    if (onWizardShown)
                        onWizardShown();
                    Sheet()->PressNext();
                })
            .Step(
                "the probe turns on the frequency page", [this] { return AccelerometerTurned(); },
                [this]
                {
                    // The first page started a new inspection: the wizard
                    // keeps the keyboard and stays in front.
                    wxWindow* focus = wxWindow::FindFocus();
                    EXPECT_TRUE(focus == nullptr || wxGetTopLevelParent(focus) != &Frame());
                    Sheet()->PressNext();
                })
            .Step(
                "thread-in page", [] { return OnPage(2); }, [this] { ProbeFullyIn(true); })
            .Step(
                "full signal opens Next",
                [] { return OnPage(2) && ButtonsAre(PSWIZB_BACK | PSWIZB_NEXT); },
                [this]
                {
                    ProbeFullyIn(false);
                    Sheet()->PressNext();
                })
            .Step(
                "standard recorded, Finish enabled",
                [] { return OnPage(3) && ButtonsAre(PSWIZB_BACK | PSWIZB_FINISH); },
                [] { Sheet()->PressFinish(); })
            .Step(
                "timed confirmation",
                [] { return ModalScript::Find<CInspectionSavedConfirmationDlg>() != nullptr; },
                [this] {
                    m_confirmation =
                        ModalScript::Find<CInspectionSavedConfirmationDlg>()->m_strMessage;
                });
        script.Start();
        EXPECT_TRUE(Frame().RunCommand(ID_CALIBRATION_WIZARD));
        EXPECT_TRUE(script.Finished());
        EXPECT_TRUE(script.FailedStep().empty()) << script.FailedStep();
    }

    // Start Recording on a fresh probe run through the cylinder being
    // inspected, and Stop Recording once the probe went all the way in.
    void RecordCylinder(const std::function<void()>& whileRecording = {})
    {
        m_unit.Configure(
            [](CorvaneModel& unit)
            {
                SyntheticCylinder& cylinder = unit.Cylinder();
                cylinder.SetBaseline(300);
                cylinder.ClearCracks();
                cylinder.AddCrack({180.0, 12.0, 350, 1, 6});
                unit.ResetProbe();
            });
        FillHeader();
        ASSERT_TRUE(Frame().RunCommand(ID_START_RECORDING));
        ASSERT_TRUE(Doc().IsAcquiring());
        EXPECT_FALSE(Frame().IsCommandEnabled(ID_FILE_SEND_MAIL)) << "no mail while recording";
        if (whileRecording)
            whileRecording();
        const CAngularTrace& trace = Doc().m_InspectionTrace;
        const auto recordedTurns = [&trace]
        { return (trace.GetLastIndex() - trace.GetFirstIndex()) / kSamplesPerTurn; };
        // The probe started before the recording did: most of the threads,
        // then the trace stops growing once the probe is all the way in.
        EXPECT_TRUE(PumpUntil([&] { return recordedTurns() >= kThreads - 2; }, 20000))
            << "recorded turns: " << recordedTurns();
        int last = -1;
        PumpUntil(
            [&]
            {
                const bool still = trace.GetLastIndex() == last;
                last = trace.GetLastIndex();
                PumpEvents(300);
                return still;
            },
            5000);
        ASSERT_TRUE(Frame().RunCommand(ID_STOP_RECORDING));
        EXPECT_FALSE(Doc().IsAcquiring());
    }

    CorvaneSimulator m_unit;
    CString m_confirmation;
};

TEST_F(CalibrationAndRecordingTest, F4CalibratesTheUnitAndStartRecordingThenAccepts)
{
    FillHeader();
    EXPECT_TRUE(Frame().IsCommandEnabled(ID_CALIBRATION_WIZARD));
    // Not calibrated yet: refused.
    Frame().RunCommand(ID_START_RECORDING);
    EXPECT_EQ(Boxes().Last(), kNotCalibrated);
    EXPECT_FALSE(Doc().IsAcquiring());
    Boxes().Clear();
    const int rowsBefore = CountStoredCalibrations(App().GetProgramDatabase());

    CalibrateWithF4([] { ScreenshotOf(Sheet(), "f4-wizard"); });
    for (const CString& text : Boxes().Texts())
        ADD_FAILURE() << "message: " << text.GetString();
    EXPECT_EQ(m_confirmation, "Calibration completed successfully.");
    EXPECT_TRUE(Link().IsAcquisitionEnabled());

    // The row in the database, which the document and the application
    // refer to.
    const int recordID = Doc().m_nCalibrationRecordID;
    EXPECT_GT(recordID, 0);
    EXPECT_EQ(App().m_nCalibrationRecordID, recordID);
    EXPECT_EQ(CountStoredCalibrations(App().GetProgramDatabase()), rowsBefore + 1);
    const StoredCalibration row = ReadStoredCalibration(App().GetProgramDatabase(), recordID);
    ASSERT_TRUE(row.m_bFound);
    EXPECT_EQ(row.m_nProbeID, 10002);
    EXPECT_EQ(row.m_strProbeSerialNo, "P-1234");
    EXPECT_EQ(row.m_strCalStdSerialNo, "CS-99");
    EXPECT_EQ(row.m_strUnitSerialNumber, "A001111");
    EXPECT_EQ(row.m_nShopID, App().m_nShopID);
    EXPECT_EQ(row.m_nInspectedByID, Doc().m_nInspectorID);
    EXPECT_GT(row.m_nInspectedByID, 0);

    // The application's calibration set, which every recording copies.
    const CCalibrationResult& result = App().m_CalibrationSet.m_CalibrationResult;
    EXPECT_TRUE(result.IsValid());
    EXPECT_EQ(row.m_nFrequencyHz, result.m_nFrequency);
    EXPECT_EQ(row.m_nAveragePeakHeight, result.m_nHeight);
    EXPECT_GT(App().m_CalibrationSet.m_CalibrationTrace.GetLastIndex() -
                  App().m_CalibrationSet.m_CalibrationTrace.GetFirstIndex(),
              kSamplesPerTurn);
    EXPECT_GT(App().m_CalibrationSet.m_Accelerometer.GetMaxX() -
                  App().m_CalibrationSet.m_Accelerometer.GetMinX(),
              2000);
    EXPECT_EQ(App().m_CalibrationSet.m_nProbeID, 10002);
    EXPECT_EQ(App().m_CalibrationSet.m_nCalHalfHeight, result.m_nHeight / 2);
    EXPECT_EQ(App().m_CalibrationSet.m_nProbeCalValue2, Doc().m_nProbeCalValue2);
    EXPECT_EQ(App().m_CalibrationSet.m_nProbeCalValue3, Doc().m_nProbeCalValue3);

    // The new inspector is in the inspection-info pane's list.
    auto* pane = dynamic_cast<CInspectionInfoView*>(Frame().GetInspectionInfoPane());
    ASSERT_NE(pane, nullptr);
    auto* inspectors =
        dynamic_cast<wxComboBox*>(pane->FindWindow(CInspectionInfoView::IDC_INSPECTOR));
    ASSERT_NE(inspectors, nullptr);
    EXPECT_NE(inspectors->FindString("Jane Doe", true), wxNOT_FOUND);

    // Start Recording now records, with the calibration copied in; F4 waits
    // while it does.
    FillHeader();
    ASSERT_TRUE(Frame().RunCommand(ID_START_RECORDING));
    EXPECT_TRUE(Boxes().Texts().empty());
    EXPECT_TRUE(Doc().IsAcquiring());
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_CALIBRATION_WIZARD));
    EXPECT_FALSE(Frame().RunCommand(ID_CALIBRATION_WIZARD));
    EXPECT_EQ(Doc().m_CalibrationResult.m_nHeight, result.m_nHeight);
    EXPECT_EQ(Doc().m_nProbeID, 10002);
    EXPECT_EQ(Doc().m_CalibrationTrace.GetLastIndex(),
              App().m_CalibrationSet.m_CalibrationTrace.GetLastIndex());
    EXPECT_TRUE(PumpUntil([this] { return Doc().m_InspectionTrace.GetCount() > 1000; }, 10000));
    Frame().RunCommand(ID_STOP_RECORDING);
    EXPECT_TRUE(Frame().IsCommandEnabled(ID_CALIBRATION_WIZARD));
}

TEST_F(CalibrationAndRecordingTest, CancellingTheWizardLeavesTheUnitNotCalibrated)
{
    const int rowsBefore = CountStoredCalibrations(App().GetProgramDatabase());
    // Cancelled while the frequency page has the unit in calibration mode.
    ModalScript script;
    PassPreparation(script, "Jane Doe")
        .Step(
            "frequency page", [this] { return AccelerometerTurned(); },
            [] { Sheet()->PressCancel(); });
    script.Start();
    EXPECT_TRUE(Frame().RunCommand(ID_CALIBRATION_WIZARD));
    EXPECT_TRUE(script.Finished());

    EXPECT_FALSE(Link().IsAcquisitionEnabled());
    EXPECT_FALSE(Doc().IsAcquisitionThreadRunning());
    EXPECT_EQ(CountStoredCalibrations(App().GetProgramDatabase()), rowsBefore);
    EXPECT_FALSE(App().m_CalibrationSet.m_CalibrationResult.IsValid());
    EXPECT_EQ(App().m_nCalibrationRecordID, 0);

    FillHeader();
    Frame().RunCommand(ID_START_RECORDING);
    EXPECT_EQ(Boxes().Last(), kNotCalibrated);
    EXPECT_FALSE(Doc().IsAcquiring());
}

// The road of one inspection: calibrate, record a cylinder with a crack
// from the simulated unit, stop, analyse, fail, save under the naming rule,
// and read the file back.
TEST_F(CalibrationAndRecordingTest, RecordsAnalysesFailsSavesAndReopensAnInspection)
{
    CalibrateWithF4();
    ASSERT_TRUE(Link().IsAcquisitionEnabled());
    Boxes().Clear();

    RecordCylinder();
    CCorvaneDoc& doc = Doc();
    const CCalibrationResult& calibration = App().m_CalibrationSet.m_CalibrationResult;
    // Stop Recording scales the display to the calibration baseline, in
    // whole steps.
    ASSERT_GT(calibration.m_nBaseline, 0);
    EXPECT_DOUBLE_EQ(doc.m_dZoom.load(), std::max(1, 511 / calibration.m_nBaseline));
    EXPECT_GT(doc.m_nMaxProbeSpeed, 0);
    Frame().RunCommand(ID_VIEW_LINEAR_GRAPH);
    FlushWxEvents();
    Screenshot("recorded-linear");

    Frame().RunCommand(ID_ANALYZE_RESULTS);
    EXPECT_GE(doc.m_InspectionTrace.GetCracks().GetSize(), 1);
    const CString comments = doc.FindCommentPane()->GetCommentText();
    EXPECT_NE(comments.Find("Analysis Results: Found 1 crack"), -1) << comments.ToUtf8();
    Frame().RunCommand(ID_INSPECTION_FAIL);
    EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultFailed);
    EXPECT_TRUE(Frame().RunCommand(ID_VIEW_OVERLAY_THREADS));
    EXPECT_EQ(doc.m_nDisplayType, 1);
    FlushWxEvents();
    Screenshot("recorded-overlay");

    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE));
    ASSERT_EQ(m_savePathsOffered.size(), 1u);
    const CString path = DataDirectory() + "ACME/ACME-12345-" +
                         doc.m_InspectionDate.Format("%m-%d-%Y") + "-Failed.crv";
    EXPECT_EQ(m_savePathsOffered[0], path);
    ASSERT_TRUE(std::filesystem::exists(CFile::ToSystemPath(path)));
    const Recorded recorded = SamplesOf(doc.m_InspectionTrace);
    const auto cracks = doc.m_InspectionTrace.GetCracks().GetSize();
    const int calibrationHeight = doc.m_CalibrationResult.m_nHeight;

    Frame().RunCommand(ID_FILE_NEW);
    EXPECT_NE(doc.m_InspectionTrace.GetLastIndex(), recorded.m_nLast);
    ASSERT_TRUE(App().OpenDocumentFile(path));
    EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultFailed);
    EXPECT_EQ(doc.m_strSerialNumber, "12345");
    EXPECT_EQ(doc.m_CalibrationResult.m_nHeight, calibrationHeight);
    EXPECT_EQ(doc.m_InspectionTrace.GetCracks().GetSize(), cracks);
    const Recorded reopened = SamplesOf(doc.m_InspectionTrace);
    EXPECT_EQ(reopened.m_nFirst, recorded.m_nFirst);
    EXPECT_EQ(reopened.m_nLast, recorded.m_nLast);
    EXPECT_TRUE(reopened.m_samples == recorded.m_samples);
    // A file's inspection is never recorded over.
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_INSPECTION_FAIL));
}

// Another station's inspection opened between the calibration and the next
// recording brings that station's probe, standard and calibrator into the
// document: the next recording names this unit's own calibration.
TEST_F(CalibrationAndRecordingTest, ARecordingAfterAnotherStationsInspectionCarriesThisCalibration)
{
    CalibrateWithF4();
    ASSERT_TRUE(Link().IsAcquisitionEnabled());
    const int calibration = App().m_nCalibrationRecordID;
    ASSERT_GT(calibration, 0);
    // Station B's inspection, as its file holds it.
    FillHeader();
    Doc().m_strSerialNumber = "SB-19";
    Doc().m_strProbeSerialNumber = "P-22B";
    Doc().m_strCalStdSerialNumber = "STD-7B";
    Doc().m_strCalibratedBy = "Bea Other";
    ShowInPane();
    PassAnyway();
    const CString stationB = DataDirectory() + "station-b.crv";
    ASSERT_TRUE(SaveAs(stationB));
    Frame().RunCommand(ID_FILE_NEW);
    ASSERT_TRUE(App().OpenDocumentFile(stationB));
    ASSERT_EQ(Doc().m_strProbeSerialNumber, "P-22B");
    Boxes().Clear();

    Frame().RunCommand(ID_FILE_NEW);
    RecordCylinder();
    EXPECT_EQ(Doc().m_strProbeSerialNumber, "P-1234");
    EXPECT_EQ(Doc().m_strCalStdSerialNumber, "CS-99");
    EXPECT_EQ(Doc().m_strCalibratedBy, "Jane Doe");
    EXPECT_EQ(Doc().m_nCalibrationRecordID, calibration);
    for (const CString& text : Boxes().Texts())
        ADD_FAILURE() << "message: " << text.GetString();
}

// Two bursts of noise on the line while the cylinder is recorded: Stop
// Recording tells where and how much signal was filled in, in the comments
// and the status line, and the saved file keeps the stretches.
TEST_F(CalibrationAndRecordingTest, BurstsOfNoiseAreReportedAndKeptWithTheFile)
{
    CalibrateWithF4();
    ASSERT_TRUE(Link().IsAcquisitionEnabled());
    Boxes().Clear();
    RecordCylinder(
        [this]
        {
            // The bursts begin once the recording is under way.
            const CAngularTrace& trace = Doc().m_InspectionTrace;
            EXPECT_TRUE(PumpUntil(
                [&] { return trace.GetLastIndex() - trace.GetFirstIndex() > kSamplesPerTurn / 2; },
                10000));
            m_unit.Configure([](CorvaneModel& unit) { unit.SetNoiseBurst(1.0, 3000, 2, 2.0); });
        });
    CCorvaneDoc& doc = Doc();
    EXPECT_EQ(Boxes().Count(), 0u) << Boxes().Last().ToUtf8();
    const std::vector<FilledStretch> filled = doc.m_InspectionTrace.GetFilledStretches();
    ASSERT_EQ(filled.size(), 2u);
    // A second at 90 turns a minute.
    for (const FilledStretch& stretch : filled)
        EXPECT_NEAR(stretch.Steps(), 1.5 * kSamplesPerTurn, kSamplesPerTurn / 4);
    const CString comments = doc.FindCommentPane()->GetCommentText();
    EXPECT_EQ(comments.Find("Signal lost: "), 0) << comments.ToUtf8();
    EXPECT_NE(comments.Find("in 2 stretches did not arrive from the Corvane unit"), -1);
    EXPECT_NE(comments.Find("was lost to line noise and filled in"), -1) << comments.ToUtf8();
    // The crack spans six threads; what the bursts filled in cannot hide
    // it, and the readings around it fail the cylinder.
    EXPECT_EQ(comments.Find("The result is left to the operator."), -1) << comments.ToUtf8();
    EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultFailed);
    EXPECT_EQ(Frame()
                  .GetStatusBar()
                  ->GetStatusText(CMainFrame::kStatusMessagePane)
                  .Find("Signal lost to line noise: "),
              0);
    Frame().RunCommand(ID_VIEW_LINEAR_GRAPH);
    FlushWxEvents();
    Screenshot("filled-linear");

    Frame().RunCommand(ID_INSPECTION_FAIL);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE));
    ASSERT_EQ(m_savePathsOffered.size(), 1u);
    const CString path = m_savePathsOffered[0];
    Frame().RunCommand(ID_FILE_NEW);
    EXPECT_FALSE(doc.HasFilledSignal());
    ASSERT_TRUE(App().OpenDocumentFile(path));
    EXPECT_EQ(doc.m_InspectionTrace.GetFilledStretches(), filled);
    EXPECT_EQ(doc.m_nFileVersion, CCorvaneDoc::kFilledSignalFileVersion);
}

TEST_F(CalibrationAndRecordingTest, TheGaugeShowsNoSpeedOnceTheUnitFallsSilent)
{
    CCorvaneDoc& doc = Doc();
    doc.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    ASSERT_TRUE(PumpUntil([&] { return CInstrumentInfoView::ValuesOf(doc).m_nSpeed > 0; }, 10000));
    // The unit stops talking: the stream gives up on the lost connection,
    // and the gauge no longer shows the last speed measured.
    m_unit.SetSilent(true);
    EXPECT_TRUE(PumpUntil([&] { return !doc.IsAcquisitionThreadRunning(); }, 15000));
    EXPECT_EQ(CInstrumentInfoView::ValuesOf(doc).m_nSpeed, 0);
}

// A cylinder already in the database: the earlier inspections come up once
// recording runs, and the turns made while they are open are recorded.
// The earlier inspections of a known serial number are shown before the
// recording starts; recording then starts whatever was done there.
TEST_F(CalibrationAndRecordingTest, AKnownSerialShowsItsHistoryBeforeRecordingStarts)
{
    CalibrateWithF4();
    RecordCylinder();
    Frame().RunCommand(ID_INSPECTION_FAIL);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    Frame().RunCommand(ID_FILE_NEW);

    std::vector<CString> shown;
    bool acquiringWhenShown = true;
    Frame().m_showPreviousInspections = [&](const CString& serial)
    {
        shown.push_back(serial);
        acquiringWhenShown = Doc().IsAcquiring();
    };
    m_unit.Configure([](CorvaneModel& unit) { unit.ResetProbe(); });
    FillHeader();
    ASSERT_TRUE(Frame().RunCommand(ID_START_RECORDING));
    EXPECT_EQ(shown, std::vector<CString>{Doc().m_strSerialNumber});
    EXPECT_FALSE(acquiringWhenShown);
    EXPECT_TRUE(Doc().IsAcquiring());
    ASSERT_TRUE(Frame().RunCommand(ID_STOP_RECORDING));
}

// The unit lost in the middle of a recording: what was recorded is kept,
// and F10 does not pass the cylinder on it without asking.
TEST_F(CalibrationAndRecordingTest, ARecordingCutShortByTheLostUnitIsNotPassedUnasked)
{
    CalibrateWithF4();
    m_unit.Configure([](CorvaneModel& unit) { unit.ResetProbe(); });
    FillHeader();
    ASSERT_TRUE(Frame().RunCommand(ID_START_RECORDING));
    ASSERT_TRUE(Doc().IsAcquiring());
    CCorvaneDoc& doc = Doc();
    const CAngularTrace& trace = doc.m_InspectionTrace;
    ASSERT_TRUE(PumpUntil(
        [&] { return trace.GetLastIndex() - trace.GetFirstIndex() > kSamplesPerTurn; }, 20000));
    m_unit.SetSilent(true);
    ASSERT_TRUE(PumpUntil([&] { return !doc.IsAcquisitionThreadRunning(); }, 15000));
    FlushWxEvents();
    EXPECT_TRUE(doc.m_bRecordingCutShort);
    Boxes().Clear();
    Frame().RunCommand(ID_INSPECTION_PASS);
    ASSERT_EQ(Boxes().Count(), 1u);
    EXPECT_NE(Boxes().Last().Find("The recording was cut short when the connection to the "
                                  "Corvane unit was lost."),
              -1)
        << Boxes().Last().ToUtf8();
    EXPECT_NE(doc.m_nInspectionResult, CCorvaneDoc::kResultPassed);
}

// A test station's wizard: Finish judges the probe or unit just calibrated
// and keeps the record under its serial number, in a file or the database.
TEST_F(CalibrationAndRecordingTest, TestingModesKeepTheRecordOfTheTestedPart)
{
    struct Case
    {
        int modeCommand;
        int storeFilesToDatabase;
        const char* serialNumber;
    };
    const Case cases[] = {
        {CCorvaneApp::ID_TEST_MODE_PROBES, 0, "P-1234"},
        {CCorvaneApp::ID_TEST_MODE_MAIN_UNITS, 1, "A001111"},
    };
    // A test station fills the header it does not ask for.
    Stop();
    WriteSetting("Preferences", "PrefillWithNOTENTERED", 1);
    Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.serialNumber);
        ASSERT_TRUE(App().OnServiceCommand(c.modeCommand));
        App().m_nStoreFilesToDatabase = c.storeFilesToDatabase;
        CalibrateWithF4();
        // No label server is registered here: the calibration label that
        // the testing mode prints is told as not printed, and nothing else.
        for (const CString& text : Boxes().Texts())
            if (text.Find("The calibration label was not printed.") != 0)
                ADD_FAILURE() << "message: " << text.GetString();

        CCorvaneDoc& doc = Doc();
        EXPECT_EQ(doc.m_strSerialNumber, c.serialNumber);
        EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultPassed);
        auto* serial = dynamic_cast<wxTextCtrl*>(
            Frame().GetInspectionInfoPane()->FindWindow(CInspectionInfoView::IDC_SERIAL_NUMBER));
        ASSERT_NE(serial, nullptr);
        EXPECT_EQ(serial->GetValue().utf8_string(), c.serialNumber);
        if (c.storeFilesToDatabase == 0)
        {
            const CString path = Frame().BuildFileName();
            EXPECT_GE(path.Find(c.serialNumber), 0) << path.GetString();
            EXPECT_TRUE(std::filesystem::exists(CFile::ToSystemPath(path)));
            EXPECT_EQ(doc.GetPathName(), path);
        }
        else
        {
            // The unit's new calibration date was written with the stream
            // stopped.
            EXPECT_FALSE(doc.IsAcquisitionThreadRunning());
            bool stored = false;
            for (const auto& row : App().GetProgramDatabase().ListInspections(10))
                stored = stored || row.m_strText.Find(c.serialNumber) >= 0;
            EXPECT_TRUE(stored);
        }
        Boxes().Clear();
    }
}
