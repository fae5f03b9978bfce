#pragma once
// The short confirmation after something was stored in the database: the
// message with a sound, closing by itself after the display time (or at
// once with OK).

#include "base/String.h"
#include "ui/Dialog.h"

#include <wx/timer.h>

class CInspectionSavedConfirmationDlg : public CDialog
{
public:
    static constexpr int IDC_MESSAGE = 1253;
    static constexpr int kTimerId = 10000;

    explicit CInspectionSavedConfirmationDlg(wxWindow* parent = nullptr);

    BOOL OnInitDialog() override;

    CString m_strMessage = "Inspection has been saved to the database.";
    // Seconds the dialog stays when nobody presses OK.
    int m_nDisplayTime = 1;

    // The sound played as the dialog opens, shipped in the share folder.
    static constexpr const char* kSoundFile = "InspectionSaved.wav";
    static CString GetSoundPath();

    bool IsTimerRunning() const { return m_timer.IsRunning(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnTimer(wxTimerEvent& event);

    wxTimer m_timer;
};
