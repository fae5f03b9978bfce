/*
 * Builds the "Quillon" page: the pit-depth unit's port list with a Find button, and its units
 * list. The port goes through DoDataExchange. The units are put into their list in OnInitDialog
 * and taken back in OnKillActive. Find uses m_findPort in the same way as the General page.
 */
#include "program/PreferencesPageQD.h"

#include "ui/DataExchange.h"
#include "program/PreferencesControls.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

using namespace PreferencesControls;

CPreferencesPageQD::CPreferencesPageQD() : CPropertyPage("Quillon") {}

void CPreferencesPageQD::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* portBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Quillon COM Port Address");
    portBox->Add(CreateList(portBox->GetStaticBox(), IDC_DATA_PORT), 0, wxALL, 4);
    auto* find = new wxButton(portBox->GetStaticBox(), IDC_FIND, "Find");
    portBox->Add(find, 0, wxALL, 4);
    top->Add(portBox, 0, wxALL, 8);
    auto* unitBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Quillon Units");
    unitBox->Add(CreateList(unitBox->GetStaticBox(), IDC_UNITS, 90), 0, wxALL, 4);
    top->Add(unitBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(top);
    find->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFind(); });
}

BOOL CPreferencesPageQD::OnInitDialog()
{
    FillPortList(static_cast<wxComboBox*>(FindWindow(IDC_DATA_PORT)), m_comPorts);
    // The unit entries carry 0 for inches and 1 for millimetres; any other stored value leaves no
    // entry picked.
    FillValueList(static_cast<wxComboBox*>(FindWindow(IDC_UNITS)), {{"in", 0}, {"mm", 1}},
                  m_nQDUnits);
    return CPropertyPage::OnInitDialog();
}

BOOL CPreferencesPageQD::OnKillActive()
{
    TakeSelectedValue(static_cast<wxComboBox*>(FindWindow(IDC_UNITS)), m_nQDUnits);
    return CPropertyPage::OnKillActive();
}

void CPreferencesPageQD::OnFind()
{
    CString port;
    if (!m_findPort || !m_findPort(port))
        return;
    // The found port replaces the held one and is picked, or it is added when the list lacks it.
    UpdateData(TRUE);
    m_strDataPortQuillon = port;
    UpdateData(FALSE);
}

void CPreferencesPageQD::DoDataExchange(CDataExchange* pDX)
{
    DDX_Port(pDX, IDC_DATA_PORT, m_strDataPortQuillon);
}
