#include "hydro/ui/HydroFormTestDialog.h"

#include "ui/testing/ModalScript.h"

#include "hydro/records/HydroSimulation.h"
#include "hydro/sequence/HydroSimulationInputs.h"
#include "forms/psi/HydroMeasureFlow.h"
#include "hydro/ui/HydroAcqTestDlg.h"

#include "base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
struct SimulationFile
{
    explicit SimulationFile(const char* text)
    {
        path = std::filesystem::temp_directory_path() /
               ("corvane-hydro-form-" + std::to_string(::getpid()) + ".hydrosim");
        std::ofstream(path) << text;
    }
    ~SimulationFile() { std::filesystem::remove(path); }
    std::filesystem::path path;
};

// Presses Finish once the test window has stopped, whatever its end.
void FinishWhenStopped(ModalScript& script)
{
    script.Step(
        "the test stops",
        []
        {
            auto* dialog = ModalScript::Find<CHydroAcqTestDlg>();
            return dialog != nullptr && !dialog->GetSequence().IsTimerActive() &&
                   dialog->GetState() != CHydroTestSequence::stateCreated;
        },
        []
        {
            auto* dialog = ModalScript::Find<CHydroAcqTestDlg>();
            wxCommandEvent click(wxEVT_BUTTON, CHydroAcqTestDlg::IDC_ABORT);
            dialog->GetEventHandler()->ProcessEvent(click);
        });
    script.Start();
}
} // namespace

// The Hydro page's measurement through the real test window, on jacket 1 of
// a two-jacket station, played from a simulation file: the page gets the
// jacket's result and the test's samples.
TEST(HydroFormTestDialogTest, MeasurementTakesJacketOnesResultAndSamples)
{
    SimulationFile file("Time,Pressure,Expansion,Stability\n"
                        "0,3000,40,0\n"
                        "1,3000,42,0\n"
                        "2,3000,42,0\n"
                        "3,1,3,0\n");
    ScriptedMessageBoxes boxes;
    CHydroSimulation simulation;
    ASSERT_TRUE(simulation.LoadFile(file.path.string().c_str()));
    CHydroFormTestDialog test(nullptr, std::make_unique<CHydroSimulationInputs>(simulation), 2,
                              0b01);
    HydroMeasureValues values;
    values.m_dSpecifiedPressure = 3000;
    values.m_dTestDurationSeconds = 2;
    values.m_dRejectPercentPermanent = 10;
    ModalScript script(20000);
    FinishWhenStopped(script);
    EXPECT_EQ(RunHydroMeasurement(values, test), HydroMeasureOutcome::Ran);
    EXPECT_TRUE(script.Finished()) << script.FailedStep();
    EXPECT_TRUE(test.IsCompleted());
    EXPECT_EQ(values.m_dActualPressure, 3000.0);
    EXPECT_EQ(values.m_dTotalExpansion, 42.0);
    EXPECT_EQ(values.m_dPermanentExpansion, 3.0);
    EXPECT_FALSE(values.m_bEquipmentFailure);
    ASSERT_TRUE(values.m_samples.has_value());
    ASSERT_EQ(values.m_samples->size(), 4u);
    EXPECT_EQ((*values.m_samples)[1].m_dExpansion, 42.0);
    EXPECT_EQ((*values.m_samples)[1].m_nStability, 1);
    EXPECT_EQ((*values.m_samples)[3].m_dPressure, 1.0);
}

// A gauge failure after the cylinder saw its pressure: the reason reaches
// the remarks, and the cylinder is not measured again.
TEST(HydroFormTestDialogTest, InstrumentFailureReachesTheRemarks)
{
    SimulationFile file("Time,Pressure,Expansion,Stability\n"
                        "0,3000,40,0\n"
                        "1,3000,41,0\n");
    ScriptedMessageBoxes boxes;
    CHydroSimulation simulation;
    ASSERT_TRUE(simulation.LoadFile(file.path.string().c_str()));
    CHydroFormTestDialog test(nullptr, std::make_unique<CHydroSimulationInputs>(simulation), 1, 1);
    HydroMeasureValues values;
    values.m_dSpecifiedPressure = 3000;
    values.m_dTestDurationSeconds = 30;
    ModalScript script(20000);
    FinishWhenStopped(script);
    RunHydroMeasurement(values, test);
    EXPECT_TRUE(script.Finished()) << script.FailedStep();
    EXPECT_TRUE(values.m_bEquipmentFailure);
    EXPECT_EQ(values.m_strRemarks, "Gauge read error.");
    EXPECT_FALSE(values.m_bMeasureAllowed);
    // A simulation's end is told as a silent gauge is.
    EXPECT_EQ(boxes.Last(), "Error reading data from the pressure gauge.");
}
