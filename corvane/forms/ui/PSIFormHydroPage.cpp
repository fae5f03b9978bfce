/*
 * Builds the Hydro page, loads the retest record, judges it through ComputeHydroResult and shows
 * the verdicts and result code. Edits flow through Recompute: UpdateData(TRUE) moves the controls
 * into the form, ComputeResults writes the elastic expansion, percent permanent and code back into
 * the form, and ShowResults relabels from m_result. The Tested By choice stores inspector IDs as
 * client data, with 0 for "Not Tested". That ID decides the test date exchange, the intake case
 * for cylinders awaiting a test, the preference defaults and which controls are enabled. The
 * Measure button runs the host's hydro test dialog and copies its readings back into the form.
 */
#include "forms/ui/PSIFormHydroPage.h"

#include "forms/psi/FormEnableRules.h"
#include "forms/psi/HydroMeasureFlow.h"
#include "forms/psi/InspectionFormEdit.h"
#include "forms/psi/WorkingPressure.h"
#include "forms/ui/FormControls.h"
#include "forms/ui/IInspectionFormHost.h"
#include "ui/DataExchange.h"
#include "ui/WxText.h"

#include "base/MessageBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace FormControls;

namespace
{
// Shown when the host returns no hydro test dialog.
constexpr const char* kNoHydroStation = "The hydro station is not available on this computer.";

// Adds the label and a 90-wide edit through AddEdit, then a unit label as the third cell, matching
// the three-column grids. unitId lets a caller address that label; no call here passes one.
void AddRowWithUnit(wxWindow* parent, wxSizer* rows, int id, const char* label, const char* unit,
                    long style = 0, int unitId = wxID_ANY)
{
    AddEdit(parent, rows, id, label, style, 90);
    rows->Add(new wxStaticText(parent, unitId, wxString::FromUTF8(unit)), 0,
              wxALIGN_CENTER_VERTICAL);
}
} // namespace

