/*
 * Builds the "Defaults" page with one list, the PSI form's working-pressure unit. The unit goes
 * into the list in OnInitDialog and back into m_nPSIWorkingPressureUnits in OnOK, with no data
 * exchange.
 */
#include "program/PreferencesPageDefaults.h"

#include "program/PreferencesControls.h"
#include "program/panes/SelectionCombo.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

using namespace PreferencesControls;

CPreferencesPageDefaults::CPreferencesPageDefaults() : CPropertyPage("Defaults") {}

void CPreferencesPageDefaults::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "PSI Form Defaults");
    box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Working Pressure Units"), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 4);
    box->Add(CreateList(box->GetStaticBox(), IDC_WORKING_PRESSURE_UNITS, 90), 0, wxALL, 4);
    top->Add(box, 0, wxALL, 8);
    SetSizer(top);
}

BOOL CPreferencesPageDefaults::OnInitDialog()
{
    auto* list = static_cast<wxComboBox*>(FindWindow(IDC_WORKING_PRESSURE_UNITS));
    // Clearing the list first keeps a second initialisation from adding the entries again.
    list->Clear();
    SelectionCombo::FillThreeItemCombo(*list, m_nPSIWorkingPressureUnits);
    return CPropertyPage::OnInitDialog();
}

void CPreferencesPageDefaults::OnOK()
{
    // When no entry is picked, the stored unit is kept as it was.
    TakeSelectedValue(static_cast<wxComboBox*>(FindWindow(IDC_WORKING_PRESSURE_UNITS)),
                      m_nPSIWorkingPressureUnits);
}
