/*
 * Window tests of the calibration wizard, run modally against a simulated unit mapped to COM5.
 * Each test builds a ModalScript of named steps, each with a condition and the action taken when
 * it holds. RunWizard then runs the sheet until it ends, and the test checks the result, the
 * document, the registry and FakeHost. FakeHost takes the application's part: it keeps inspectors,
 * rows, calibration sets and confirmations in memory and has switches for the database, the
 * testing mode, automation and the document's save question. ScriptedMessageBoxes keeps message
 * texts, and may answer them, instead of showing boxes.
 */
#include "instruments/ui/CalWizCalFreqOffsetPage.h"
#include "instruments/ui/CalWizCalPrep.h"
#include "instruments/ui/CalWizCalRecordCalStandard.h"
#include "instruments/ui/CalWizCalThreadProbeIn.h"
#include "instruments/ui/CalWizPropertySheet.h"
#include "instruments/ui/CalWizardAccelerometerCalErrorDlg.h"
#include "instruments/ui/CalibrationWizardHost.h"
#include "instruments/ui/InstrumentDialogs.h"
#include "instruments/ui/ProbeTypes.h"

#include "base/ScriptedMessageBoxes.h"
#include "base/testing/TemporaryUserSettings.h"
#include "document/CorvaneDoc.h"
#include "instruments/CorvaneLink.h"
#include "instruments/ui/testing/WizardTestSupport.h"
#include "registry/WinApp.h"
#include "simulators/CorvaneSimulator.h"
#include "ui/WxText.h"
#include "ui/testing/DialogTestSupport.h"
#include "ui/testing/ModalScript.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

using namespace wizardtest;

namespace
{

// Port 5 matches the "COM5" the fixture writes to the registry and gives the link.
constexpr int kUnitPort = 5;
constexpr int kVersion = 4000;

class FakeHost : public ICalibrationWizardHost
{
public:
    int GetVersionNumber() const override { return kVersion; }
    // Shop 7 is what the good run expects in the stored row.
    int GetShopID() const override { return 7; }
    bool IsDatabaseOpen() const override { return m_database; }
    std::vector<CInspectorEntry> GetInspectors() const override { return m_inspectors; }
    bool FindOrAddInspector(const CString& name, CInspectorEntry& found, bool& added) override
    {
        // The search matches exact names only, so a padded name is not the stored one.
        added = false;
        for (const CInspectorEntry& inspector : m_inspectors)
            if (inspector.m_strName == name)
            {
                found = inspector;
                return true;
            }
        // A new inspector gets 100 plus the count before it is added. With the one seeded entry
        // the first new one is 101, as the good run expects.
        m_inspectors.push_back({name, 100 + static_cast<int>(m_inspectors.size()), ""});
        found = m_inspectors.back();
        added = true;
        return true;
    }
    int AddCalibrationRecord(const CCalibrationRecordValues& row) override
    {
        m_rows.push_back(row);
        // Row IDs start at 501 and count up, so the first stored calibration is 501.
        return 500 + static_cast<int>(m_rows.size());
    }
    void StoreCalibrationSet(const CCorvaneDoc& document) override
    {
        ++m_calibrationSets;
        // The result is copied so a test can compare it after the document changes.
        m_setResult.Copy(document.m_CalibrationResult);
    }
    void ShowTimedConfirmation(const CString& text, int seconds) override
    {
        // The seconds are ignored; only the text is kept for checking.
        m_confirmations.push_back(text);
    }
    // The document's own question when asked for, else the answer No.
    bool SaveModifiedDocument(CDocument& document) override
    {
        // With m_askDocument false the document is never asked about, and the wizard goes on as
        // after No.
        return m_askDocument ? ICalibrationWizardHost::SaveModifiedDocument(document) : true;
    }

    int GetTestingMode() const override { return m_testingMode; }
    bool IsAutomationStarted() const override { return m_automated; }