CPSIFormHydroPage::CPSIFormHydroPage(CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CFormPage("Hydro", edit, host)
{
}

void CPSIFormHydroPage::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* rows = MakeRows(3);
    AddChoice(this, rows, IDC_TESTED_BY, "Tested By", {}, 160);
    // Fills the third cell of a row that has no unit label, so the next row starts in the first
    // column.
    rows->AddSpacer(0);
    AddDate(this, rows, IDC_DATE, "Date", true);
    rows->AddSpacer(0);
    AddRowWithUnit(this, rows, IDC_DURATION, "Test Duration", "sec");
    // The unit label is left empty here; the unit is picked in the Units choice instead.
    AddRowWithUnit(this, rows, IDC_SPECIFIED_PRESSURE, "Specified Pressure", "");
    AddChoice(this, rows, IDC_UNITS, "Units", {"PSI", "BAR", "KPA"}, 80);
    rows->AddSpacer(0);
    // The REE row is built by hand, so its caption and unit labels get ids. UpdateEnabledState
    // enables those labels together with the REE field.
    rows->Add(new wxStaticText(this, IDC_REE_CAPTION, "Reject Elastic Expansion (REE)"), 0,
              wxALIGN_CENTER_VERTICAL);
    rows->Add(new wxTextCtrl(this, IDC_REE, "", wxDefaultPosition, wxSize(90, -1)), 0);
    rows->Add(new wxStaticText(this, IDC_REE_UNIT_CAPTION, "cc"), 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(new wxStaticText(this, IDC_REE_SOURCE_CAPTION, "REE Source"), 0,
              wxALIGN_CENTER_VERTICAL);
    rows->Add(new wxComboBox(this, IDC_REE_SOURCE, "", wxDefaultPosition, wxSize(160, -1)), 0);
    rows->AddSpacer(0);
    AddRowWithUnit(this, rows, IDC_REJECT_PERCENT, "Reject % Permanent Expansion", "%");
    AddChoice(this, rows, IDC_PLUS, "Plus", {"No", "Yes"}, 70);
    rows->AddSpacer(0);
    AddChoice(this, rows, IDC_STAR, "Star", {"No", "Yes"}, 70);
    rows->AddSpacer(0);
    left->Add(rows, 0, wxALL, 4);
    auto* stress =
        new wxStaticBoxSizer(wxVERTICAL, this, "Average/Max Wall Stress Computations or Method");
    stress->Add(new wxTextCtrl(stress->GetStaticBox(), IDC_WALL_STRESS, "", wxDefaultPosition,
                               wxSize(-1, 40), wxTE_MULTILINE),
                0, wxEXPAND | wxALL, 2);
    left->Add(stress, 0, wxEXPAND | wxALL, 4);
    // The group's long caption is wrapped inside it rather than cut off.
    auto* retest = new wxStaticBoxSizer(wxVERTICAL, this, "");
    auto* retestCaption = new wxStaticText(
        retest->GetStaticBox(), wxID_ANY,
        "If retest, after equipment failure or rejection after visual, enter failure/rejection "
        "date");
    // Wraps the long caption at 380 pixels instead of letting it widen the box.
    retestCaption->Wrap(380);
    retest->Add(retestCaption, 0, wxALL, 2);
    // wxDP_ALLOWNONE lets the retest date stay empty.
    retest->Add(new wxDatePickerCtrl(retest->GetStaticBox(), IDC_RETEST_DATE, wxDefaultDateTime,
                                     wxDefaultPosition, wxDefaultSize,
                                     wxDP_DROPDOWN | wxDP_SHOWCENTURY | wxDP_ALLOWNONE),
                0, wxALL, 2);
    left->Add(retest, 0, wxEXPAND | wxALL, 4);
    top->Add(left, 0, wxALL, 2);

    auto* right = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* results = MakeRows(3);
    AddRowWithUnit(this, results, IDC_ACTUAL_PRESSURE, "Actual Pressure", "");
    AddRowWithUnit(this, results, IDC_TOTAL, "Total", "cc");
    AddRowWithUnit(this, results, IDC_PERMANENT, "Permanent", "cc");
    // Elastic and % Permanent are read-only because ComputeResults derives them.
    AddRowWithUnit(this, results, IDC_ELASTIC, "Elastic", "cc", wxTE_READONLY);
    AddRowWithUnit(this, results, IDC_PERCENT_PERMANENT, "% Permanent", "", wxTE_READONLY);
    right->Add(results, 0, wxALL, 4);
    // Placeholder text; ShowResults replaces both verdict labels.
    right->Add(new wxStaticText(this, IDC_REE_VERDICT, "REE: N/A"), 0, wxALL, 2);
    right->Add(new wxStaticText(this, IDC_PERCENT_VERDICT, "% Permanent: N/A"), 0, wxALL, 2);
    AddCheck(this, right, IDC_EQUIPMENT_FAILURE, "Equipment Failure");
    right->Add(new wxStaticText(this, IDC_RESULT_CODE, "Test Result Code:"), 0, wxALL, 4);
    wxFlexGridSizer* remarks = MakeRows();
    AddEdit(this, remarks, IDC_REMARKS, "Remarks", 0, 260);
    right->Add(remarks, 0, wxALL, 4);
    right->Add(new wxButton(this, IDC_MEASURE, "Measure with Corvane Hydro"), 0, wxALL, 4);
    top->Add(right, 1, wxALL, 2);
    SetSizer(top);

    // Leaving any of these four fields recomputes the result. Skip keeps the default focus
    // handling. CallAfter delays Recompute until the focus event has been handled.
    for (int id : {IDC_TOTAL, IDC_REE, IDC_REJECT_PERCENT, IDC_PERMANENT})
        FindWindow(id)->Bind(wxEVT_KILL_FOCUS,
                             [this](wxFocusEvent& event)
                             {
                                 event.Skip();
                                 CallAfter([this] { Recompute(); });
                             });
    // Toggling Equipment Failure changes the result code, so the page recomputes at once.
    FindWindow(IDC_EQUIPMENT_FAILURE)
        ->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Recompute(); });
    FindWindow(IDC_TESTED_BY)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTestedByChosen(); });
    FindWindow(IDC_MEASURE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMeasure(); });
}

