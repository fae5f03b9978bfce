/*
 * Builds the "Password" dialog: a titled box holding one hidden-input text field, above an
 * OK/Cancel row. Data exchange links the field to m_strPassword.
 */
#include "program/PasswordDlg.h"

#include "ui/DataExchange.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

CPasswordDlg::CPasswordDlg(wxWindow* parent) : CDialog(parent, "Password")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Please enter the password");
    box->Add(new wxTextCtrl(box->GetStaticBox(), IDC_PASSWORD, wxString(), wxDefaultPosition,
                            wxSize(220, -1), wxTE_PASSWORD),
             0, wxEXPAND | wxALL, 6);
    top->Add(box, 0, wxEXPAND | wxALL, 10);
    top->Add(CreateOkCancelRow(10), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    CentreOnParent();
}

void CPasswordDlg::DoDataExchange(CDataExchange* pDX)
{
    // The field with id IDC_PASSWORD and m_strPassword are exchanged in the direction pDX gives,
    // so the caller reads the typed text from m_strPassword.
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
}
