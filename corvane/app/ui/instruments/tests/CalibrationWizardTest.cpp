/*
 * Runs the calibration wizard end to end against a simulated unit mapped onto a COM port, with a
 * fake host standing in for the database and the confirmations. The fixture wires a CCorvaneLink
 * on the document to that port and configures the simulated cylinder. The test queues ModalScript
 * steps, each a condition on the open wizard paired with an action, then blocks in RunWizard while
 * those steps drive the pages. Afterwards it checks the document, the registry, what the host
 * stored, and that a recording then acquires data.
 */
#include "instruments/CalWizCalFreqOffsetPage.h"
#include "instruments/CalWizCalPrep.h"
#include "instruments/CalWizCalRecordCalStandard.h"
#include "instruments/CalWizCalThreadProbeIn.h"
#include "instruments/CalWizPropertySheet.h"
#include "instruments/CalWizardAccelerometerCalErrorDlg.h"
#include "instruments/CalibrationWizardHost.h"
#include "instruments/InstrumentDialogs.h"

#include "DialogTestSupport.h"
#include "ModalScript.h"
#include "app/CorvaneDoc.h"
#include "base/ScriptedMessageBoxes.h"
#include "instruments/CorvaneLink.h"
#include "registry/WinApp.h"
#include "simulators/CorvaneSimulator.h"
#include "simulators/TemporaryUserSettings.h"
#include "ui/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace
{

// Port 5 pairs with the "COM5" written as DataPort and given to the link, so the three must change
// together.
constexpr int kUnitPort = 5;
// The host's version, which the wizard is expected to copy into the document's software version.
constexpr int kVersion = 4000;

// Keeps in memory what the wizard would write to the database, so the test can read it back.
class FakeHost : public ICalibrationWizardHost
{
public:
    int GetVersionNumber() const override { return kVersion; }
    int GetShopID() const override { return 7; }
    bool IsDatabaseOpen() const override { return m_database; }
    std::vector<CInspectorEntry> GetInspectors() const override { return m_inspectors; }
    bool FindInspectorByName(const CString& name, CInspectorEntry& found) const override
    {
        for (const CInspectorEntry& inspector : m_inspectors)
            if (inspector.m_strName == name)
            {
                found = inspector;
                return true;
            }
        return false;
    }
    int AddInspector(const CString& name) override
    {
        // IDs run from 100 plus the current count. With the one preset inspector, the first
        // inspector added gets 101, the ID the test expects.
        m_inspectors.push_back({name, 100 + static_cast<int>(m_inspectors.size()), ""});
        return m_inspectors.back().m_nID;
    }
    int AddCalibrationRecord(const CCalibrationRecordValues& row) override
    {
        m_rows.push_back(row);
        // Returns 501 for the first row, the calibration record ID the test expects.
        return 500 + static_cast<int>(m_rows.size());
    }
    void StoreCalibrationSet(const CCorvaneDoc& document) override
    {
        ++m_calibrationSets;
        m_setResult.Copy(document.m_CalibrationResult);
    }
    void ShowTimedConfirmation(const CString& text, int seconds) override
    {
        // The text is kept and the seconds are ignored, so no timed dialog holds the test up.
        m_confirmations.push_back(text);
    }

    bool m_database = true;
    // The preset inspector has a different name from the one the test types, so the wizard must
    // add an inspector.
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
        m_app.SetRegistryKey("ZEM");
        m_app.WriteProfileString("Settings", "DataPort", "COM5");
        // The simulator must be running and mapped to the port before the link opens it; ASSERT
        // ends SetUp otherwise.
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(kUnitPort));
        auto link = std::make_unique<CCorvaneLink>();
        // The document owns the link; m_link is a borrowed pointer, valid while the document
        // lives.
        m_link = link.get();
        m_document.SetUnitLink(std::move(link));
        m_link->SetPortName("COM5");
        InstallInstrumentDialogs(nullptr);
        // A standard of 8 threads with one crack; once out, the probe reads
        // the full signal.
        m_unit.Configure(
            [](CorvaneModel& unit)
            {
                unit.SetProbeSpeed(90);
                SyntheticCylinder& cylinder = unit.Cylinder();
                cylinder.SetThreads(8);
                // Baseline 300 stays below the full signal, so the thread-in page opens with Back
                // only.
                cylinder.SetBaseline(300);
                cylinder.AddCrack({90.0, 12.0, 350, 1, 6});
                cylinder.AddCrack({0.0, 360.0, 800, 8, 8});
            });
    }
    void TearDown() override
    {
        // Acquisition stops before the dialogs are uninstalled and pending wx events are flushed,
        // so nothing from this test runs on into the next.
        m_document.StopAcquisition();
        UninstallInstrumentDialogs();
        FlushWxEvents();
    }

    // Null while no wizard sheet is open, which makes OnPage and ButtonsAre false and holds a step
    // back.
    static CCalWizPropertySheet* Sheet() { return ModalScript::Find<CCalWizPropertySheet>(); }
    static bool OnPage(int index)
    {
        CCalWizPropertySheet* sheet = Sheet();
        return sheet != nullptr && sheet->GetActiveIndex() == index;
    }
    static bool ButtonsAre(DWORD buttons)
    {
        CCalWizPropertySheet* sheet = Sheet();
        return sheet != nullptr && sheet->GetWizardButtons() == buttons;
    }
    template <typename Page> static Page* ActivePage()
    {
        // Null when the active page is of another type.
        return Sheet() ? dynamic_cast<Page*>(Sheet()->GetActivePage()) : nullptr;
    }
    void FillPreparation()
    {
        auto* page = ActivePage<CCalWizCalPrep>();
        ASSERT_NE(page, nullptr);
        static_cast<wxComboBox*>(page->FindWindow(CCalWizCalPrep::kIdInspectedBy))
            ->SetValue("  Jane Doe ");
        // Probe type 10002 is the type the registry's serial-number entries are keyed by
        // afterwards.
        page->SelectProbeType(10002);
        static_cast<wxTextCtrl*>(page->FindWindow(CCalWizCalPrep::kIdProbeSerial))
            ->ChangeValue("P-1234");
        static_cast<wxTextCtrl*>(page->FindWindow(CCalWizCalPrep::kIdCalStdSerial))
            ->ChangeValue("CS-99");
    }
    // The probe all the way in: the full signal, and Next.
    void ThreadIn(bool full)
    {
        // Baseline 1010 gives the full signal the thread-in page waits for; 300 takes it away
        // again.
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
                // ResetProbe makes the recording start from the standard's first thread.
                unit.ResetProbe();
            });
    }
    // Blocks in the wizard's modal loop until the wizard closes, then returns its result.
    int RunWizard() { return RunCalibrationWizard(nullptr, m_document, m_host); }

    // Members construct in declaration order, so the temporary settings are in place before the
    // CWinApp and the rest are built, and they are destroyed last.
    TemporaryUserSettings m_settings;
    CWinApp m_app{"Corvane"};
    // Collects message boxes instead of showing them; the test fails on any text collected during
    // the run.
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
            [this]
            {
                auto* page = ActivePage<CCalWizCalFreqOffsetPage>();
                // An accelerometer X range above 2000 shows the probe has turned while the page
                // polls, before its readings are checked.
                return page && page->IsTimerRunning() &&
                       m_document.m_Accelerometer.GetMaxX() - m_document.m_Accelerometer.GetMinX() >
                           2000;
            },
            [this]
            {
                auto* page = ActivePage<CCalWizCalFreqOffsetPage>();
                CString frequency;
                // The page shows the link's last value in kilohertz to three decimals, so 150123
                // gives "150.123KHz".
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
                // Raising the baseline should make the page's timer open Next, which the following
                // step waits for.
                ThreadIn(true);
            })
        .Step(
            "full signal opens Next",
            [] { return OnPage(2) && ButtonsAre(PSWIZB_BACK | PSWIZB_NEXT); },
            [this]
            {
                // The probe restarts before Next so that the recording page sees the standard from
                // its first thread.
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
                // Finish is pressed only after the condition saw it enabled, that is, once the
                // standard was recorded.
                Sheet()->PressFinish();
            });
    // The script starts before RunWizard because RunWizard blocks; the steps run while the
    // wizard's modal loop is up.
    script.Start();
    EXPECT_EQ(RunWizard(), ID_WIZFINISH);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.FailedStep().empty());
    // Any message box raised during the run fails the test and reports its text.
    for (const CString& text : m_boxes.Texts())
        ADD_FAILURE() << "message: " << text.GetString();

    // The document.
    EXPECT_EQ(m_document.m_strInspectorName, "Jane Doe");
    EXPECT_EQ(m_document.m_strCalibratedBy, "Jane Doe");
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
    EXPECT_EQ(m_document.m_nCalHalfHeight, result.m_nHeight / 2);
    // Zoom is 511 over the average peak height, so a height of 1022 gives 0.5; the half height is
    // the integer half of that height.
    EXPECT_DOUBLE_EQ(m_document.m_dZoom.load(), 511.0 / result.m_nHeight);
    EXPECT_GT(result.m_nAccelMaxX - result.m_nAccelMinX, 2000);
    // 501 is the ID FakeHost returns for its first calibration row.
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
    // With the data source and calibration target reset to 0 and the probe restarted, a recording
    // must pass 1000 trace points within the 5000 timeout.
    m_document.m_nDataSource = 0;
    m_link->SetCalibrationTarget(0);
    m_unit.Configure([](CorvaneModel& unit) { unit.ResetProbe(); });
    m_document.StartAcquisition(ICorvaneUnitLink::kModeRecording);
    EXPECT_TRUE(PumpUntil([this] { return m_document.m_InspectionTrace.GetCount() > 1000; }, 5000));
}
