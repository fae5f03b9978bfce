/*
 * Builds the "General" page: the Corvane unit's port list with its Find button and five check
 * boxes, all moved through DoDataExchange. The port list gets the machine's ports in OnInitDialog.
 * Find runs the search held in m_findPort and puts the port it reports into the list.
 */
#include "program/PreferencesPageGeneral.h"

#include "ui/DataExchange.h"
#include "program/PreferencesControls.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

using namespace PreferencesControls;

CPreferencesPageGeneral::CPreferencesPageGeneral() : CPropertyPage("General") {}

void CPreferencesPageGeneral::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* portBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Corvane COM Port Address");
    portBox->Add(CreateList(portBox->GetStaticBox(), IDC_DATA_PORT), 0, wxALL, 4);
    auto* find = new wxButton(portBox->GetStaticBox(), IDC_FIND, "Find");
    portBox->Add(find, 0, wxALL, 4);
    top->Add(portBox, 0, wxALL, 8);
    auto* checks = new wxBoxSizer(wxVERTICAL);
    AddCheck(this, checks, IDC_AUTO_DISPLAY_PSI_FORM,
             "If PSI number is entered, automatically display PSI form after passing or failing "
             "inspection");
    AddCheck(this, checks, IDC_PERFORM_AUTO_ANALYSIS,
             "Perform automatic analysis at the end of recording");
    AddCheck(this, checks, IDC_USE_VIP_FORM,
             "Use VIP Detailed Cylinder Inspection Form instead of PSI form");
    AddCheck(this, checks, IDC_PREFILL_NOT_ENTERED,
             "Prefill Customer/Serial#/Manufacturer field with 'NOT ENTERED' text on New Document");
    AddCheck(this, checks, IDC_DOT_SPEC_MANDATORY, "Make Specification field mandatory");
    top->Add(checks, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(top);
    find->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFind(); });
}

BOOL CPreferencesPageGeneral::OnInitDialog()
{
    // FillPortList empties the list first, so a repeated initialisation leaves no duplicate ports.
    FillPortList(static_cast<wxComboBox*>(FindWindow(IDC_DATA_PORT)), m_comPorts);
    return CPropertyPage::OnInitDialog();
}

void CPreferencesPageGeneral::OnFind()
{
    CString port;
    // When no search is set, or the search finds no unit, the page is left as it is.
    if (!m_findPort || !m_findPort(port))
        return;
    // The controls' current values go into the members first, so the write back below does not
    // undo unsaved ticks. The found port is then picked, or added when it is absent: "com3" picks
    // an entry beginning with "COM3", and otherwise "COM3" is added.
    UpdateData(TRUE);
    m_strDataPort = port;
    UpdateData(FALSE);
}

void CPreferencesPageGeneral::DoDataExchange(CDataExchange* pDX)
{
    DDX_Port(pDX, IDC_DATA_PORT, m_strDataPort);
    DDX_Check(pDX, IDC_AUTO_DISPLAY_PSI_FORM, m_nAutoDisplayPSIFormIfPSINumberIsEntered);
    DDX_Check(pDX, IDC_PERFORM_AUTO_ANALYSIS, m_nPerformAutoAnalysis);
    DDX_Check(pDX, IDC_USE_VIP_FORM, m_nUseVIPFormInsteadOfPSI);
    DDX_Check(pDX, IDC_PREFILL_NOT_ENTERED, m_nPrefillWithNOTENTERED);
    DDX_Check(pDX, IDC_DOT_SPEC_MANDATORY, m_nDOTSpecMandatory);
}
