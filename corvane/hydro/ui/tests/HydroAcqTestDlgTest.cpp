/*
 * Runs CHydroAcqTestDlg modally against gauge and scale simulators mapped to COM ports, and
 * against a simulation file. A ModalScript waits for each step's condition while the dialog's own
 * timer ticks, then acts inside the running window. ScriptedMessageBoxes records every message
 * box, so the tests can count the boxes and read their text.
 */
#include "hydro/ui/HydroAcqTestDlg.h"

#include "ui/testing/DialogTestSupport.h"
#include "ui/testing/ModalScript.h"

#include "hydro/records/HydroAcqSingleData.h"
#include "hydro/records/HydroSimulation.h"
#include "hydro/sequence/HydroInstrumentInputs.h"
#include "hydro/sequence/HydroSimulationInputs.h"
#include "instruments/HydroPressureGauge.h"
#include "instruments/HydroScale.h"

#include "base/ScriptedMessageBoxes.h"
#include "base/testing/TemporaryUserSettings.h"
#include "simulators/HydroGaugeSimulator.h"
#include "simulators/HydroScaleSimulator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <wx/button.h>
#include <wx/stattext.h>

namespace
{
constexpr int kGaugePort = 10;
constexpr int kFirstScalePort = 11;
constexpr int kJackets = 4;
// Before its tare each scale carries its jacket's water.
constexpr double kWater = 1000.0;

using State = CHydroTestSequence::State;

// Press sends a button event with the control as its source straight to the dialog's handler,
// which is the same path a click takes.
void Press(wxWindow* dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->ProcessEvent(click);
}

wxString TextOf(wxWindow* dialog, int id)
{
    // TextOf casts without checking, so it may only be given the IDs of static text lines.
    return static_cast<wxStaticText*>(dialog->FindWindow(id))->GetLabel();
}

class HydroAcqTestDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test if any simulator cannot start or map its port.
        ASSERT_TRUE(m_gaugeDevice.Start());
        ASSERT_TRUE(m_gaugeDevice.MapToComPort(kGaugePort));
        m_gauge.SetPort(kGaugePort);
        for (int jacket = 0; jacket < kJackets; ++jacket)
        {
            ASSERT_TRUE(m_scaleDevices[jacket].Start());
            ASSERT_TRUE(m_scaleDevices[jacket].MapToComPort(kFirstScalePort + jacket));
            m_scales[jacket].SetPort(kFirstScalePort + jacket);
            // Every scale starts at kWater gross, so the tare zeroes it at 1000.
            m_scaleDevices[jacket].Configure([](HydroScaleModel& scale)
                                             { scale.SetGross(kWater); });
        }
    }
    void SetPressure(double psi)
    {
        m_gaugeDevice.Configure([psi](HydroGaugeModel& gauge) { gauge.SetPressure(psi); });
    }
    // The water each cylinder pushed out of its jacket.
    void SetExpansion(double base)
    {
        for (int jacket = 0; jacket < kJackets; ++jacket)
        {
            // Jacket j reads base + 10 × j above its water: a base of 50 gives 50, 60, 70 and 80.
            const double cc = base + 10.0 * jacket;
            m_scaleDevices[jacket].Configure([cc](HydroScaleModel& scale)
                                             { scale.SetGross(kWater + cc); });
        }
    }
    CHydroInstrumentInputs Inputs()
    {
        // All four scales share one gauge; scale j is jacket j.
        return CHydroInstrumentInputs(m_gauge,
                                      {&m_scales[0], &m_scales[1], &m_scales[2], &m_scales[3]});
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    HydroGaugeSimulator m_gaugeDevice;
    HydroScaleSimulator m_scaleDevices[kJackets];
    CHydroPressureGauge m_gauge;
    CHydroScale m_scales[kJackets];
};
} // namespace