BOOL CPSIFormHydroPage::OnInitDialog()
{
    CPSIFormData& form = m_edit.m_form;
    // The list starts on the preference's unit. A record that holds a
    // pressure keeps the unit it was stored in: on the preference's, OK
    // would relabel its pressures without converting them. A record without
    // one (a new record holds "PSI" by default) has nothing in its unit.
    const bool holdsPressure = form.m_dSpecifiedPressure != 0 || form.m_dActualPressure != 0;
    // PressureUnitIndex gives -1 for a word it does not know, so an unknown stored unit also falls
    // back to the preference. For example, both pressures at 0 give -1, and the list starts on
    // m_nHydroDefaultUnits.
    m_nUnitIndex = holdsPressure ? PressureUnitIndex(form.m_strPressureUnits) : -1;
    if (m_nUnitIndex < 0)
        m_nUnitIndex = m_host.GetPreferences().m_nHydroDefaultUnits;
    // Equipment failure is not stored separately: it is read back from the stored result code.
    m_bEquipmentFailure = HoldsEquipmentFailure(form.m_strTestResultCode);
    m_host.FillSelectionCombo(static_cast<wxComboBox*>(FindWindow(IDC_REE_SOURCE)),
                              kSelectionListREESource, form.m_strREESource);

    auto* testedBy = static_cast<wxChoice*>(FindWindow(IDC_TESTED_BY));
    // Client data 0 marks "Not Tested". Each inspector carries its ID, and SelectedTestedById
    // reads these values back.
    testedBy->Append("Not Tested", reinterpret_cast<void*>(0));
    testedBy->SetSelection(0);
    // The operator who took a waiting cylinder in did not test it.
    if (m_edit.m_bAwaitsHydroTest)
        m_strIntakeTestedBy = form.m_strTestedBy;
    for (const FormInspector& inspector : m_host.ListInspectors())
    {
        const int item =
            testedBy->Append(ToWx(inspector.m_strName),
                             reinterpret_cast<void*>(static_cast<intptr_t>(inspector.m_nID)));
        // For a cylinder awaiting its test, "Not Tested" stays selected, and its stored name is
        // kept in m_strIntakeTestedBy instead.
        if (!m_edit.m_bAwaitsHydroTest && inspector.m_strName == form.m_strTestedBy)
            testedBy->SetSelection(item);
    }
    CFormPage::OnInitDialog();
    // ComputeResults reads the form fields and m_bEquipmentFailure, not the controls. ShowResults
    // then labels from m_result.
    ComputeResults();
    ShowResults();
    UpdateEnabledState();
    return TRUE;
}

BOOL CPSIFormHydroPage::OnSetActive()
{
    // The General page may have set a new specified pressure, the Condition
    // page a new condition.
    UpdateData(FALSE);
    // Judged again in case the other pages' changes alter the code, then shown.
    ComputeResults();
    ShowResults();
    return CFormPage::OnSetActive();
}

BOOL CPSIFormHydroPage::OnKillActive()
{
    if (!UpdateData(TRUE))
        return FALSE;
    // The result code is written into the form before the page is left. Nothing is shown, because
    // the page is being hidden.
    ComputeResults();
    return TRUE;
}

