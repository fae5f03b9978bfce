/*
 * Puts framework-style dialog calls on top of wxDialog. The constructor routes wx's init, OK,
 * Cancel, close-box and Escape events to the virtual OnInitDialog, OnOK and OnCancel, which
 * subclasses override. Values move through UpdateData, which runs DoDataExchange inside
 * ::UpdateData. OnOK ends the dialog only when validation passes.
 */
#include "ui/Dialog.h"

#include "ui/DataExchange.h"

#include <wx/button.h>
#include <wx/sizer.h>

CDialog::CDialog(wxWindow* parent, const wxString& title, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style)
{
    Bind(wxEVT_INIT_DIALOG, &CDialog::OnInitDialogEvent, this);
    Bind(wxEVT_BUTTON, &CDialog::OnOkButton, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CDialog::OnCancelButton, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CDialog::OnCloseWindow, this);
    Bind(wxEVT_CHAR_HOOK, &CDialog::OnCharHook, this);
}

INT_PTR CDialog::DoModal()
{
    return ShowModal();
}

// A modeless dialog keeps the code and is only hidden, not destroyed, so it can be read later.
void CDialog::EndDialog(int result)
{
    if (IsModal())
        EndModal(result);
    else
    {
        SetReturnCode(result);
        Hide();
    }
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    // ::UpdateData catches the validation failure, so FALSE here means the message was shown and
    // the focus is on the failing control.
    return ::UpdateData(this, saveAndValidate != FALSE,
                        [this](CDataExchange* pDX) { DoDataExchange(pDX); })
               ? TRUE
               : FALSE;
}

wxSizer* CDialog::CreateOkCancelRow(int gap)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    // Being the default button lets Enter press OK.
    ok->SetDefault();
    row->Add(ok, 0, wxRIGHT, gap);
    row->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    return row;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // On a failed rule the dialog stays open so the user can correct the value.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnInitDialogEvent(wxInitDialogEvent&)
{
    OnInitDialog();
}

void CDialog::OnOkButton(wxCommandEvent&)
{
    OnOK();
}

void CDialog::OnCancelButton(wxCommandEvent&)
{
    OnCancel();
}

void CDialog::OnCloseWindow(wxCloseEvent&)
{
    OnCancel();
}

void CDialog::OnCharHook(wxKeyEvent& event)
{
    // Other keys are skipped so the controls still receive them.
    if (event.GetKeyCode() == WXK_ESCAPE)
        OnCancel();
    else
        event.Skip();
}

// Shown at once rather than after the window manager has told the frame's
// sizes: a window that waits is later shrunk by its title bar's height, and
// its last row of controls is cut.
bool CDialog::Show(bool show)
{
#ifdef __WXGTK__
    m_deferShow = false;
#endif
    return wxDialog::Show(show);
}
