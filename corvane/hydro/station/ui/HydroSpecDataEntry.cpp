/*
 * Edits one target-pressure ratio. The combo lists the given choices and keeps each one's ID as
 * its client data, and the data exchange reads and bounds the two ratio fields. OK then
 * upper-cases and trims the name and looks it up in the combo to find its ID. A name that is not
 * in the list leaves m_nSpecID at 0, which marks it as new.
 */
#include "hydro/station/ui/HydroSpecDataEntry.h"

#include "base/MessageBox.h"
#include "ui/DataExchange.h"
#include "ui/WxText.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <climits>

CHydroSpecDataEntry::CHydroSpecDataEntry(wxWindow* parent, std::vector<Choice> choices)
    : CDialog(parent, "Specification/Special Permit Data"), m_choices(std::move(choices))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    grid->AddGrowableCol(1);
    m_combo = new wxComboBox(this, IDC_SPECIFICATION, wxString(), wxDefaultPosition,
                             FromDIP(wxSize(220, -1)), 0, nullptr, wxCB_DROPDOWN | wxCB_SORT);
    grid->Add(new wxStaticText(this, wxID_ANY, "Specification/Special Permit"), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(m_combo, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Target Pressure Numerator"), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, IDC_NUMERATOR), 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Target Pressure Denominator"), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, IDC_DENOMINATOR), 1, wxEXPAND);
    top->Add(grid, 0, wxEXPAND | wxALL, FromDIP(8));
    top->Add(CreateOkCancelRow(FromDIP(8)), 0, wxALIGN_RIGHT | wxALL, FromDIP(8));
    SetSizerAndFit(top);
    CentreOnParent();
}

BOOL CHydroSpecDataEntry::OnInitDialog()
{
    // The combo is cleared and filled every time the dialog opens, so showing it twice does not
    // list the choices twice; each ID rides in the client data as a pointer-sized integer.
    m_combo->Clear();
    for (const Choice& choice : m_choices)
        m_combo->SetClientData(m_combo->Append(ToWx(choice.m_strName)),
                               reinterpret_cast<void*>(static_cast<intptr_t>(choice.m_nID)));
    // The caller sets m_nComboEnabled to 0 to keep the specification fixed, as the edit command
    // does.
    m_combo->Enable(m_nComboEnabled != 0);
    CDialog::OnInitDialog();
    return TRUE;
}

void CHydroSpecDataEntry::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_SPECIFICATION, m_strSpecification);
    DDX_Text(pDX, IDC_NUMERATOR, m_nNumerator);
    // A ratio that is not a positive fraction gives no test pressure: the
    // numerator is at least 1 as the denominator is.
    DDV_MinMaxInt(pDX, m_nNumerator, kMinimum, INT_MAX);
    DDX_Text(pDX, IDC_DENOMINATOR, m_nDenominator);
    // Example: the default 5 over 3 passes, while a denominator of 0 or of 100001 is refused with
    // the range message.
    DDV_MinMaxInt(pDX, m_nDenominator, kMinimum, kMaximum);
}

void CHydroSpecDataEntry::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Upper case comes before the look-up, so a typed "3al" is matched as "3AL"; trimming
    // afterwards makes a name of spaces blank.
    m_strSpecification.MakeUpper();
    m_strSpecification.Trim();
    if (m_strSpecification.IsEmpty())
    {
        AfxMessageBox(kBlankMessage);
        return;
    }
    // Reset first, so a typed name the list lacks reports 0 rather than the ID of an earlier
    // choice.
    m_nSpecID = 0;
    // FindString with false searches without regard to case.
    const int index = m_combo->FindString(ToWx(m_strSpecification), false);
    if (index != wxNOT_FOUND)
        m_nSpecID = static_cast<int>(reinterpret_cast<intptr_t>(m_combo->GetClientData(index)));
    EndDialog(IDOK);
}