void CPSIFormHydroPage::DoDataExchange(CDataExchange* pDX)
{
    CPSIFormData& form = m_edit.m_form;
    // Handled apart from the other fields, because the date depends on the selected tester.
    ExchangeTestDate(pDX);
    DDX_Text(pDX, IDC_DURATION, form.m_dTestDurationSeconds);
    DDX_Text(pDX, IDC_SPECIFIED_PRESSURE, form.m_dSpecifiedPressure);
    DDX_Choice(pDX, IDC_UNITS, m_nUnitIndex);
    DDX_Text(pDX, IDC_REE, form.m_dREE);
    DDX_CBString(pDX, IDC_REE_SOURCE, form.m_strREESource);
    DDX_Text(pDX, IDC_REJECT_PERCENT, form.m_dRejectPercentPermanent);
    DDX_Choice(pDX, IDC_PLUS, form.m_nPlusMark);
    DDX_Choice(pDX, IDC_STAR, form.m_nStarMark);
    DDX_Text(pDX, IDC_WALL_STRESS, form.m_strWallStressMethod);
    DDX_Date(pDX, IDC_RETEST_DATE, form.m_retestDate);
    DDX_Text(pDX, IDC_ACTUAL_PRESSURE, form.m_dActualPressure);
    DDX_Text(pDX, IDC_TOTAL, form.m_dTotalExpansion);
    DDX_Text(pDX, IDC_PERMANENT, form.m_dPermanentExpansion);
    // DDX_Check works on an int, so the flag goes through a temporary in both directions.
    int failure = m_bEquipmentFailure ? 1 : 0;
    DDX_Check(pDX, IDC_EQUIPMENT_FAILURE, failure);
    m_bEquipmentFailure = failure != 0;
    DDX_Text(pDX, IDC_REMARKS, form.m_strRemarks);
    if (pDX->m_bSaveAndValidate)
    {
        // The unit index is turned back into the stored unit word.
        form.m_strPressureUnits = PressureUnitWord(m_nUnitIndex);
        auto* testedBy = static_cast<wxChoice*>(FindWindow(IDC_TESTED_BY));
        // An intake keeps its original tester text. Otherwise the selected item's text is stored;
        // with "Not Tested" selected outside an intake, that is the text "Not Tested".
        if (ShowsIntake())
            form.m_strTestedBy = m_strIntakeTestedBy;
        else if (testedBy->GetSelection() != wxNOT_FOUND)
            form.m_strTestedBy = FromWx(testedBy->GetStringSelection());
        // No selection (-1) is stored as 0, the same as "Not Tested".
        form.m_nTestedByInspectorID = std::max(0, SelectedTestedById());
    }
}

void CPSIFormHydroPage::ExchangeTestDate(CDataExchange* pDX)
{
    // A cylinder nobody tested shows no test date: the date its record holds
    // (a cylinder taken in at the hydro station holds its intake's, by which
    // the station finds its newest record) stays as it is.
    auto* picker = static_cast<wxDatePickerCtrl*>(FindWindow(IDC_DATE));
    // Only the "Not Tested" item (ID 0) counts here. No selection (-1) is treated as tested.
    const bool notTested = SelectedTestedById() == 0;
    if (!pDX->m_bSaveAndValidate)
    {
        // Loading with "Not Tested" empties the picker instead of showing the record's date.
        if (notTested)
            picker->SetValue(wxInvalidDateTime);
        else
            DDX_Date(pDX, IDC_DATE, m_edit.m_form.m_hydroTestDate);
        return;
    }
    // Saves only when a tester is chosen and the picker holds a date. Otherwise m_hydroTestDate
    // keeps the record's value.
    if (!notTested && picker->GetValue().IsValid())
        DDX_Date(pDX, IDC_DATE, m_edit.m_form.m_hydroTestDate);
}

bool CPSIFormHydroPage::ShowsIntake() const
{
    // Both "Not Tested" (0) and no selection (-1) count as an intake when the cylinder awaits its
    // test.
    return m_edit.m_bAwaitsHydroTest && SelectedTestedById() <= 0;
}

int CPSIFormHydroPage::SelectedTestedById() const
{
    auto* testedBy = static_cast<wxChoice*>(FindWindow(IDC_TESTED_BY));
    const int item = testedBy->GetSelection();
    if (item == wxNOT_FOUND)
        return -1;
    // Turns the client data pointer back into the inspector ID stored by OnInitDialog.
    return static_cast<int>(reinterpret_cast<intptr_t>(testedBy->GetClientData(item)));
}

