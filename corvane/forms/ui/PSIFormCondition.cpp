/*
 * Lays out the PSI Condition page and exchanges its values with m_edit. Condition and disposition
 * are radio groups that may have nothing chosen, stored as positions in the id vectors or as the
 * "none" constants. The inspector combo is driven by m_inspectors, which is filled before the base
 * initialisation shows the values and released after it.
 */
#include "forms/ui/PSIFormCondition.h"

#include "forms/psi/InspectionFormEdit.h"
#include "ui/DataExchange.h"
#include "forms/ui/FormControls.h"
#include "forms/ui/IInspectionFormHost.h"
#include "ui/WxText.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

using namespace FormControls;

namespace
{
// The vector's order gives the stored value, not the id numbers: Acceptable is 0, Marginal 1 (id
// 1059) and Unacceptable 2, although the ids are not ascending.
const std::vector<int> kPSIConditionIds = {CPSIFormCondition::IDC_ACCEPTABLE,
                                           CPSIFormCondition::IDC_MARGINAL,
                                           CPSIFormCondition::IDC_UNACCEPTABLE};
const std::vector<int> kPSIDispositionIds = {
    CPSIFormCondition::IDC_TUMBLE, CPSIFormCondition::IDC_HYDRO, CPSIFormCondition::IDC_DISCARD};
} // namespace

// m_inspectors keeps only references here; it looks the combo up when BindEvents or Fill runs.
CPSIFormCondition::CPSIFormCondition(CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CFormPage("Condition", edit, host), m_inspectors(*this, edit, IDC_INSPECTOR)
{
}

void CPSIFormCondition::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* condition = new wxStaticBoxSizer(wxVERTICAL, this, "Cylinder Condition");
    AddRadioGroup(this, condition, {IDC_ACCEPTABLE, IDC_MARGINAL, IDC_UNACCEPTABLE},
                  {"Acceptable (Pass)", "Marginal (Rejected)", "Unacceptable (Condemned)"},
                  wxHORIZONTAL);
    // Three columns, so the check box and the date's label and picker share one row.
    wxFlexGridSizer* sticker = MakeRows(3);
    AddCheck(this, sticker, IDC_STICKER, "Sticker Affixed");
    AddDate(this, sticker, IDC_STICKER_DATE, "Date");
    condition->Add(sticker, 0, wxALL, 2);
    top->Add(condition, 0, wxALL | wxEXPAND, 4);
    wxFlexGridSizer* rows = MakeRows();
    AddEdit(this, rows, IDC_ACTION, "Action Taken", 0, 400);
    AddEdit(this, rows, IDC_RECOMMENDATION, "Recommendation", 0, 400);
    AddEdit(this, rows, IDC_DISPOSITION, "Disposition", 0, 400);
    top->Add(rows, 0, wxALL | wxEXPAND, 4);
    AddRadioGroup(this, top, {IDC_TUMBLE, IDC_HYDRO, IDC_DISCARD}, {"Tumble", "Hydro", "Discard"},
                  wxHORIZONTAL);
    // Four columns put the name and the PSI number, each with its label, on one row.
    wxFlexGridSizer* inspector = MakeRows(4);
    AddCombo(this, inspector, IDC_INSPECTOR, "Inspector's Name");
    AddEdit(this, inspector, IDC_PSI_NUMBER, "PSI Number", 0, 120);
    top->Add(inspector, 0, wxALL | wxEXPAND, 4);
    SetSizer(top);

    m_inspectors.BindEvents();
}

BOOL CPSIFormCondition::OnInitDialog()
{
    // Filling first sets m_inspectors' flag, so the text events raised while the base shows the
    // values (and applies any lock) are not taken as a typed name; EndFilling then lets typing
    // count.
    m_inspectors.Fill(m_host.ListInspectors());
    CFormPage::OnInitDialog();
    m_inspectors.EndFilling();
    return TRUE;
}

void CPSIFormCondition::DoDataExchange(CDataExchange* pDX)
{
    CPSIFormData& form = m_edit.m_form;
    // When no button is chosen, the form gets kConditionNotDetermined, and that value shows with
    // every button cleared.
    DDX_RadioGroup(pDX, kPSIConditionIds, form.m_nCondition, CPSIFormData::kConditionNotDetermined);
    DDX_Check(pDX, IDC_STICKER, form.m_nStickerAffixed);
    DDX_Date(pDX, IDC_STICKER_DATE, form.m_stickerDate);
    DDX_Text(pDX, IDC_ACTION, form.m_strActionTaken);
    DDX_Text(pDX, IDC_RECOMMENDATION, form.m_strRecommendation);
    DDX_Text(pDX, IDC_DISPOSITION, form.m_strDisposition);
    DDX_RadioGroup(pDX, kPSIDispositionIds, form.m_nDispositionChoice,
                   CPSIFormData::kDispositionNone);
    DDX_CBStringExact(pDX, IDC_INSPECTOR, m_edit.m_strInspectorName);
    DDX_Text(pDX, IDC_PSI_NUMBER, m_edit.m_strPSIInspectorNumber);
}