// A four-jacket test against the gauge and scale simulators, from the tare
// to Finish: pressurise, settle, total expansion, dump, permanent expansion.
TEST_F(HydroAcqTestDlgTest, FourJacketTestRunsToItsResults)
{
    CHydroInstrumentInputs inputs = Inputs();
    // Mask 0b1111 has all four scales read.
    CHydroAcqTestDlg dialog(nullptr, inputs, kJackets, 0b1111);
    dialog.SetTargetPressure(3000);
    dialog.SetTotalExpansionDuration(3.0);
    dialog.SetRejectLimit(10.0);
    for (int jacket = 0; jacket < kJackets; ++jacket)
        dialog.SetLoaded(jacket, 1);
    // Starting at 0 psi holds the sequence in pressurising until the first step raises the
    // pressure.
    SetPressure(0.0);

    bool photographed = false;
    ModalScript script(40000);
    script
        .Step(
            "the test starts", [&] { return dialog.GetState() == State::statePressurising; },
            [&]
            {
                // The pressure is held at 3050 psi, above the 3000 target, and each jacket expands
                // by its 50 + 10 × j after the tare.
                SetPressure(3050.0);
                SetExpansion(50.0);
            })
        .Step(
            "total expansion taken",
            [&] { return dialog.GetState() == State::statePermanentExpansion; },
            [&]
            {
                TakeScreenshot(&dialog, "hydro-test-running");
                photographed = true;
                // Dumping to 0.5 psi leaves 2 + 10 × j, which the sequence reports as each
                // jacket's permanent expansion.
                SetPressure(0.5);
                SetExpansion(2.0);
            })
        .Step(
            "completed", [&] { return dialog.GetState() == State::stateCompleted; },
            [&]
            {
                EXPECT_EQ(TextOf(&dialog, CHydroAcqTestDlg::IDC_STATUS),
                          "Test completed successfully.");
                EXPECT_EQ(dialog.FindWindow(CHydroAcqTestDlg::IDC_ABORT)->GetLabel(), "Finish");
                TakeScreenshot(&dialog, "hydro-test-completed");
                Press(&dialog, CHydroAcqTestDlg::IDC_ABORT);
            });
    script.Start();
    // The dialog returns IDOK because Finish was pressed after completion.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Finished()) << script.FailedStep();
    EXPECT_TRUE(photographed);
    // A clean run shows no message box.
    EXPECT_TRUE(m_boxes.Texts().empty());

    for (int jacket = 0; jacket < kJackets; ++jacket)
    {
        const CHydroJacketResult& result = *dialog.GetResult(jacket);
        // The expected results follow from SetExpansion: jacket 3, for example, should give a
        // total of 80 and a permanent of 32 at the held 3050 psi.
        EXPECT_EQ(result.m_dTestPressure, 3050.0) << jacket;
        EXPECT_EQ(result.m_dTotalExpansion, 50.0 + 10.0 * jacket) << jacket;
        EXPECT_EQ(result.m_dPermanentExpansion, 2.0 + 10.0 * jacket) << jacket;
        EXPECT_EQ(result.m_nNotStable, 0) << jacket;
    }
    EXPECT_EQ(dialog.GetMaxPressure(), 3050.0);
    EXPECT_GE(dialog.GetSampleCount(), 5);
    EXPECT_TRUE(dialog.GetStopReason().IsEmpty());
    // Exactly one tare per scale shows that showing the window again for the screenshots did not
    // run Prepare a second time.
    for (int jacket = 0; jacket < kJackets; ++jacket)
        EXPECT_EQ(m_scaleDevices[jacket].Inspect([](const HydroScaleModel& scale)
                                                 { return scale.Tares(); }),
                  1);
}