void CPSIFormHydroPage::ComputeResults()
{
    CPSIFormData& form = m_edit.m_form;
    HydroResultInputs inputs;
    inputs.m_dTotalExpansion = form.m_dTotalExpansion;
    inputs.m_dPermanentExpansion = form.m_dPermanentExpansion;
    inputs.m_dREE = form.m_dREE;
    inputs.m_dRejectPercentPermanent = form.m_dRejectPercentPermanent;
    // A condition of 1 or 2 is passed as a visual rejection; any other value is not.
    inputs.m_bVisualReject = form.m_nCondition == 1 || form.m_nCondition == 2;
    inputs.m_bEquipmentFailure = m_bEquipmentFailure;
    // Kept in m_result, so ShowResults and GetResult use the same judgement.
    m_result = ComputeHydroResult(inputs);
    // Nothing of a cylinder that waits for its test was judged: its R.E.E.
    // is the one it was taken in with, and it keeps its code (none, or the
    // "D" its visual rejection gave it).
    if (ShowsIntake())
    {
        // Only the REE verdict is overridden. The form's elastic, percent and code fields are left
        // as stored.
        m_result.m_strREEVerdict = "REE: N/A";
        return;
    }
    // Copied into the form so they are saved with the record.
    form.m_dElasticExpansion = m_result.m_dElasticExpansion;
    form.m_dPercentPermanent = m_result.m_dPercentPermanent;
    form.m_strTestResultCode = m_result.m_strCode;
}

void CPSIFormHydroPage::ShowResults()
{
    // Reads only m_result, so it shows stale values unless ComputeResults ran first.
    SetControlText(FindWindow(IDC_ELASTIC), m_result.m_strElasticText);
    SetControlText(FindWindow(IDC_PERCENT_PERMANENT), m_result.m_strPercentPermanentText);
    const std::pair<int, const CString*> verdicts[] = {
        {IDC_REE_VERDICT, &m_result.m_strREEVerdict},
        {IDC_PERCENT_VERDICT, &m_result.m_strPercentVerdict}};
    for (const auto& [id, text] : verdicts)
    {
        wxWindow* label = FindWindow(id);
        label->SetLabel(ToWx(*text));
        // The colour is chosen from the verdict text itself.
        const HydroVerdictColour colour = HydroVerdictColourOf(*text);
        label->SetForegroundColour(wxColour(colour.red, colour.green, colour.blue));
        label->Refresh();
    }
    FindWindow(IDC_RESULT_CODE)->SetLabel(ToWx(m_result.m_strCodeText));
}

void CPSIFormHydroPage::Recompute()
{
    // When validation fails, the previous results stay shown.
    if (!UpdateData(TRUE))
        return;
    ComputeResults();
    ShowResults();
}

void CPSIFormHydroPage::UpdateEnabledState()
{
    // Derived from the record lock, the selected tester ID, whether measuring is allowed, and the
    // preference that disables REE.
    const HydroEnableState state =
        HydroEnableStateOf(m_edit.m_bLocked, SelectedTestedById(), m_edit.m_bHydroMeasureAllowed,
                           m_host.GetPreferences().m_bDisableHydroREE);
    // Covers direct children only, which include the static boxes. Any other id, labels included,
    // follows m_bFields.
    for (wxWindow* child : GetChildren())
    {
        const int id = child->GetId();
        if (id == IDC_TESTED_BY)
            child->Enable(state.m_bTestedBy);
        else if (id == IDC_MEASURE)
            child->Enable(state.m_bMeasure);
        else if (id == IDC_REE || id == IDC_REE_SOURCE || id == IDC_REE_CAPTION ||
                 id == IDC_REE_SOURCE_CAPTION || id == IDC_REE_UNIT_CAPTION)
            child->Enable(state.m_bREE);
        else
            child->Enable(state.m_bFields);
    }
    // Everything inside the group boxes follows the fields.
    for (int id : {IDC_WALL_STRESS, IDC_RETEST_DATE})
        EnableControl(this, id, state.m_bFields);
    // Always disabled after the loop, overriding m_bFields, because their values are computed.
    EnableControl(this, IDC_ELASTIC, false);
    EnableControl(this, IDC_PERCENT_PERMANENT, false);
}

