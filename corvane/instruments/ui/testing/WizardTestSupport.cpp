/*
 * Helpers for scripted window tests of the calibration wizard. Sheet finds the modal property
 * sheet through ModalScript, and OnPage, ButtonsAre and ActivePage all answer false or null while
 * no sheet is up. FillPreparation sets the preparation page's controls as typing would.
 * PassPreparation wraps that in a script step that also presses Next. FrequencyPageTurned is a
 * step condition. SetUpCalibrationStandard shapes the simulated cylinder the probe is recorded
 * through.
 */
#include "instruments/ui/testing/WizardTestSupport.h"

#include "document/CorvaneDoc.h"
#include "instruments/ui/CalWizCalFreqOffsetPage.h"
#include "instruments/ui/CalWizCalPrep.h"
#include "simulators/CorvaneModel.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace wizardtest
{

CCalWizPropertySheet* Sheet()
{
    return ModalScript::Find<CCalWizPropertySheet>();
}

bool OnPage(int index)
{
    CCalWizPropertySheet* sheet = Sheet();
    return sheet != nullptr && sheet->GetActiveIndex() == index;
}

bool ButtonsAre(DWORD buttons)
{
    CCalWizPropertySheet* sheet = Sheet();
    return sheet != nullptr && sheet->GetWizardButtons() == buttons;
}

void FillPreparation(const char* inspector)
{
    auto* page = ActivePage<CCalWizCalPrep>();
    // ASSERT_NE in a void function returns at once on failure, so no control is touched on a
    // missing page.
    ASSERT_NE(page, nullptr);
    static_cast<wxComboBox*>(page->FindWindow(CCalWizCalPrep::kIdInspectedBy))->SetValue(inspector);
    page->SelectProbeType(kProbeType);
    static_cast<wxTextCtrl*>(page->FindWindow(CCalWizCalPrep::kIdProbeSerial))
        ->ChangeValue("P-1234");
    auto* calStdSerial =
        static_cast<wxTextCtrl*>(page->FindWindow(CCalWizCalPrep::kIdCalStdSerial));
    calStdSerial->ChangeValue("CS-99");
    // Focus ends on the last field, as it would after typing into it.
    calStdSerial->SetFocus();
}

ModalScript& PassPreparation(ModalScript& script, const char* inspector)
{
    return script.Step(
        "preparation page", [] { return OnPage(0); },
        [inspector]
        {
            FillPreparation(inspector);
            Sheet()->PressNext();
        });
}

bool FrequencyPageTurned(const CCorvaneDoc& document, int span)
{
    auto* page = ActivePage<CCalWizCalFreqOffsetPage>();
    const CAccelerometer& accelerometer = document.m_Accelerometer;
    // All three must hold: the page's timer is running and both axes have swept strictly more than
    // `span`.
    return page != nullptr && page->IsTimerRunning() &&
           accelerometer.GetMaxX() - accelerometer.GetMinX() > span &&
           accelerometer.GetMaxY() - accelerometer.GetMinY() > span;
}

void SetUpCalibrationStandard(CorvaneModel& unit, double turnsPerMinute)
{
    unit.SetProbeSpeed(turnsPerMinute);
    SyntheticCylinder& cylinder = unit.Cylinder();
    cylinder.SetThreads(8);
    cylinder.SetBaseline(300);
    cylinder.AddCrack({90.0, 12.0, 350, 1, 6});
    // The second entry spans the whole 360° on thread 8 alone at height 800.
    cylinder.AddCrack({0.0, 360.0, 800, 8, 8});
}

} // namespace wizardtest