// The gauge stops answering mid-test: the window shows the message once,
// its status line and button stay as they were, and the button hands the
// reason to the caller.
TEST_F(HydroAcqTestDlgTest, GaugeFailureShowsItsReason)
{
    CHydroInstrumentInputs inputs = Inputs();
    // Mask 0b0001 reads only jacket 0's scale, and no jacket is marked loaded.
    CHydroAcqTestDlg dialog(nullptr, inputs, kJackets, 0b0001);
    dialog.SetTargetPressure(3000);
    // At 100 psi, below the 3000 target, the status stays on the waiting message.
    SetPressure(100.0);
    ModalScript script(20000);
    script
        .Step(
            "the test starts", [&] { return dialog.GetSampleCount() >= 1; },
            [&] { m_gaugeDevice.SetSilent(true); })
        .Step(
            "stopped", [&] { return dialog.GetState() == State::stateFailed; },
            [&]
            {
                EXPECT_EQ(TextOf(&dialog, CHydroAcqTestDlg::IDC_STATUS),
                          "Please pressurize the system. Waiting to reach target pressure of "
                          "3000psi...");
                EXPECT_EQ(dialog.FindWindow(CHydroAcqTestDlg::IDC_ABORT)->GetLabel(), "Abort Test");
                // The values line keeps the last tick that was read.
                wxWindow* values = dialog.FindWindow(CHydroAcqTestDlg::IDC_CURRENT_VALUES);
                const wxString text = values->GetLabel();
                // The last successful read was at 100 psi, so the values line still starts with
                // it.
                EXPECT_TRUE(text.StartsWith("Pressure: 100psi, Jacket 1: ")) << text;
                // Both the values line and the button must lie inside the client area.
                EXPECT_TRUE(wxRect(dialog.GetClientSize()).Contains(values->GetRect()));
                EXPECT_TRUE(
                    wxRect(dialog.GetClientSize())
                        .Contains(dialog.FindWindow(CHydroAcqTestDlg::IDC_ABORT)->GetRect()));
                Press(&dialog, CHydroAcqTestDlg::IDC_ABORT);
            });
    script.Start();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Finished()) << script.FailedStep();
    // The stop reason holds the short text, while the single message box holds the longer one.
    EXPECT_EQ(dialog.GetStopReason(), "Gauge read error.");
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last(), "Error reading data from the pressure gauge.");
}

// The simulation file plays a whole test without instruments; nothing is
// tared.
TEST_F(HydroAcqTestDlgTest, SimulationFileReplaysATest)
{
    // The file is written in an inner block so the stream is closed and flushed before LoadFile
    // reads it.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "corvane-hydro-dialog-test.hydrosim";
    {
        std::ofstream file(path);
        // The header gives a second jacket's expansion and stability columns after the first
        // jacket's.
        file << "Time,Pressure,Expansion,Stability,E2,S2\n";
        file << "0,500,0,0,0,0\n";
        file << "1,3000,40,0,41,0\n";
        // Seconds 2 to 5 hold 3000 psi at 45 and 46. The last row dumps to 1 psi, leaving 3 and 4,
        // which makes seven rows in all.
        for (int second = 2; second < 6; ++second)
            file << second << ",3000,45,0,46,0\n";
        file << "6,1,3,0,4,0\n";
    }
    CHydroSimulation simulation;
    ASSERT_TRUE(simulation.LoadFile(path.string().c_str()));
    CHydroSimulationInputs inputs(simulation);
    // Two jackets both have their scales enabled, and no jacket is marked loaded.
    CHydroAcqTestDlg dialog(nullptr, inputs, 2, 0b11);
    dialog.SetTargetPressure(3000);
    dialog.SetTotalExpansionDuration(3.0);
    ModalScript script(20000);
    script.Step(
        "completed", [&] { return dialog.GetState() == State::stateCompleted; },
        [&] { Press(&dialog, CHydroAcqTestDlg::IDC_ABORT); });
    script.Start();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Finished()) << script.FailedStep();
    // Jacket 0's total is the held 45. Jacket 1's permanent is the 4 left in the last row. The
    // seven samples are one per file row.
    EXPECT_EQ(dialog.GetResult(0)->m_dTotalExpansion, 45.0);
    EXPECT_EQ(dialog.GetResult(1)->m_dPermanentExpansion, 4.0);
    EXPECT_EQ(dialog.GetSampleCount(), 7);
    // A simulated run never tares the real scales.
    EXPECT_EQ(m_scaleDevices[0].Inspect([](const HydroScaleModel& scale) { return scale.Tares(); }),
              0);
    std::filesystem::remove(path);
}
