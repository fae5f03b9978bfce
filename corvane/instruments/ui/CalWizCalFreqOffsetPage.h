#pragma once
// The wizard's second page, "Calibration of frequency and offset": it
// connects to the unit, reads the unit's data into the document, finds the
// probe's operating frequency, and puts the unit into calibration mode
// while the inspector turns the probe, so that the accelerometer's range
// and the signal range are measured; the angle indicator and the signal bar
// follow the probe. Next checks the accelerometer's range.

#include "ui/PropertyPage.h"

#include <wx/timer.h>

class CCorvaneDoc;
class CCorvaneLink;
class CIndicatorButton;
class ICalibrationWizardHost;
class wxGauge;
class wxStaticText;

class CCalWizCalFreqOffsetPage : public CPropertyPage
{
public:
    static constexpr int kTimerId = 1;
    static constexpr int kTimerMs = 100;
    static constexpr int kAccelerometerDisplayType = 110;

    CCalWizCalFreqOffsetPage(CCorvaneDoc& document, CCorvaneLink& link,
                             ICalibrationWizardHost& host);

    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

    // One refresh of the bar and the indicator (what the timer does).
    void OnTimerTick();
    bool IsTimerRunning() const { return m_timer.IsRunning(); }
    double GetIndicatorLevel() const;
    int GetSignalPosition() const;
    wxString GetFrequencyText() const;
    wxString GetProbeTypeText() const;

protected:
    void OnCreatePage() override;

private:
    bool Prepare();
    void CancelWizard();
    void LeaveCalibrationMode();

    CCorvaneDoc& m_document;
    CCorvaneLink& m_link;
    ICalibrationWizardHost& m_host;
    int m_nSavedDisplayType = -1;
    wxTimer m_timer;
    wxStaticText* m_frequency = nullptr;
    wxStaticText* m_probeType = nullptr;
    wxStaticText* m_instruction = nullptr;
    wxGauge* m_signal = nullptr;
    CIndicatorButton* m_indicator = nullptr;
};