    bool m_database = true;
    int m_testingMode = 0;
    bool m_automated = false;
    bool m_askDocument = false;
    // The one seeded inspector has ID 3, so a name not in this list is added as 101.
    std::vector<CInspectorEntry> m_inspectors{{"Ann Smith", 3, "PSI-77"}};
    std::vector<CCalibrationRecordValues> m_rows;
    int m_calibrationSets = 0;
    CCalibrationResult m_setResult;
    std::vector<CString> m_confirmations;
};

class CalibrationWizardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The registry key is set first, so the port below is written under it.
        m_app.SetRegistryKey("ZEM");
        m_app.WriteProfileString("Settings", "DataPort", "COM5");
        // The simulator is started and mapped to port 5 before the link is pointed at COM5.
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(kUnitPort));
        auto link = std::make_unique<CCorvaneLink>();
        // The raw pointer is kept before ownership moves to the document, which then owns the link
        // for the rest of the test.
        m_link = link.get();
        m_document.SetUnitLink(std::move(link));
        m_link->SetPortName("COM5");
        InstallInstrumentDialogs(nullptr);
        // Every test starts from the calibration standard at 90 turns per minute.
        m_unit.Configure([](CorvaneModel& unit) { SetUpCalibrationStandard(unit, 90); });
    }
    void TearDown() override
    {
        // Acquisition is stopped before the dialogs are uninstalled and pending events are
        // flushed.
        m_document.StopAcquisition();
        UninstallInstrumentDialogs();
        FlushWxEvents();
    }

    // The padded name, which the document later holds trimmed.
    void FillPreparation() { wizardtest::FillPreparation("  Jane Doe "); }
    // The probe all the way in: the full signal, and Next.
    void ThreadIn(bool full)
    {
        m_unit.Configure([full](CorvaneModel& unit)
                         { unit.Cylinder().SetBaseline(full ? 1010 : 300); });
    }
    // The standard is recorded again from its first thread.
    void RestartProbe()
    {
        m_unit.Configure(
            [](CorvaneModel& unit)
            {
                unit.Cylinder().SetBaseline(300);
                // The baseline goes back to the standard's and the probe restarts, so the
                // recording begins from the first thread.
                unit.ResetProbe();
            });
    }
    int RunWizard() { return RunCalibrationWizard(nullptr, m_document, m_host); }
    // The steps up to the probe threaded into the standard at the full
    // signal: the preparation page, the frequency page turned, the probe in.
    ModalScript& ThreadedIntoTheStandard(ModalScript& script)
    {
        // The frequency step waits for the probe to sweep more than 2000 on both axes before
        // pressing Next.
        return PassPreparation(script, "  Jane Doe ")
            .Step(
                "frequency page", [this] { return FrequencyPageTurned(m_document, 2000); },
                [] { Sheet()->PressNext(); })
            .Step(
                "thread in", [] { return OnPage(2); }, [this] { ThreadIn(true); });
    }
    // Then Next at the full signal, the standard recorded from its first
    // thread.
    ModalScript& RecordingTheStandard(ModalScript& script)
    {
        return ThreadedIntoTheStandard(script).Step(
            "next", [] { return OnPage(2) && ButtonsAre(PSWIZB_BACK | PSWIZB_NEXT); },
            [this]
            {
                RestartProbe();
                Sheet()->PressNext();
            });
    }
    // A run that fills the preparation page and is cancelled on the
    // frequency page; true when it went so.
    bool RunPreparationAndCancel()
    {
        ModalScript script;
        PassPreparation(script, "  Jane Doe ")
            .Step(
                "frequency page", [] { return OnPage(1); }, [] { Sheet()->PressCancel(); });
        script.Start();
        // Both must hold: the sheet ended with Cancel and every step ran.
        return RunWizard() == IDCANCEL && script.Finished();
    }

    // Members are built in declared order and destroyed in reverse, so the document goes before
    // the simulator and the settings go last.
    TemporaryUserSettings m_settings;
    CWinApp m_app{"Corvane"};
    ScriptedMessageBoxes m_boxes;
    CorvaneSimulator m_unit;
    CCorvaneDoc m_document;
    CCorvaneLink* m_link = nullptr;
    FakeHost m_host;
};

} // namespace

