#pragma once
// The modal window that runs one hydrostatic test of every loaded jacket at
// once: a one-second timer drives the test sequence (HydroTestSequence.h),
// the window shows its status, the maximum pressure reached, the current
// readings and a live chart of every jacket's expansion and the pressure.
//
// The caller gives the settings, runs DoModal and then reads the state, the
// stop reason, the maximum pressure, the results and the samples. DoModal
// returns IDOK when Finish was pressed after the test completed or stopped,
// IDCANCEL when the window was closed with nothing running.

#include "hydro/sequence/HydroTestSequence.h"

#include "ui/Dialog.h"

#include <memory>
#include <vector>

#include <wx/timer.h>

class IHydroTestInputs;
class CHydroChartWindow;
class wxButton;
class wxStaticText;

class CHydroAcqTestDlg : public CDialog
{
public:
    enum
    {
        IDD = 231,
        IDC_STATUS = 1243,
        IDC_MAX_PRESSURE = 1244,
        IDC_CURRENT_VALUES = 1245,
        IDC_ABORT = 1192,
        IDC_CHART = 1001,
        ID_TEST_TIMER = 2001,
    };
    static constexpr int kTimerPeriodMs = 1000;
    static constexpr int kChartHeight = 300;
    static constexpr int kChartPointCapacity = 1200;
    static constexpr int kStatusFontPixels = 18;
    static constexpr int kValuesFontPixels = 16;

    // `jacketCount` is the installation's; bit j of `jacketEnableMask` says
    // whether jacket j's scale is read. `inputs` (the instruments or the
    // loaded simulation) must outlive the window.
    CHydroAcqTestDlg(wxWindow* parent, IHydroTestInputs& inputs, int jacketCount,
                     int jacketEnableMask);
    ~CHydroAcqTestDlg() override;

    void SetTargetPressure(double psi) { m_sequence.SetTargetPressure(psi); }
    void SetTotalExpansionDuration(double seconds)
    {
        m_sequence.SetTotalExpansionDuration(seconds);
    }
    void SetRejectLimit(double percent) { m_sequence.SetRejectLimit(percent); }
    void SetExtendedMode(int on) { m_sequence.SetExtendedMode(on); }
    void SetExtendedDuration(int seconds) { m_sequence.SetExtendedDuration(seconds); }
    // Jacket from 0; 1 when the jacket holds a cylinder.
    void SetLoaded(int jacket, int loaded) { m_sequence.SetLoaded(jacket, loaded); }

    INT_PTR DoModal() override;

    // CHydroTestSequence::State.
    int GetState() const { return m_sequence.GetState(); }
    const CString& GetStopReason() const { return m_sequence.GetStopReason(); }
    double GetMaxPressure() const { return m_sequence.GetMaxPressure(); }
    int GetJacketCount() const { return m_sequence.GetJacketCount(); }
    // Jacket from 0; null outside the jackets.
    const CHydroJacketResult* GetResult(int jacket) const { return m_sequence.GetResult(jacket); }
    const std::vector<CHydroJacketResult>& GetResults() const { return m_sequence.GetResults(); }
    // One sample per tick of the test, in time order.
    const std::vector<CHydroJacketSample>& GetSamples() const { return m_sequence.GetSamples(); }
    int GetSampleCount() const { return m_sequence.GetSampleCount(); }
    const CHydroTestSequence& GetSequence() const { return m_sequence; }

    BOOL OnInitDialog() override;
    void OnCancel() override;

private:
    void OnTimer(wxTimerEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void StartTimer();
    void ShowSequence();

    IHydroTestInputs& m_inputs;
    CHydroTestSequence m_sequence;
    wxTimer m_timer;
    wxTimer m_settleTimer;
    CHydroChartWindow* m_chart = nullptr;
    wxStaticText* m_status = nullptr;
    wxStaticText* m_maxPressure = nullptr;
    wxStaticText* m_currentValues = nullptr;
    wxButton* m_button = nullptr;
    bool m_bInitialized = false;
};
