#pragma once
// "Pit Depth Measurement": service set-up of the unit's pit-depth mode: the
// gain, a zero calibration (the probe's frequency calibration) and the
// oscillator reading, averaged over ten readings every 250 ms.

#include "base/String.h"
#include "ui/Dialog.h"

#include <wx/timer.h>

class CCorvaneDoc;
class CCorvaneLink;
class wxStaticText;

class CPitDepthMeasurementDlg : public CDialog
{
public:
    static constexpr int kTimerId = 43232;
    static constexpr int kTimerMs = 250;
    static constexpr int kReadings = 10;
    static constexpr int kIdHighGain = 1001;
    static constexpr int kIdLowGain = 1002;
    static constexpr int kIdCalibrateZero = 1003;

    CPitDepthMeasurementDlg(wxWindow* parent, CCorvaneDoc& document, CCorvaneLink& link);
    ~CPitDepthMeasurementDlg() override;

    void OnTimerTick();
    void OnGain(bool high);
    void OnCalibrateZero();
    bool IsPolling() const { return m_timer.IsRunning(); }
    CString GetOscillatorText() const;
    CString GetFrequencyText() const;

private:
    void ReadOscillatorMean();
    CCorvaneDoc& m_document;
    CCorvaneLink& m_link;
    wxTimer m_timer;
    wxStaticText* m_oscillator = nullptr;
    wxStaticText* m_frequency = nullptr;
};
