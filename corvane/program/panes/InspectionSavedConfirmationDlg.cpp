/*
 * Shows a saved message in a fixed-width centred label with an OK button, starts a chime without
 * waiting for it, and arms a one-shot timer whose expiry calls OnOK, so the dialog ends with IDOK
 * as if OK were pressed. The timer is armed in OnInitDialog, so m_nDisplayTime has to be set
 * before the dialog is shown.
 */
#include "program/panes/InspectionSavedConfirmationDlg.h"

#include "base/File.h"
#include "document/ApplicationPaths.h"
#include "sound/SoundPlayer.h"
#include "ui/DataExchange.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{
constexpr int kInspectionSavedConfirmationMargin = 14;
}

CInspectionSavedConfirmationDlg::CInspectionSavedConfirmationDlg(wxWindow* parent)
    : CDialog(parent, "Inspection Saved"), m_timer(this, kTimerId)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The label starts empty; the data exchange writes m_strMessage into it, and the test checks
    // that the label matches.
    auto* message = new wxStaticText(this, IDC_MESSAGE, "", wxDefaultPosition, wxSize(320, -1),
                                     wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    top->Add(message, 0, wxEXPAND | wxALL, kInspectionSavedConfirmationMargin);
    top->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_CENTER | wxBOTTOM,
             kInspectionSavedConfirmationMargin);
    SetSizerAndFit(top);
    CentreOnParent();
    Bind(wxEVT_TIMER, &CInspectionSavedConfirmationDlg::OnTimer, this, kTimerId);
}

void CInspectionSavedConfirmationDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_MESSAGE, m_strMessage);
}

BOOL CInspectionSavedConfirmationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Lays the sizer out again after the base call has put the message into the label.
    Layout();
    // The chime plays while the dialog stands and the program goes on; on a
    // machine without sound the dialog alone says it.
    SoundPlayer::PlayAsync(CFile::ToSystemPath(GetSoundPath()));
    // Seconds become milliseconds; std::max keeps the interval at 1 ms or more, so a display time
    // of 0 or less closes the dialog almost at once.
    m_timer.StartOnce(std::max(1, m_nDisplayTime * 1000));
    return TRUE;
}

CString CInspectionSavedConfirmationDlg::GetSoundPath()
{
    return ApplicationPaths::GetSharePath() + kSoundFile;
}

void CInspectionSavedConfirmationDlg::OnTimer(wxTimerEvent&)
{
    OnOK();
}
