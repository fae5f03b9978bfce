/*
 * Builds a boxed question above Pass, Fail, Not Determined and Cancel. Each answer button stores
 * its result code through Answer and ends the dialog with IDOK, while Cancel goes through the
 * dialog's cancel. Not Determined is the default button and takes the focus. A char hook turns
 * Enter into the answer of the focused button, or into Not Determined when no answer button has
 * the focus.
 */
#include "program/panes/SetInspectionStatusDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace
{
constexpr int kSetInspectionStatusMargin = 12;
constexpr int kQuestionWidth = 300;

struct Button
{
    int id;
    const char* label;
    int status;
};
// The order sets the buttons left to right; the status codes are the inspection's result codes,
// which the test compares with the document's constants.
constexpr Button kButtons[] = {{CSetInspectionStatusDlg::IDC_PASS, "Pass", 1},
                               {CSetInspectionStatusDlg::IDC_FAIL, "Fail", 2},
                               {CSetInspectionStatusDlg::IDC_NOT_DETERMINED, "Not Determined", 0}};
} // namespace

CSetInspectionStatusDlg::CSetInspectionStatusDlg(wxWindow* parent)
    : CDialog(parent, "Set Inspection Status")
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this);
    auto* question = new wxStaticText(group->GetStaticBox(), wxID_ANY, kQuestion);
    // FromDIP scales the wrap width with the screen's DPI.
    question->Wrap(FromDIP(kQuestionWidth));
    group->Add(question, 0, wxALL, kSetInspectionStatusMargin);

    auto* answers = new wxBoxSizer(wxHORIZONTAL);
    wxButton* notDetermined = nullptr;
    for (const Button& button : kButtons)
    {
        auto* control = new wxButton(this, button.id, button.label);
        answers->Add(control, 0, wxRIGHT, kSetInspectionStatusMargin);
        Bind(
            wxEVT_BUTTON, [this, status = button.status](wxCommandEvent&) { Answer(status); },
            button.id);
        if (button.id == IDC_NOT_DETERMINED)
            notDetermined = control;
    }
    answers->Add(new wxButton(this, wxID_CANCEL, "Cancel"));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(group, 0, wxEXPAND | wxALL, kSetInspectionStatusMargin);
    top->Add(answers, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, kSetInspectionStatusMargin);
    SetSizerAndFit(top);
    CentreOnParent();

    // Set in the loop because kButtons holds IDC_NOT_DETERMINED; the default button and first
    // focus depend on that entry.
    notDetermined->SetDefault();
    notDetermined->SetFocus();
    // Enter is the default button's wherever the focus is, unless it rests
    // on another button, which Enter then presses (as Space does).
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& event)
         {
             // Keys other than Enter, Escape among them, go on to the default handling.
             if (event.GetKeyCode() != WXK_RETURN && event.GetKeyCode() != WXK_NUMPAD_ENTER)
             {
                 event.Skip();
                 return;
             }
             const wxWindow* focus = FindFocus();
             // Only direct children of the dialog count. Focus anywhere else, or on nothing, gives
             // 0 and falls through to Not Determined.
             const int id = focus != nullptr && focus->GetParent() == this ? focus->GetId() : 0;
             if (id == IDC_PASS)
                 Answer(1);
             else if (id == IDC_FAIL)
                 Answer(2);
             else if (id == wxID_CANCEL)
                 OnCancel();
             else
                 Answer(0);
         });
}

void CSetInspectionStatusDlg::Answer(int status)
{
    // The status is stored before OnOK ends the dialog, so the caller can read it after IDOK.
    m_nStatus = status;
    OnOK();
}
