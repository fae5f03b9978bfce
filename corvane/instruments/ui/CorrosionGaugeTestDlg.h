#pragma once
// "Quillon External Probe": shows the depth the Quillon unit's external
// probe measures, polled every 250 ms, and collects the measurements the
// inspector takes (with the unit's capture button or "Measure [F6]") into
// one line of text for the visual-inspection form. Measure reads the unit
// afresh rather than taking the last poll's depth. Cancel, Escape or the
// close box while measurements are recorded here ask first.
//
// The unit is polled off the window thread, so a unit that stops answering
// never freezes the dialog: a unit that keeps silent is reported once after
// a few polls, and one whose line is gone once, after which the polling
// ends.

#include "base/String.h"
#include "forms/pitdepth/QuillonPoller.h"

#include <wx/dialog.h>

#include <memory>

class CQuillonLink;
class wxStaticText;
class wxTextCtrl;

class CCorrosionGaugeTestDlg : public wxDialog
{
public:
    static constexpr int kDialogId = 222;
    static constexpr int kTimerMs = CQuillonPoller::kPeriodMs;
    // Polls without an answer before the inspector is told.
    static constexpr int kSilentPollsReported = 3;
    static constexpr int kIdSetZero = 1001;
    static constexpr int kIdMeasure = 1002;
    static constexpr int kIdClear = 1003;
    static constexpr double kMillimetresPerInch = 25.4;
    static constexpr const char* kUnsavedQuestion = CQuillonPoller::kUnsavedMeasurementsQuestion;

    // `qdUnits` is the "QD Units" preference: 0 inches, otherwise millimetres.
    CCorrosionGaugeTestDlg(wxWindow* parent, CQuillonLink& link, int qdUnits);
    ~CCorrosionGaugeTestDlg() override;

    // The recorded measurements as the edit holds them.
    CString GetRecordedMeasurements() const;
    void SetRecordedMeasurements(const CString& text);
    CString GetDepthText() const;
    // The line under the depth: why no depth shows, when none does.
    CString GetHintText() const;
    bool IsPolling() const { return m_pPoller && m_pPoller->IsRunning(); }

    // One report of the unit, as the poller delivers it on this thread.
    void OnReading(const CQuillonPoller::Reading& reading);
    void OnMeasure();
    void OnSetZero();
    void OnClear();
    // Cancel, Escape and the close box: measurements recorded here are
    // saved to the form (Yes), dropped (No) or kept in the window (Cancel).
    void OnCancel();

    // "1.250in" or "31.75mm" for a depth in inches.
    static CString FormatDepth(double inches, int qdUnits);

private:
    void BuildControls();
    void AppendMeasurement(double inches);
    void StartPolling();
    void StopPolling();
    void OnUnitLost(const CString& message);

    CQuillonLink& m_link;
    int m_qdUnits;
    std::unique_ptr<CQuillonPoller> m_pPoller;
    int m_nSilentPolls = 0;
    wxStaticText* m_depthLabel = nullptr;
    wxStaticText* m_hint = nullptr;
    wxTextCtrl* m_recorded = nullptr;
};
