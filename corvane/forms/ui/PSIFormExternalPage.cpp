/*
 * Lays out the PSI External page: five check boxes, two text blocks, a button that runs the host's
 * corrosion gauge test, and a comparison radio group, all exchanged with m_edit.m_form. OnMeasure
 * saves the controls, appends the gauge's text to the gouges text, and shows the values again.
 */
#include "forms/ui/PSIFormExternalPage.h"

#include "forms/psi/InspectionFormEdit.h"
#include "ui/DataExchange.h"
#include "forms/ui/FormControls.h"
#include "forms/ui/IInspectionFormHost.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

using namespace FormControls;

CPSIFormExternalPage::CPSIFormExternalPage(CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CFormPage("External", edit, host)
{
}

void CPSIFormExternalPage::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddCheck(this, top, IDC_HEAT_DAMAGE, "Evidence of Heat Damage (re-painting)");
    AddCheck(this, top, IDC_ODOR, "Odor");
    AddCheck(this, top, IDC_BULGES, "Evidence of Bulges");
    AddCheck(this, top, IDC_HAMMER_TONE,
             "If required, steel cylinders only, a hammer-tone test Bell Like.");
    AddCheck(this, top, IDC_LINE_CORROSION, "Line corrosion around boot or backpack band(s)");
    AddTextBlock(this, top, IDC_DESCRIPTION, "Description of Exterior Surface:");
    AddTextBlock(this, top, IDC_GOUGES,
                 "Location and depth of any gouges, dings or pits 0.015\" and more:");
    // The button is bound after the layout exists, so a click calls OnMeasure on this page.
    auto* measure = new wxButton(this, IDC_MEASURE, "Measure with Quillon");
    top->Add(measure, 0, wxALL, 2);
    top->Add(new wxStaticText(this, wxID_ANY, "Comparison to P.S.I. standards:"), 0, wxALL, 2);
    AddRadioGroup(this, top, {IDC_ACCEPTABLE, IDC_MARGINAL, IDC_UNACCEPTABLE},
                  {"Acceptable", "Marginal", "Unacceptable"}, wxHORIZONTAL);
    SetSizer(top);
    measure->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMeasure(); });
}

void CPSIFormExternalPage::DoDataExchange(CDataExchange* pDX)
{
    CPSIFormData& form = m_edit.m_form;
    DDX_Check(pDX, IDC_HEAT_DAMAGE, form.m_nHeatDamage);
    DDX_Check(pDX, IDC_ODOR, form.m_nOdor);
    DDX_Check(pDX, IDC_BULGES, form.m_nBulges);
    DDX_Check(pDX, IDC_HAMMER_TONE, form.m_nHammerTone);
    DDX_Check(pDX, IDC_LINE_CORROSION, form.m_nLineCorrosion);
    DDX_Text(pDX, IDC_DESCRIPTION, form.m_strExteriorDescription);
    DDX_Text(pDX, IDC_GOUGES, form.m_strExteriorGouges);
    // The ids go in as a list on each exchange; choosing Marginal stores 1, and no choice stores
    // kComparisonNone.
    DDX_RadioGroup(pDX, {IDC_ACCEPTABLE, IDC_MARGINAL, IDC_UNACCEPTABLE},
                   form.m_nExternalComparison, CPSIFormData::kComparisonNone);
}

void CPSIFormExternalPage::OnMeasure()
{
    // If the values fail to save, the gauge does not run. Saving first keeps the gouges text typed
    // so far, and the redisplay below does not wipe the page's other edits.
    if (!UpdateData(TRUE))
        return;
    CString measurements;
    // A cancelled gauge test leaves both the form and the controls unchanged.
    if (!m_host.RunCorrosionGaugeTest(this, measurements))
        return;
    // The measurements are appended as the host returned them, with nothing put between them and
    // the existing text.
    m_edit.m_form.m_strExteriorGouges += measurements;
    UpdateData(FALSE);
}
