/*
 * Builds the VIP Condition page, moves its controls to and from the form values, and enables the
 * action row, the Other text and the marginal and acceptable rows by the chosen condition and
 * action. OnCreatePage lays out the controls and binds every condition and action radio button to
 * OnConditionOrActionClicked. That handler reads the page back into the form before it recomputes
 * the enabling, because UpdateEnabledState works from the stored values and not from the controls.
 * OnInitDialog fills the inspector list, runs the base initialisation, then applies the enabling
 * or, on a locked form, locks every control.
 */
#include "forms/ui/VIPFormConditionPage.h"

#include "forms/psi/FormEnableRules.h"
#include "forms/psi/InspectionFormEdit.h"
#include "ui/DataExchange.h"
#include "forms/ui/FormControls.h"
#include "forms/ui/IInspectionFormHost.h"
#include "ui/WxText.h"

#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace FormControls;

namespace
{
using Page = CVIPFormConditionPage;
// The three condition buttons are made by three separate AddRadioGroup calls in different rows.
// This list joins them after layout and carries them through the data exchange and the click
// binding.
const std::vector<int> kVIPConditionIds = {Page::IDC_UNACCEPTABLE, Page::IDC_MARGINAL,
                                           Page::IDC_ACCEPTABLE};
// The action buttons are made together in one AddRadioGroup call. This list serves the data
// exchange, the click binding, and enabling them as one block.
const std::vector<int> kVIPActionIds = {Page::IDC_CONDEMN_DISPOSE, Page::IDC_CONDEMN_RETURN,
                                        Page::IDC_TUMBLE, Page::IDC_HYDRO, Page::IDC_OTHER};
} // namespace

CVIPFormConditionPage::CVIPFormConditionPage(CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CFormPage("Condition", edit, host), m_inspectors(*this, edit, IDC_INSPECTOR)
{
}

void CVIPFormConditionPage::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Cylinder Condition");
    AddTextBlock(this, box, IDC_ASSESSMENT, "Assessment of Cylinder Condition");
    // Unacceptable is a one-button group of its own, and its caption also heads the action row
    // placed under it.
    AddRadioGroup(this, box, {IDC_UNACCEPTABLE}, {"Unacceptable    ACTION TO TAKE:"}, wxHORIZONTAL);
    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    AddRadioGroup(
        this, actions, {IDC_CONDEMN_DISPOSE, IDC_CONDEMN_RETURN, IDC_TUMBLE, IDC_HYDRO, IDC_OTHER},
        {"Condemn and Dispose", "Condemn and Return", "Tumble", "Hydro", "Other"}, wxHORIZONTAL);
    actions->Add(new wxTextCtrl(this, IDC_OTHER_TEXT, "", wxDefaultPosition, wxSize(160, -1)), 0,
                 wxALL, 2);
    // The left border of 20 indents the action row under the Unacceptable button.
    box->Add(actions, 0, wxLEFT, 20);
    auto* marginal = new wxBoxSizer(wxHORIZONTAL);
    AddRadioGroup(this, marginal, {IDC_MARGINAL}, {"Marginal"}, wxHORIZONTAL);
    AddCheck(this, marginal, IDC_MARGINAL_STICKER, "Sticker Affixed");
    marginal->Add(new wxDatePickerCtrl(this, IDC_MARGINAL_DATE), 0, wxALL, 2);
    marginal->Add(new wxStaticText(this, IDC_RECOMMENDATION_CAPTION, "Recommendation:"), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 2);
    marginal->Add(new wxTextCtrl(this, IDC_RECOMMENDATION, "", wxDefaultPosition, wxSize(200, -1)),
                  0, wxALL, 2);
    box->Add(marginal, 0, wxALL, 2);
    auto* acceptable = new wxBoxSizer(wxHORIZONTAL);
    AddRadioGroup(this, acceptable, {IDC_ACCEPTABLE}, {"Acceptable"}, wxHORIZONTAL);
    AddCheck(this, acceptable, IDC_ACTIONS_COMPLETED,
             "All ACTIONS specified where completed to acceptable levels");
    AddCheck(this, acceptable, IDC_ACCEPTABLE_STICKER, "Sticker Affixed");
    acceptable->Add(new wxDatePickerCtrl(this, IDC_ACCEPTABLE_DATE), 0, wxALL, 2);
    box->Add(acceptable, 0, wxALL, 2);
    top->Add(box, 0, wxALL | wxEXPAND, 4);
    wxFlexGridSizer* inspector = MakeRows(4);
    AddCombo(this, inspector, IDC_INSPECTOR, "Inspector's Name");
    AddEdit(this, inspector, IDC_PSI_NUMBER, "PSI Number", 0, 120);
    top->Add(inspector, 0, wxALL, 4);
    SetSizer(top);

    // Only the condition buttons are joined here, since each was created alone; the action buttons
    // already come from a single call.
    JoinRadioGroup(this, kVIPConditionIds);
    for (const std::vector<int>* group : {&kVIPConditionIds, &kVIPActionIds})
        for (int id : *group)
            FindWindow(id)->Bind(wxEVT_RADIOBUTTON,
                                 [this](wxCommandEvent& event)
                                 {
                                     // Skip lets the button's normal handling go on.
                                     event.Skip();
                                     // CallAfter waits until the event has been handled, so the
                                     // read-back sees the buttons as they end up after the click.
                                     CallAfter([this] { OnConditionOrActionClicked(); });
                                 });
    m_inspectors.BindEvents();
}

