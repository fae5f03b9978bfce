#pragma once
// Driving the calibration wizard in window tests: its sheet and active page,
// the preparation page filled as an inspector fills it, the frequency page
// watched until the probe has turned, and the calibration standard the
// simulated unit's probe turns through.

#include "ui/testing/ModalScript.h"
#include "base/WinTypes.h"
#include "instruments/ui/CalWizPropertySheet.h"

class CCorvaneDoc;
class CorvaneModel;

namespace wizardtest
{
constexpr int kProbeType = 10002;

CCalWizPropertySheet* Sheet();
bool OnPage(int index);
bool ButtonsAre(DWORD buttons);

template <typename Page> Page* ActivePage()
{
    CCalWizPropertySheet* sheet = Sheet();
    return sheet != nullptr ? dynamic_cast<Page*>(sheet->GetActivePage()) : nullptr;
}

// The inspector, probe type kProbeType and both serial numbers; the last
// field keeps the keyboard, as after typing into it.
void FillPreparation(const char* inspector);
// Adds the step that fills the preparation page and goes on with Next.
ModalScript& PassPreparation(ModalScript& script, const char* inspector);

// The frequency page polls the unit and the probe's accelerometer swept more
// than `span` on both axes.
bool FrequencyPageTurned(const CCorvaneDoc& document, int span);

// A standard of eight threads at baseline 300 with one crack (90°, 12° wide,
// 350 high, threads 1 to 6); once out of it the probe reads the full signal.
void SetUpCalibrationStandard(CorvaneModel& unit, double turnsPerMinute);
} // namespace wizardtest