TEST_F(CalibrationWizardTest, AGoodRunStoresTheCalibration)
{
    ModalScript script;
    script
        .Step(
            "preparation page", [] { return OnPage(0) && ButtonsAre(PSWIZB_NEXT); },
            [this]
            {
                FillPreparation();
                TakeScreenshot(Sheet(), "wizard-1-preparation");
                Sheet()->PressNext();
            })
        .Step(
            "frequency page follows the probe",
            [this] { return FrequencyPageTurned(m_document, 2000); },
            [this]
            {
                auto* page = ActivePage<CCalWizCalFreqOffsetPage>();
                CString frequency;
                // The expected text is the link's last value in kHz with three decimals: 150000
                // gives "150.000KHz".
                frequency.Format("%.3fKHz", m_link->GetLastValue() / 1000.0);
                EXPECT_EQ(page->GetFrequencyText(), frequency.GetString());
                EXPECT_EQ(page->GetProbeTypeText(), "Standard Probe, Speed: LS");
                EXPECT_TRUE(ButtonsAre(PSWIZB_BACK | PSWIZB_NEXT));
                EXPECT_TRUE(
                    m_unit.Inspect([](const CorvaneModel& u) { return u.IsCalibrationMode(); }));
                TakeScreenshot(Sheet(), "wizard-2-frequency");
                Sheet()->PressNext();
            })
        .Step(
            "thread-in page waits for the full signal",
            [] { return OnPage(2) && ButtonsAre(PSWIZB_BACK); },
            [this]
            {
                TakeScreenshot(Sheet(), "wizard-3-thread-in");
                ThreadIn(true);
            })
        .Step(
            "full signal opens Next",
            [] { return OnPage(2) && ButtonsAre(PSWIZB_BACK | PSWIZB_NEXT); },
            [this]
            {
                RestartProbe();
                Sheet()->PressNext();
            })
        .Step(
            "recording page: Finish disabled",
            [] { return OnPage(3) && ButtonsAre(PSWIZB_BACK | PSWIZB_DISABLEDFINISH); }, [] {})
        .Step(
            "standard recorded, Finish enabled",
            [] { return OnPage(3) && ButtonsAre(PSWIZB_BACK | PSWIZB_FINISH); },
            [this]
            {
                TakeScreenshot(Sheet(), "wizard-4-record");
                Sheet()->PressFinish();
            });
    script.Start();
    // ID_WIZFINISH is returned only when Finish ended the sheet.
    EXPECT_EQ(RunWizard(), ID_WIZFINISH);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.FailedStep().empty());
    // Any message box in a good run counts as a failure.
    for (const CString& text : m_boxes.Texts())
        ADD_FAILURE() << "message: " << text.GetString();

    // The document.
    EXPECT_EQ(m_document.m_strInspectorName, "Jane Doe");
    // Both names hold the padded entry trimmed.
    EXPECT_EQ(m_document.m_strCalibratedBy, "Jane Doe");
    // 101 is FakeHost's first added inspector: 100 plus its one seeded entry.
    EXPECT_EQ(m_document.m_nInspectorID, 101);
    EXPECT_EQ(m_document.m_nProbeID, 10002);
    EXPECT_EQ(m_document.m_strProbeSerialNumber, "P-1234");
    EXPECT_EQ(m_document.m_strCalStdSerialNumber, "CS-99");
    EXPECT_EQ(m_document.m_strUnitSerialNumber, "A001111");
    EXPECT_EQ(m_document.m_nSoftwareVersion, kVersion);
    EXPECT_EQ(m_document.m_nFirmwareVersion, 201);
    EXPECT_EQ(m_document.m_nProbeCalValue2, 0x120);
    EXPECT_EQ(m_document.m_nProbeCalValue3, 0x340);
    const CCalibrationResult& result = m_document.m_CalibrationResult;
    EXPECT_TRUE(result.IsValid());
    EXPECT_NEAR(result.m_nFrequency, 150000, 5000);
    // Integer division: a height of 341 gives 170.
    EXPECT_EQ(m_document.m_nCalHalfHeight, result.m_nHeight / 2);
    // The zoom is 511 over the height: a height of 340 gives about 1.503.
    EXPECT_DOUBLE_EQ(m_document.m_dZoom.load(), 511.0 / result.m_nHeight);
    EXPECT_GT(result.m_nAccelMaxX - result.m_nAccelMinX, 2000);
    // 501 is FakeHost's ID for its first row, so the document keeps the stored row's ID.
    EXPECT_EQ(m_document.m_nCalibrationRecordID, 501);
    // The registry remembers the serial numbers of the type.
    EXPECT_EQ(m_app.GetProfileString("Probe Serial Numbers", "ProbeType10002"), "P-1234");
    EXPECT_EQ(m_app.GetProfileString("Cal.Std. Serial Numbers", "ProbeType10002"), "CS-99");

    // The calibration row and the application's calibration set.
    ASSERT_EQ(m_host.m_rows.size(), 1u);
    const CCalibrationRecordValues& row = m_host.m_rows[0];
    EXPECT_EQ(row.m_nInspectedByID, 101);
    EXPECT_EQ(row.m_nCalibratedFrequencyHz, result.m_nFrequency);
    EXPECT_EQ(row.m_nAveragePeakHeight, result.m_nHeight);
    EXPECT_GT(row.m_nCalibrationPeaksFound, 0);
    EXPECT_EQ(row.m_nUnitOnTimeSec, 3600);
    EXPECT_EQ(row.m_strUnitSerialNumber, "A001111");
    EXPECT_EQ(row.m_nProbeID, 10002);
    // The shop ID comes from the host (7), not from the document.
    EXPECT_EQ(row.m_nShopID, 7);
    EXPECT_EQ(row.m_strProbeSerialNo, "P-1234");
    EXPECT_EQ(row.m_nProbeAccelType, 1);
    EXPECT_EQ(m_host.m_calibrationSets, 1);
    EXPECT_EQ(m_host.m_setResult.m_nHeight, result.m_nHeight);
    ASSERT_EQ(m_host.m_confirmations.size(), 1u);
    EXPECT_EQ(m_host.m_confirmations[0], "Calibration completed successfully.");

    // The unit counts as calibrated: a recording now records.
    EXPECT_TRUE(m_link->IsAcquisitionEnabled());
    EXPECT_TRUE(m_document.IsAcquisitionThreadRunning());
    // With data source and calibration target reset and the probe restarted, a recording must
    // gather more than 1000 samples within PumpUntil's limit of 5000.
    m_document.m_nDataSource = 0;
    m_link->SetCalibrationTarget(0);
    m_unit.Configure([](CorvaneModel& unit) { unit.ResetProbe(); });
    m_document.StartAcquisition(ICorvaneUnitLink::kModeRecording);
    EXPECT_TRUE(PumpUntil([this] { return m_document.m_InspectionTrace.GetCount() > 1000; }, 5000));
}