void CPSIFormHydroPage::OnTestedByChosen()
{
    const int id = SelectedTestedById();
    // The ID is recorded at once, with no selection stored as 0.
    m_edit.m_form.m_nTestedByInspectorID = std::max(0, id);
    const FormPreferences preferences = m_host.GetPreferences();
    const std::pair<int, double*> defaults[] = {
        {IDC_REJECT_PERCENT, &m_edit.m_form.m_dRejectPercentPermanent},
        {IDC_DURATION, &m_edit.m_form.m_dTestDurationSeconds}};
    const CString defaultTexts[] = {preferences.m_strDefaultHydroRejectPercentPermanent,
                                    preferences.m_strDefaultHydroTestDuration};
    for (size_t index = 0; index < std::size(defaults); ++index)
    {
        wxWindow* edit = FindWindow(defaults[index].first);
        // With a tester chosen, a field whose form value is still 0 gets the preference's default
        // text. For example, a duration of 0 shows m_strDefaultHydroTestDuration, and Recompute
        // then moves it into the form.
        if (id > 0)
        {
            if (*defaults[index].second == 0.0)
                SetControlText(edit, defaultTexts[index]);
        }
        else
        {
            // With "Not Tested", a blank field gets "0", so the following UpdateData has a number
            // to read.
            CString text = GetControlText(edit);
            text.Trim();
            if (text.IsEmpty())
                SetControlText(edit, "0");
        }
    }
    // The test date shows with a tester, from the record's where none shows.
    auto* date = static_cast<wxDatePickerCtrl*>(FindWindow(IDC_DATE));
    if (id == 0 || !date->GetValue().IsValid())
    {
        // A load-direction exchange used for the date alone. Switching to "Not Tested" clears the
        // picker; choosing a tester while it is empty loads the record's date.
        CDataExchange load(this, false);
        ExchangeTestDate(&load);
    }
    UpdateEnabledState();
    // Runs after the defaults are set, so they reach the form and the result.
    Recompute();
}

void CPSIFormHydroPage::OnMeasure()
{
    // The typed values are moved into the form first; the dialog starts from them.
    if (!UpdateData(TRUE))
        return;
    CPSIFormData& form = m_edit.m_form;
    // A dialog is never opened without a positive specified pressure.
    if (form.m_dSpecifiedPressure <= 0.0)
    {
        AfxMessageBox(kHydroNoPressureMessage);
        return;
    }
    std::unique_ptr<IHydroTestDialog> test = m_host.CreateHydroTestDialog(this);
    if (!test)
    {
        AfxMessageBox(kNoHydroStation);
        return;
    }
    const FormPreferences preferences = m_host.GetPreferences();
    // RunHydroMeasurement updates these values in place. The fields below are read back from the
    // same struct afterwards.
    HydroMeasureValues values;
    values.m_dSpecifiedPressure = form.m_dSpecifiedPressure;
    values.m_dTestDurationSeconds = form.m_dTestDurationSeconds;
    values.m_dRejectPercentPermanent = form.m_dRejectPercentPermanent;
    values.m_bExtendedPermanentExpansion = preferences.m_bExtendedPermanentExpansion;
    values.m_nExtendedPermanentExpansionSeconds = preferences.m_nExtendedPermanentExpansionSeconds;
    values.m_dActualPressure = form.m_dActualPressure;
    values.m_dTotalExpansion = form.m_dTotalExpansion;
    values.m_dPermanentExpansion = form.m_dPermanentExpansion;
    values.m_bEquipmentFailure = m_bEquipmentFailure;
    values.m_strRemarks = form.m_strRemarks;
    values.m_bMeasureAllowed = m_edit.m_bHydroMeasureAllowed;
    RunHydroMeasurement(values, *test);

    form.m_dActualPressure = values.m_dActualPressure;
    form.m_dTotalExpansion = values.m_dTotalExpansion;
    form.m_dPermanentExpansion = values.m_dPermanentExpansion;
    form.m_strRemarks = values.m_strRemarks;
    m_bEquipmentFailure = values.m_bEquipmentFailure;
    // The measurement may change whether measuring is still allowed. UpdateEnabledState below
    // applies that change.
    m_edit.m_bHydroMeasureAllowed = values.m_bMeasureAllowed;
    // Held until the sheet ends with OK.
    if (values.m_samples)
        m_edit.m_pendingHydroSamples = std::move(values.m_samples);
    // Puts the measured values into the controls, then judges and enables from them.
    UpdateData(FALSE);
    ComputeResults();
    ShowResults();
    UpdateEnabledState();
}
