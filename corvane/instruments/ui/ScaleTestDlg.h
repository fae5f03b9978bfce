#pragma once
// "Scale Test": every second tares the enabled hydro jacket scales and reads
// them, logging weight and stability, as a test of the hydro equipment: a
// sound scale reads zero and stable right after its tare. Each tare pass
// pauses a second after every scale position, enabled or not, which holds
// the user-interface thread meanwhile.

#include "base/String.h"
#include "base/WinTypes.h"

#include <atomic>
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
    static constexpr DWORD kPositionPauseMs = 1000;

    // The pause after each scale position (kPositionPauseMs unless set):
    // tests of simulated scales shorten it.
    static void SetPositionPauseMs(DWORD ms) { s_positionPauseMs = ms; }

    // `scales` are the station's scales by jacket position (from 0); bit i of
    // `jacketEnableMask` enables scale i.
    CScaleTestDlg(wxWindow* parent, std::vector<CHydroScale*> scales, int jacketEnableMask);
    ~CScaleTestDlg() override;

    // A dialog that ends or is destroyed takes no further pass: its ticks
    // would hold the user-interface thread a second per scale position while
    // the window is going (a destroyed window's timers end with it).
    void EndModal(int returnCode) override;
    bool Destroy() override;

    CString GetLog() const { return m_log; }
    bool IsReading() const { return m_timer.IsRunning(); }

    // Tares every enabled scale, pausing after each position; false (the
    // timer stopped, the message shown) when a scale failed.
    bool TarePass();
    // A tare pass, then one reading of every enabled scale.
    void OnTimerTick();

private:
    bool IsEnabled(std::size_t scale) const;
    void Append(const CString& line);

    static inline std::atomic<DWORD> s_positionPauseMs{kPositionPauseMs};

    std::vector<CHydroScale*> m_scales;
    int m_jacketEnableMask;
    CString m_log;
    wxTimer m_timer;
    wxTextCtrl* m_logEdit = nullptr;
};