namespace
{
// What the preparation page shows: inspector, probe-type row, probe serial,
// calibration-standard serial.
struct PreparationShown
{
    CString inspector;
    // -1 means no selection was read.
    int probeRow = -1;
    CString probeSerial;
    CString calStdSerial;
};

PreparationShown ShownOnPreparation()
{
    auto* page = ActivePage<CCalWizCalPrep>();
    PreparationShown shown;
    shown.inspector = FromWx(
        static_cast<wxComboBox*>(page->FindWindow(CCalWizCalPrep::kIdInspectedBy))->GetValue());
    // GetSelection gives wxNOT_FOUND while no probe-type row is chosen.
    shown.probeRow =
        static_cast<wxChoice*>(page->FindWindow(CCalWizCalPrep::kIdProbeType))->GetSelection();
    shown.probeSerial = FromWx(
        static_cast<wxTextCtrl*>(page->FindWindow(CCalWizCalPrep::kIdProbeSerial))->GetValue());
    shown.calStdSerial = FromWx(
        static_cast<wxTextCtrl*>(page->FindWindow(CCalWizCalPrep::kIdCalStdSerial))->GetValue());
    return shown;
}
} // namespace

// Outside automation and the testing modes, every run opens alike: no probe
// type chosen and nothing filled in, whatever the run before chose. Next
// waits for the probe type; choosing it fills in that probe's serial
// numbers as the registry remembers them.
TEST_F(CalibrationWizardTest, EveryRunWaitsForTheProbeTypeWhichFillsItsSerialNumbers)
{
    // Both runs must behave alike, with the host's database open and without it.
    for (const bool database : {true, false})
    {
        SCOPED_TRACE(database ? "database" : "no database");
        m_host.m_database = database;
        // The first run starts from a document with no probe and no inspector.
        m_document.m_nProbeID = ProbeTypes::kNotSelected;
        m_document.m_strInspectorName.Empty();
        // This run fills the page with kProbeType, so the document ends up holding 10002 and the
        // registry that type's serials.
        ASSERT_TRUE(RunPreparationAndCancel());
        ASSERT_EQ(m_document.m_nProbeID, 10002);

        PreparationShown opened, chosen;
        std::vector<CString> refusal;
        ModalScript second;
        second
            .Step(
                "preparation page", [] { return OnPage(0); },
                [&]
                {
                    opened = ShownOnPreparation();
                    TakeScreenshot(Sheet(),
                                   database ? "wizard-second-run" : "wizard-second-run-typed");
                    static_cast<wxComboBox*>(
                        ActivePage<CCalWizCalPrep>()->FindWindow(CCalWizCalPrep::kIdInspectedBy))
                        ->SetValue("Jane Doe");
                    // Cleared just before Next, so `refusal` holds only that Next's messages.
                    m_boxes.Clear();
                    Sheet()->PressNext();
                    refusal = m_boxes.Texts();
                    // Choosing the type is what fills both serial fields from the registry.
                    ActivePage<CCalWizCalPrep>()->SelectProbeType(10002);
                    chosen = ShownOnPreparation();
                    Sheet()->PressNext();
                })
            .Step(
                "frequency page", [] { return OnPage(1); }, [] { Sheet()->PressCancel(); });
        second.Start();
        EXPECT_EQ(RunWizard(), IDCANCEL);
        ASSERT_TRUE(second.Finished());
        EXPECT_EQ(opened.inspector, "");
        // No row is selected even though the document still holds 10002 from the first run.
        EXPECT_EQ(opened.probeRow, wxNOT_FOUND);
        EXPECT_EQ(opened.probeSerial, "");
        EXPECT_EQ(opened.calStdSerial, "");
        EXPECT_EQ(refusal, std::vector<CString>{"Please enter the probe type currently connected "
                                                "to Corvane, this field is mandatory for "
                                                "calibration."});
        EXPECT_EQ(chosen.probeRow, 1); // SCBA #2, the second of the list
        EXPECT_EQ(chosen.probeSerial, "P-1234");
        EXPECT_EQ(chosen.calStdSerial, "CS-99");
        // The second run's Next stored the name and both filled-in serials.
        EXPECT_EQ(m_document.m_strCalibratedBy, "Jane Doe");
        EXPECT_EQ(m_document.m_strProbeSerialNumber, "P-1234");
        EXPECT_EQ(m_document.m_strCalStdSerialNumber, "CS-99");
    }
}

