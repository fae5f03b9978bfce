/*
 * Builds the VIP form's Valve page on top of the shared question page and adds a row of "parts
 * replaced" check boxes beneath it. The constructor hands CVIPQuestionPage a table of five
 * questions, each bound to an int field of CPSIFormData, and the base class lays them out and
 * exchanges their answers. OnCreateExtras adds the check boxes under the question box.
 * DoDataExchange runs the base exchange first and then moves each check box to and from its own
 * form field, so the IDs created in OnCreateExtras must match the ones exchanged there.
 */
#include "forms/ui/VIPFormValvePage.h"

#include "forms/psi/InspectionFormEdit.h"
#include "ui/DataExchange.h"
#include "forms/ui/FormControls.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

namespace
{
// These IDs stay below kFirstAnswerId (2000), so they cannot collide with the answer buttons. With
// three IDs per question, the five questions here take 2000 to 2014.
enum
{
    IDC_BURST_DISC_REPLACED = 1124,
    IDC_ORING_REPLACED = 1125,
    IDC_REGULATOR_ORING_REPLACED = 1200,
    IDC_DIP_TUBE_REPLACED = 1126,
    IDC_VALVE_REPLACED = 1127,
};
} // namespace

// Each entry gives the question text, the answers shown under "Proceed", the answers shown under
// "Take Action", the advice and the field that stores the answer. The last question swaps the
// columns because a valve that turns is the good case. Its stored value is still the button's
// position, so "Yes" stores 1 whichever column the button stands in.
CVIPFormValvePage::CVIPFormValvePage(CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CVIPQuestionPage("Valve", edit, host,
                       {{"Is the cylinder going out to be hydro-static tested?",
                         {answerNo},
                         {answerYes},
                         "Burst disc should be replaced",
                         &CPSIFormData::m_nVIPHydroPending},
                        {"Does valve have plastic dip tube? (Scuba Pro or USD plastic dip tubes)",
                         {answerNo},
                         {answerYes},
                         "Replace all plastic dip tubes (Scuba Pro / USD) required.",
                         &CPSIFormData::m_nVIPPlasticDipTube},
                        {"Do valve threads have visible damage? (e.g. scoring, galling, etc.)",
                         {answerNo},
                         {answerYes},
                         "Replace the valve",
                         &CPSIFormData::m_nVIPValveThreadDamage},
                        {"Do valves leak after water test?",
                         {answerNo},
                         {answerYes},
                         "Check o-ring and leak area. May need overhaul.",
                         &CPSIFormData::m_nVIPValveLeaks},
                        {"Does the valve turn?  (Check for leaks)",
                         {answerYes},
                         {answerNo},
                         "May require replacement valve.",
                         &CPSIFormData::m_nVIPValveTurns}})
{
}

void CVIPFormValvePage::OnCreateExtras(wxSizer* sizer)
{
    // A horizontal box, so the five check boxes sit side by side in one row under the questions.
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Check All that Apply");
    // The check boxes are created as children of the static box itself rather than of the page.
    wxWindow* parent = box->GetStaticBox();
    FormControls::AddCheck(parent, box, IDC_BURST_DISC_REPLACED, "Burst Disk Replaced");
    FormControls::AddCheck(parent, box, IDC_ORING_REPLACED, "O-Ring Replaced (Tank to Valve)");
    FormControls::AddCheck(parent, box, IDC_REGULATOR_ORING_REPLACED,
                           "O-Ring Replaced (Valve to Regulator)");
    FormControls::AddCheck(parent, box, IDC_DIP_TUBE_REPLACED, "Dip Tube Replaced");
    FormControls::AddCheck(parent, box, IDC_VALVE_REPLACED, "Valve Replaced or Overhauled");
    // Added to the page's top sizer after the question box, with a 4-pixel border and no stretch.
    sizer->Add(box, 0, wxALL, 4);
}

void CVIPFormValvePage::DoDataExchange(CDataExchange* pDX)
{
    // The base class exchanges every question's radio group first; only the check boxes are left
    // for this override.
    CVIPQuestionPage::DoDataExchange(pDX);
    // All five check boxes read and write the edit's form, m_edit.m_form, through this reference.
    CPSIFormData& form = m_edit.m_form;
    DDX_Check(pDX, IDC_BURST_DISC_REPLACED, form.m_nBurstDiscReplaced);
    DDX_Check(pDX, IDC_ORING_REPLACED, form.m_nORingReplaced);
    DDX_Check(pDX, IDC_REGULATOR_ORING_REPLACED, form.m_nVIPRegulatorORingReplaced);
    DDX_Check(pDX, IDC_DIP_TUBE_REPLACED, form.m_nDipTubeReplaced);
    DDX_Check(pDX, IDC_VALVE_REPLACED, form.m_nVIPValveReplaced);
}
