#pragma once
// "Scale Test": tares the enabled hydro jacket scales once, then reads each
// of them every second and logs weight and stability, as a test of the
// hydro equipment.
//
// The scales are tared once when the test starts, not before every reading:
// a tare right before each reading would log a weight of about zero every
// time. Nothing here pauses the user-interface thread.

#include "base/String.h"

#include <vector>
#include <wx/dialog.h>
#include <wx/timer.h>

class CHydroScale;
class wxTextCtrl;

class CScaleTestDlg : public wxDialog
{
public:
    static constexpr int kDialogId = 247;
    static constexpr int kTimerId = 1001;
    static constexpr int kTimerMs = 1000;

    // `scales` are the station's scales by jacket position (from 0); bit i of
    // `jacketEnableMask` enables scale i.
    CScaleTestDlg(wxWindow* parent, std::vector<CHydroScale*> scales, int jacketEnableMask);
    ~CScaleTestDlg() override;

    CString GetLog() const { return m_log; }
    bool IsReading() const { return m_timer.IsRunning(); }

    // The tare pass of the start; false (message shown) when a scale failed.
    bool TarePass();
    // One reading of every enabled scale (what the timer does).
    void OnTimerTick();

private:
    bool IsEnabled(std::size_t scale) const;
    void Append(const CString& line);

    std::vector<CHydroScale*> m_scales;
    int m_jacketEnableMask;
    CString m_log;
    wxTimer m_timer;
    wxTextCtrl* m_logEdit = nullptr;
};