// Under automation, and in the testing modes, the page opens with the
// document's inspector and probe type and the serial numbers the mode asks
// for: the standard's unless testing standards, the probe's when testing
// main units or standards.
TEST_F(CalibrationWizardTest, AutomationAndTheTestingModesOpenThePageFilledIn)
{
    // Serials are remembered for type 10003, the document's probe in every case.
    m_app.WriteProfileString("Probe Serial Numbers", "ProbeType10003", "P-1001");
    m_app.WriteProfileString("Cal.Std. Serial Numbers", "ProbeType10003", "STD-2002");
    struct Case
    {
        bool automated;
        int mode;
        const char* inspector;
        const char* inspectorShown;
        const char* probeSerial;
        const char* calStdSerial;
    };
    // Per case: automation (mode 0) shows the document's inspector and the standard's serial. Mode
    // 1 shows the inspector only when it is among the host's inspectors, otherwise the field opens
    // empty. Mode 2 adds the probe serial. Mode 3 shows the probe serial but not the standard's.
    const Case cases[] = {
        {true, 0, "Dana Whitaker", "Dana Whitaker", "", "STD-2002"},
        {false, 1, "Ann Smith", "Ann Smith", "", "STD-2002"},
        {false, 1, "Dana Whitaker", "", "", "STD-2002"},
        {false, 2, "Ann Smith", "Ann Smith", "P-1001", "STD-2002"},
        {false, 3, "Ann Smith", "Ann Smith", "P-1001", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.automated ? "automation" : "testing mode ") << c.mode
                                        << ", " << c.inspector);
        m_host.m_automated = c.automated;
        m_host.m_testingMode = c.mode;
        m_document.m_strInspectorName = c.inspector;
        m_document.m_nProbeID = 10003;
        PreparationShown shown;
        ModalScript script;
        script.Step(
            "preparation page", [] { return OnPage(0); },
            [&]
            {
                shown = ShownOnPreparation();
                // Cancel on the first page ends the run once the page has been read.
                Sheet()->PressCancel();
            });
        script.Start();
        EXPECT_EQ(RunWizard(), IDCANCEL);
        ASSERT_TRUE(script.Finished());
        EXPECT_EQ(shown.inspector, c.inspectorShown);
        // Every case selects 10003's row, whatever the mode.
        EXPECT_EQ(shown.probeRow, 2); // SCBA #3
        EXPECT_EQ(shown.probeSerial, c.probeSerial);
        EXPECT_EQ(shown.calStdSerial, c.calStdSerial);
    }
}

