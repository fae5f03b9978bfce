/*
 * Looks up valve tracking numbers one serial number at a time. Enter in the field runs OnOK, which
 * reads the field, shows the answer from CValveTrackingLookup in the result label and empties the
 * field again. OnOK never ends the dialog; the Close button does that.
 */
#include "hydro/station/ui/LookupValveDlg.h"

#include "hydro/station/ValveTrackingLookup.h"
#include "ui/DataExchange.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CLookupValveDlg::CLookupValveDlg(wxWindow* parent, CDatabaseConnection* connection)
    : CDialog(parent, "Lookup Valve Tracking Number"),
      m_pLookup(std::make_unique<CValveTrackingLookup>(connection))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Enter the cylinder serial number and press Enter"),
             0, wxALL, FromDIP(8));
    auto* edit = new wxTextCtrl(this, IDC_SERIAL_NUMBER, wxString(), wxDefaultPosition,
                                FromDIP(wxSize(280, -1)), wxTE_PROCESS_ENTER);
    top->Add(edit, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
    // Enter in the field is the dialog's OK command: one look-up.
    edit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnOK(); });
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Lookup Result");
    m_result = new wxStaticText(group->GetStaticBox(), IDC_RESULT, wxString(), wxDefaultPosition,
                                FromDIP(wxSize(280, 40)));
    group->Add(m_result, 1, wxEXPAND | wxALL, FromDIP(6));
    top->Add(group, 1, wxEXPAND | wxALL, FromDIP(8));
    top->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALIGN_RIGHT | wxALL, FromDIP(8));
    SetSizerAndFit(top);
    CentreOnParent();
}

CLookupValveDlg::~CLookupValveDlg() = default;

void CLookupValveDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_SERIAL_NUMBER, m_strSerialNumber);
}

void CLookupValveDlg::OnOK()
{
    // If the field cannot be read, the previous result stays shown.
    if (!UpdateData(TRUE))
        return;
    // Whatever text Lookup returns, a number or otherwise, is shown as it stands.
    m_result->SetLabel(ToWx(m_pLookup->Lookup(m_strSerialNumber)));
    // The field is emptied and written back so that the next serial number can be typed at once;
    // the label keeps the answer.
    m_strSerialNumber.Empty();
    UpdateData(FALSE);
    // The layout is redone because the label's text changes with each answer.
    Layout();
}

CString CLookupValveDlg::GetResultText() const
{
    return FromWx(m_result->GetLabel());
}