BOOL CVIPFormConditionPage::OnInitDialog()
{
    // The inspector names are filled before the base initialisation. This gives the exact-match
    // exchange of the inspector name entries to match.
    m_inspectors.Fill(m_host.ListInspectors());
    CPropertyPage::OnInitDialog();
    // At this point the form still holds its stored condition and action, so the page opens with
    // the rows those values allow.
    UpdateEnabledState();
    // On a locked form UpdateEnabledState has already returned early, and every control is locked
    // instead.
    if (m_edit.m_bLocked)
        LockControls(this);
    m_inspectors.EndFilling();
    return TRUE;
}

void CVIPFormConditionPage::DoDataExchange(CDataExchange* pDX)
{
    CPSIFormData& form = m_edit.m_form;
    DDX_Text(pDX, IDC_ASSESSMENT, form.m_strVIPAssessment);
    // kConditionNotDetermined is the fallback value given for the condition group.
    DDX_RadioGroup(pDX, kVIPConditionIds, form.m_nVIPCondition,
                   CPSIFormData::kConditionNotDetermined);
    // The action's current value is kept as its own fallback. If no action button is checked, for
    // example while they are disabled, the stored action stays as it was.
    const int action = form.m_nVIPAction;
    DDX_RadioGroup(pDX, kVIPActionIds, form.m_nVIPAction, action);
    DDX_Text(pDX, IDC_OTHER_TEXT, form.m_strDisposition);
    DDX_Check(pDX, IDC_MARGINAL_STICKER, form.m_nStickerAffixed);
    DDX_Date(pDX, IDC_MARGINAL_DATE, form.m_stickerDate);
    DDX_Text(pDX, IDC_RECOMMENDATION, form.m_strRecommendation);
    DDX_Check(pDX, IDC_ACTIONS_COMPLETED, form.m_nVIPActionsCompleted);
    DDX_Check(pDX, IDC_ACCEPTABLE_STICKER, form.m_nVIPAcceptableStickerAffixed);
    DDX_Date(pDX, IDC_ACCEPTABLE_DATE, form.m_VIPAcceptableStickerDate);
    // The exact-string exchange ties the inspector name to an entry of the filled list.
    DDX_CBStringExact(pDX, IDC_INSPECTOR, m_edit.m_strInspectorName);
    DDX_Text(pDX, IDC_PSI_NUMBER, m_edit.m_strPSIInspectorNumber);
}

void CVIPFormConditionPage::UpdateEnabledState()
{
    // A locked page keeps what LockControls set, and nothing is re-enabled.
    if (m_edit.m_bLocked)
        return;
    const VIPConditionEnableState state =
        VIPConditionEnableStateOf(m_edit.m_form.m_nVIPCondition, m_edit.m_form.m_nVIPAction);
    for (int id : kVIPActionIds)
        EnableControl(this, id, state.m_bActions);
    EnableControl(this, IDC_OTHER_TEXT, state.m_bOtherText);
    // The caption is included so the Recommendation label greys out together with its field.
    for (int id :
         {IDC_MARGINAL_STICKER, IDC_MARGINAL_DATE, IDC_RECOMMENDATION_CAPTION, IDC_RECOMMENDATION})
        EnableControl(this, id, state.m_bMarginalRow);
    for (int id : {IDC_ACTIONS_COMPLETED, IDC_ACCEPTABLE_STICKER, IDC_ACCEPTABLE_DATE})
        EnableControl(this, id, state.m_bAcceptableRow);
}

void CVIPFormConditionPage::OnConditionOrActionClicked()
{
    // Every control of the page is read into the form, not only the radio buttons, before the
    // enabling is worked out again.
    UpdateData(TRUE);
    UpdateEnabledState();
}