TEST_F(CalibrationWizardTest, AFailingAccelerometerRangeShowsTheErrorDialogAndCancels)
{
    // A smaller accelerometer amplitude makes the range check fail. The step below waits for a
    // sweep over 500 only, since a sweep over 2000 may never come.
    m_unit.Configure([](CorvaneModel& unit) { unit.SetAccelerometerAmplitude(300); });
    CString message;
    CString ranges;
    CCalWizardAccelerometerCalErrorDlg::Picture picture{};
    ModalScript script;
    PassPreparation(script, "  Jane Doe ")
        .Step(
            "the probe turned a full circle",
            [this] { return FrequencyPageTurned(m_document, 500); }, [] { Sheet()->PressNext(); })
        .Step(
            "error dialog",
            [] { return ModalScript::Find<CCalWizardAccelerometerCalErrorDlg>() != nullptr; },
            [&]
            {
                auto* dialog = ModalScript::Find<CCalWizardAccelerometerCalErrorDlg>();
                message = dialog->m_strMessage;
                ranges = dialog->GetRangeLines();
                picture = dialog->GetPicture();
                TakeScreenshot(dialog, "wizard-accelerometer-error");
                // Ending the error dialog with Cancel cancels the whole wizard.
                dialog->EndDialog(IDCANCEL);
            });
    script.Start();
    EXPECT_EQ(RunWizard(), IDCANCEL);
    EXPECT_TRUE(script.Finished());
    // The message must begin with the X-axis range and state the minimum of 840.
    EXPECT_EQ(message.Find("Accelerometer range for X axis is "), 0) << message.GetString();
    EXPECT_GE(message.Find("it should be at least 840."), 0) << message.GetString();
    EXPECT_EQ(ranges.Find("X Axis Min/Max: "), 0);
    EXPECT_EQ(picture, CCalWizardAccelerometerCalErrorDlg::Picture::Level);
    // Cancelled: the unit is not calibrated and the stream is stopped.
    EXPECT_FALSE(m_link->IsAcquisitionEnabled());
    EXPECT_FALSE(m_document.IsAcquisitionThreadRunning());
    EXPECT_TRUE(m_host.m_rows.empty());
    EXPECT_EQ(m_host.m_calibrationSets, 0);
}

TEST_F(CalibrationWizardTest, AStandardWithTwoCracksLeavesTheUnitNotCalibrated)
{
    m_unit.Configure(
        [](CorvaneModel& unit) {
            // A second crack, the same as the first but at 250°.
            unit.Cylinder().AddCrack({250.0, 12.0, 350, 1, 6});
        });
    // The larger value given to the script allows for the longer recording.
    ModalScript script(40000);
    RecordingTheStandard(script).Step(
        "two cracks recorded", [] { return OnPage(3) && ButtonsAre(PSWIZB_BACK | PSWIZB_FINISH); },
        [] { Sheet()->PressFinish(); });
    script.Start();
    // The wizard finishes with the check's message and stores nothing.
    EXPECT_EQ(RunWizard(), ID_WIZFINISH);
    EXPECT_TRUE(script.Finished());
    // The crack check's message is the only box shown.
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last(),
              "Detected 2 cracks in the calibration standard, there should only be a single crack. "
              "Please check the calibration standard and probe to make sure that there is no "
              "contamination.");
    // The unit is left not calibrated, and nothing is stored or handed to the host.
    EXPECT_FALSE(m_link->IsAcquisitionEnabled());
    EXPECT_TRUE(m_host.m_rows.empty());
    EXPECT_EQ(m_host.m_calibrationSets, 0);
}

// The unit lost while the standard is recorded has told the inspector to
// calibrate again: a Finish on what was recorded up to then leaves the unit
// not calibrated, whatever the check of the cut recording finds.
TEST_F(CalibrationWizardTest, AUnitLostWhileTheStandardIsRecordedLeavesItNotCalibrated)
{
    const CString lost = "Lost communications with Corvane probe. Please check all connections "
                         "and re-run calibration before attempting measurement again.";
    ModalScript script(40000);
    RecordingTheStandard(script)
        .Step(
            "standard recorded, then the probe pulled",
            [] { return OnPage(3) && ButtonsAre(PSWIZB_BACK | PSWIZB_FINISH); },
            [this] { m_unit.Configure([](CorvaneModel& unit) { unit.SetProbePresent(false); }); })
        .Step(
            "the loss told", [this, lost] { return m_boxes.Count() > 0 && m_boxes.Last() == lost; },
            [this]
            {
                // The probe is back before Finish, yet the loss still leaves the unit not
                // calibrated.
                m_unit.Configure([](CorvaneModel& unit) { unit.SetProbePresent(true); });
                Sheet()->PressFinish();
            });
    script.Start();
    EXPECT_EQ(RunWizard(), ID_WIZFINISH);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.FailedStep().empty());
    // The loss message is the first box shown.
    EXPECT_EQ(m_boxes.Texts().front(), lost);
    EXPECT_FALSE(m_link->IsAcquisitionEnabled());
}

