/*
 * Builds the Internal page: three text blocks, an acceptability radio group, a read-only summary
 * of the pit-depth measurements and a button that opens the host's pit-depth dialog.
 * DoDataExchange moves the three texts and the radio choice into the form, passing
 * CPSIFormData::kComparisonNone along with the radio group. The measurement summary is not part of
 * the exchange. ShowSummary sets it at init and again after a dialog run that returns true.
 */
#include "forms/ui/PSIFormInternalPage.h"

#include "forms/psi/InspectionFormEdit.h"
#include "ui/DataExchange.h"
#include "forms/ui/FormControls.h"
#include "forms/ui/IInspectionFormHost.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace FormControls;

CPSIFormInternalPage::CPSIFormInternalPage(CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CFormPage("Internal", edit, host)
{
}

void CPSIFormInternalPage::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddTextBlock(this, top, IDC_CONTENTS, "Amount and composition of contents:");
    AddTextBlock(this, top, IDC_DESCRIPTION, "Description of Internal Surface:");
    AddTextBlock(this, top, IDC_PITTING, "Location and depth of any pitting:");
    top->Add(new wxStaticText(this, wxID_ANY, "Comparison to P.S.I. standards:"), 0, wxALL, 2);
    AddRadioGroup(this, top, {IDC_ACCEPTABLE, IDC_MARGINAL, IDC_UNACCEPTABLE},
                  {"Acceptable", "Marginal", "Unacceptable"}, wxHORIZONTAL);
    // Read-only, because the measurements change only through the pit-depth dialog.
    top->Add(new wxTextCtrl(this, IDC_MEASUREMENTS, "", wxDefaultPosition, wxSize(-1, 50),
                            wxTE_MULTILINE | wxTE_READONLY),
             0, wxEXPAND | wxALL, 2);
    auto* measure = new wxButton(this, IDC_MEASURE, "Measure with Quillon");
    top->Add(measure, 0, wxALL, 2);
    SetSizer(top);
    measure->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMeasure(); });
}

BOOL CPSIFormInternalPage::OnInitDialog()
{
    CFormPage::OnInitDialog();
    // Set after the base init, from the edit's measurements.
    ShowSummary();
    return TRUE;
}

void CPSIFormInternalPage::DoDataExchange(CDataExchange* pDX)
{
    CPSIFormData& form = m_edit.m_form;
    DDX_Text(pDX, IDC_CONTENTS, form.m_strContents);
    DDX_Text(pDX, IDC_DESCRIPTION, form.m_strInternalDescription);
    DDX_Text(pDX, IDC_PITTING, form.m_strPittingLocation);
    DDX_RadioGroup(pDX, {IDC_ACCEPTABLE, IDC_MARGINAL, IDC_UNACCEPTABLE},
                   form.m_nInternalComparison, CPSIFormData::kComparisonNone);
}

void CPSIFormInternalPage::ShowSummary()
{
    SetControlText(FindWindow(IDC_MEASUREMENTS), m_edit.m_measurements.GetSummaryText());
}

void CPSIFormInternalPage::OnMeasure()
{
    // m_edit.m_measurements is handed to the dialog. The summary is redrawn only when the call
    // returns true.
    if (m_host.RunPitDepthDialog(this, m_edit.m_measurements))
        ShowSummary();
}
