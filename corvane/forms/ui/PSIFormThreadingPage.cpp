/*
 * Threading page: three free-text blocks and an Acceptable/Marginal/Unacceptable choice, laid out
 * in OnCreatePage and exchanged with the shared form values in DoDataExchange.
 */
#include "forms/ui/PSIFormThreadingPage.h"

#include "forms/psi/InspectionFormEdit.h"
#include "ui/DataExchange.h"
#include "forms/ui/FormControls.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

using namespace FormControls;

CPSIFormThreadingPage::CPSIFormThreadingPage(CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CFormPage("Threading", edit, host)
{
}

void CPSIFormThreadingPage::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddTextBlock(this, top, IDC_THREADS, "Description of threads:");
    AddTextBlock(this, top, IDC_CRACKS, "Crack assessment:");
    AddTextBlock(this, top, IDC_ORING_GLAND, "O-ring Gland:");
    top->Add(new wxStaticText(this, wxID_ANY, "Comparison to P.S.I. standards:"), 0, wxALL, 2);
    AddRadioGroup(this, top, {IDC_ACCEPTABLE, IDC_MARGINAL, IDC_UNACCEPTABLE},
                  {"Acceptable", "Marginal", "Unacceptable"}, wxHORIZONTAL);
    SetSizer(top);
}

void CPSIFormThreadingPage::DoDataExchange(CDataExchange* pDX)
{
    CPSIFormData& form = m_edit.m_form;
    DDX_Text(pDX, IDC_THREADS, form.m_strThreadDescription);
    DDX_Text(pDX, IDC_CRACKS, form.m_strCrackAssessment);
    DDX_Text(pDX, IDC_ORING_GLAND, form.m_strORingGland);
    // Keep this id list in the same order as the radios built in OnCreatePage. kComparisonNone is
    // passed as the value for no choice.
    DDX_RadioGroup(pDX, {IDC_ACCEPTABLE, IDC_MARGINAL, IDC_UNACCEPTABLE},
                   form.m_nThreadingComparison, CPSIFormData::kComparisonNone);
}