// Finish waits for more than one turn of the standard, not for two: at a
// slow turn the span the first enabled Finish sees lies between one turn
// and two.
TEST_F(CalibrationWizardTest, FinishOpensAfterMoreThanOneTurnRecorded)
{
    int spanAtFinish = -1;
    ModalScript script(40000);
    ThreadedIntoTheStandard(script)
        .Step(
            "next at the full signal, turned slowly",
            [] { return OnPage(2) && ButtonsAre(PSWIZB_BACK | PSWIZB_NEXT); },
            [this]
            {
                // A slower turn (20 rather than 90) makes the span at the first enabled Finish
                // measurable between the turn bounds.
                m_unit.Configure([](CorvaneModel& unit) { unit.SetProbeSpeed(20); });
                Sheet()->PressNext();
            })
        .Step(
            "Finish enabled",
            [this, &spanAtFinish]
            {
                if (!OnPage(3) || !ButtonsAre(PSWIZB_BACK | PSWIZB_FINISH))
                    return false;
                const CAngularTrace& trace = m_document.m_CalibrationTrace;
                // The span is measured in trace indices; the bounds below put one turn at 1440 and
                // two at 2880.
                spanAtFinish = trace.GetLastIndex() - trace.GetFirstIndex();
                return true;
            },
            [] { Sheet()->PressCancel(); });
    script.Start();
    EXPECT_EQ(RunWizard(), IDCANCEL);
    EXPECT_TRUE(script.Finished());
    EXPECT_GT(spanAtFinish, 1440);
    EXPECT_LT(spanAtFinish, 2880);
}

TEST_F(CalibrationWizardTest, PreparationRefusesMissingAndForbiddenEntries)
{
    // Without a database the inspector is typed, with nothing to choose from.
    m_host.m_database = false;
    std::vector<std::vector<CString>> shown;
    const auto attempt = [this, &shown](const char* name, int probeType, const char* serial)
    {
        auto* page = ActivePage<CCalWizCalPrep>();
        static_cast<wxComboBox*>(page->FindWindow(CCalWizCalPrep::kIdInspectedBy))->SetValue(name);
        page->SelectProbeType(probeType);
        static_cast<wxTextCtrl*>(page->FindWindow(CCalWizCalPrep::kIdProbeSerial))
            ->ChangeValue(serial);
        // Cleared before each Next, so each entry of `shown` holds that attempt's messages only.
        m_boxes.Clear();
        Sheet()->PressNext();
        shown.push_back(m_boxes.Texts());
    };
    const CString forbidden =
        "Please don't use any special characters '~`!@\"#'$%^&*()\\/?+=|' in inspected by field.";
    ModalScript script;
    script
        .Step(
            "preparation page", [] { return OnPage(0); },
            [&]
            {
                // A blank name is refused as missing. A name with an apostrophe, or a probe serial
                // with a slash, gets the forbidden-characters text. Probe type 0 is refused as
                // missing.
                attempt("   ", 10001, "P1");
                attempt("O'Brien", 10001, "P1");
                attempt("Jane", 0, "P1");
                attempt("Jane", 10001, "P/1");
                EXPECT_TRUE(OnPage(0));
                // A trailing space and type 10007 pass: no message, the page moves on, and the
                // document stores the trimmed name.
                attempt("Jane ", 10007, "P1");
            })
        .Step(
            "moved on", [] { return OnPage(1); }, [] { Sheet()->PressCancel(); });
    script.Start();
    EXPECT_EQ(RunWizard(), IDCANCEL);
    // One entry per attempt, the accepted last one included.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], std::vector<CString>{"Please enter the inspected by name, this field is "
                                             "mandatory for calibration."});
    EXPECT_EQ(shown[1], std::vector<CString>{forbidden});
    EXPECT_EQ(shown[2], std::vector<CString>{"Please enter the probe type currently connected to "
                                             "Corvane, this field is mandatory for calibration."});
    EXPECT_EQ(shown[3], std::vector<CString>{forbidden});
    EXPECT_TRUE(shown[4].empty());
    EXPECT_EQ(m_document.m_strCalibratedBy, "Jane");
    EXPECT_EQ(m_document.m_nProbeID, 10007);
    // Cancelling leaves acquisition disabled.
    EXPECT_FALSE(m_link->IsAcquisitionEnabled());
}

