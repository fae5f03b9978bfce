#pragma once
// CDialog: a modal dialog in the framework's shape on wxDialog. Values move
// between members and controls in DoDataExchange; OnInitDialog puts them
// into the controls when the dialog opens, OK takes them back (and keeps
// the dialog open when a rule fails), Cancel, Escape and the close box end
// the dialog with IDCANCEL. DoModal returns the code EndDialog was given.

#include "base/WinTypes.h"

#include <wx/dialog.h>

class CDataExchange;
class wxSizer;

class CDialog : public wxDialog
{
public:
    CDialog(wxWindow* parent, const wxString& title, long style = wxDEFAULT_DIALOG_STYLE);

    // Shows the dialog modally: IDOK, IDCANCEL or what EndDialog was given.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    // Shown at once, at the size its content asks for.
    bool Show(bool show = true) override;

    // Into the controls (false) or from them with validation (true).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

protected:
    virtual void DoDataExchange(CDataExchange* pDX) {}
    // The usual row of an OK button, the default one, and a Cancel button
    // `gap` apart, for the dialog to place.
    wxSizer* CreateOkCancelRow(int gap);

private:
    void OnInitDialogEvent(wxInitDialogEvent& event);
    void OnOkButton(wxCommandEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
};
