#pragma once
// "Quillon External Probe": shows the depth the Quillon unit's external
// probe measures, polled every 250 ms, and collects the measurements the
// inspector takes (with the unit's capture button or "Measure [F6]") into
// one line of text for the visual-inspection form. Measure reads the unit
// afresh rather than taking the last poll's depth; Measure and Set Zero
// reach the unit whether or not the polling runs.
//
// The unit is polled off the window thread, so a unit that stops answering
// never freezes the dialog: a failed read leaves the depth as it was, and a
// line that is gone is reported once, after which the polling ends.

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
    static constexpr int kIdSetZero = 1001;
    static constexpr int kIdMeasure = 1002;
    static constexpr int kIdClear = 1003;
    static constexpr double kMillimetresPerInch = 25.4;

    // `qdUnits` is the "QD Units" preference: 0 inches, otherwise millimetres.
    CCorrosionGaugeTestDlg(wxWindow* parent, CQuillonLink& link, int qdUnits);
    ~CCorrosionGaugeTestDlg() override;

    // The recorded measurements as the edit holds them.
    CString GetRecordedMeasurements() const;
    void SetRecordedMeasurements(const CString& text);
    CString GetDepthText() const;
    bool IsPolling() const { return m_pPoller && m_pPoller->IsRunning(); }

    // One report of the unit, as the poller delivers it on this thread.
    void OnReading(const CQuillonPoller::Reading& reading);
    void OnMeasure();
    void OnSetZero();
    void OnClear();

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
    wxStaticText* m_depthLabel = nullptr;
    wxTextCtrl* m_recorded = nullptr;
};