TEST_F(CalibrationWizardTest, ATaperProbePassesTheThreadInPageWithoutAFullSignal)
{
    ModalScript script;
    script
        .Step(
            "preparation page", [] { return OnPage(0); },
            [this]
            {
                FillPreparation();
                // Type 10007 replaces the kProbeType that FillPreparation chose.
                ActivePage<CCalWizCalPrep>()->SelectProbeType(10007);
                Sheet()->PressNext();
            })
        .Step(
            "frequency page", [this] { return FrequencyPageTurned(m_document, 2000); },
            [] { Sheet()->PressNext(); })
        .Step(
            "Next without a full signal",
            [] { return OnPage(2) && ButtonsAre(PSWIZB_BACK | PSWIZB_NEXT); },
            [this]
            {
                // Next is open even though the signal stays below 998.
                EXPECT_LT(m_link->GetLastSignalValue(), 998);
                Sheet()->PressCancel();
            });
    script.Start();
    EXPECT_EQ(RunWizard(), IDCANCEL);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(m_document.m_nProbeID, 10007);
    EXPECT_FALSE(m_link->IsAcquisitionEnabled());
    EXPECT_FALSE(m_document.IsAcquisitionThreadRunning());
}

// A cancel on any page, the preparation page too, leaves the unit to be
// calibrated again before a recording, and stops its stream.
TEST_F(CalibrationWizardTest, CancellingOnThePreparationPageLeavesTheUnitNotCalibrated)
{
    // A running stream is set up first, so the test can see that a cancel on the first page stops
    // it.
    ASSERT_TRUE(m_link->Connect(true, false, false));
    m_link->SetAcquisitionEnabled(true);
    m_document.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    ASSERT_TRUE(m_document.IsAcquisitionThreadRunning());
    ModalScript script;
    script.Step(
        "preparation page", [] { return OnPage(0); }, [] { Sheet()->PressCancel(); });
    script.Start();
    EXPECT_EQ(RunWizard(), IDCANCEL);
    EXPECT_TRUE(script.Finished());
    // Both the link's enable flag and the document's thread are off after the cancel.
    EXPECT_FALSE(m_link->IsAcquisitionEnabled());
    EXPECT_FALSE(m_document.IsAcquisitionThreadRunning());
    EXPECT_TRUE(m_host.m_rows.empty());
}

// The first page starts a new inspection: a recording not saved yet is
// offered for saving first, as File > New offers it. Cancel keeps the page
// and the recording whole; No lets the new inspection replace it.
TEST_F(CalibrationWizardTest, ANewInspectionOverAnUnsavedRecordingAsksFirst)
{
    // A recording counts while the serial is "SN-77" and the trace has more than one index.
    const auto recorded = [this]
    {
        return m_document.m_strSerialNumber == "SN-77" &&
               m_document.m_InspectionTrace.GetLastIndex() >
                   m_document.m_InspectionTrace.GetFirstIndex();
    };
    m_document.m_strSerialNumber = "SN-77";
    // 360 samples at steps 0 to 1436, spaced by 4.
    for (int step = 0; step < 1440; step += 4)
        m_document.m_InspectionTrace.AddSample(400, step);
    // The modified flag is what makes the host put the save question.
    m_document.SetModifiedFlag(TRUE);
    ASSERT_TRUE(recorded());
    m_host.m_askDocument = true;
    // The first question is answered with Cancel, the second with No.
    m_boxes.Script({IDCANCEL, IDNO});
    std::vector<CString> questions;
    ModalScript script;
    script
        .Step(
            "preparation page", [] { return OnPage(0); },
            [&]
            {
                FillPreparation();
                Sheet()->PressNext();
                // After Cancel the page stays, the recording and its modified flag remain, and the
                // document's probe stays unselected.
                EXPECT_TRUE(OnPage(0));
                EXPECT_TRUE(recorded());
                EXPECT_TRUE(m_document.IsModified());
                EXPECT_EQ(m_document.m_nProbeID, CCorvaneDoc::kProbeNotSelected);
                // Taken after the first Next, so it must hold exactly the one save question.
                questions = m_boxes.Texts();
                Sheet()->PressNext();
            })
        .Step(
            "moved on", [] { return OnPage(1); }, [] { Sheet()->PressCancel(); });
    script.Start();
    EXPECT_EQ(RunWizard(), IDCANCEL);
    EXPECT_TRUE(script.Finished());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].Find("Save changes to "), 0) << questions[0].GetString();
    // Each Next asked once, so two boxes were shown in all.
    EXPECT_EQ(m_boxes.Texts().size(), 2u);
    // After No the new inspection replaced the recording and took kProbeType as the probe.
    EXPECT_FALSE(recorded());
    EXPECT_EQ(m_document.m_nProbeID, kProbeType);
}
