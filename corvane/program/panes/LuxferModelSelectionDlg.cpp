/*
 * Lists the model codes of a table of model codes to transition dates in a choice, adds "Other"
 * last, and shows the selected model's transition text beside the list. OnOK stores the selected
 * entry in m_strModel and ends with IDOK. OnOK without a selection and OnCancel both only show the
 * request to choose and give the list the focus back, so the dialog ends with a selection or
 * through EndDialog called from outside. AskForModel wraps the dialog for the cylinder rules and
 * answers Chosen only on IDOK; InstallAsModelSelectionHandler registers it as their question.
 */
#include "program/panes/LuxferModelSelectionDlg.h"

#include "base/MessageBox.h"
#include "base/OleDateTime.h"
#include "ui/WxText.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{

constexpr int kTextWidth = 420;
constexpr int kLuxferModelSelectionMargin = 10;

constexpr const char* kExplanation =
    "Between 1987 and 1988, Luxfer Gas Cylinders discontinued use of 6351 aluminum alloy and "
    "began using a proprietary version of 6061 aluminum alloy for all its aluminum cylinder "
    "models manufactured in the United States. Please selected the cylinder model number below "
    "to determine the alloy type of this cylinder. Any current Luxfer models that do not appear "
    "on this list were never made from 6351 alloy in the first place and have always been made "
    "from Luxfer's proprietary 6061 alloy. Please choose 'Other' in this case.";

// Returns the app's top window only while it is shown, so a hidden main window never becomes the
// parent; with nullptr the dialog stands on its own.
wxWindow* ShownMainWindow()
{
    wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    return (top != nullptr && top->IsShown()) ? top : nullptr;
}

} // namespace

CLuxferModelSelectionDlg::CLuxferModelSelectionDlg(wxWindow* parent, const CMapStringToPtr& table)
    : CDialog(parent, "Luxfer Alloy Selection"), m_table(table)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* explanation = new wxStaticText(this, IDC_EXPLANATION, kExplanation);
    explanation->Wrap(kTextWidth);
    top->Add(explanation, 0, wxALL, kLuxferModelSelectionMargin);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Cylinder model:"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, kLuxferModelSelectionMargin);
    // Each entry carries the table's date pointer as untyped client data; the list does not own
    // these pointers.
    m_pModels = new wxChoice(this, IDC_MODEL, wxDefaultPosition, wxSize(120, -1));
    m_pModels->Bind(wxEVT_CHOICE, &CLuxferModelSelectionDlg::OnModelChanged, this);
    row->Add(m_pModels, 0, wxRIGHT, 2 * kLuxferModelSelectionMargin);
    m_pTransition = new wxStaticText(this, IDC_TRANSITION, "", wxDefaultPosition, wxSize(180, -1));
    row->Add(m_pTransition, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, kLuxferModelSelectionMargin);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, kLuxferModelSelectionMargin);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kLuxferModelSelectionMargin);
    SetSizerAndFit(top);
    CentreOnParent();
}

BOOL CLuxferModelSelectionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Emptied first, so a second DoModal on the same dialog does not list the models twice.
    m_pModels->Clear();
    // The map's iteration order sets the order of the models; only "Other" has a fixed place, the
    // last.
    POSITION position = m_table.GetStartPosition();
    while (position != nullptr)
    {
        CString model;
        void* date = nullptr;
        m_table.GetNextAssoc(position, model, date);
        m_pModels->Append(ToWx(model), date);
    }
    // "Other" carries a null pointer; ShowTransition recognises it by its text, not by the null.
    m_pModels->Append(kOther, static_cast<void*>(nullptr));
    m_pModels->SetFocus();
    return TRUE;
}

void CLuxferModelSelectionDlg::OnModelChanged(wxCommandEvent&)
{
    ShowTransition();
}

void CLuxferModelSelectionDlg::ShowTransition()
{
    const int index = m_pModels->GetSelection();
    // A change event with nothing selected leaves the label as it was.
    if (index == wxNOT_FOUND)
        return;
    CString text;
    // A model whose date pointer is null and whose name is not "Other" falls through both branches
    // and clears the label.
    if (m_pModels->GetString(index) == kOther)
        text = "6061 Alloy";
    else if (const auto* date = static_cast<const COleDateTime*>(m_pModels->GetClientData(index)))
        text = date->Format("Transition Date: %m/%Y");
    m_pTransition->SetLabel(ToWx(text));
}

CString CLuxferModelSelectionDlg::GetTransitionText() const
{
    return FromWx(m_pTransition->GetLabel());
}

void CLuxferModelSelectionDlg::OnOK()
{
    // OK with nothing selected gives the same refusal as Cancel and leaves the dialog open.
    const int index = m_pModels->GetSelection();
    if (index == wxNOT_FOUND)
    {
        OnCancel();
        return;
    }
    m_strModel = FromWx(m_pModels->GetString(index));
    EndDialog(IDOK);
}

void CLuxferModelSelectionDlg::OnCancel()
{
    // The alloy decides how the thread inspection is judged: no way out
    // without a model.
    AfxMessageBox(kChooseMessage);
    m_pModels->SetFocus();
}

CylinderRules::ModelAnswer CLuxferModelSelectionDlg::AskForModel(const CMapStringToPtr& table,
                                                                 CString& model)
{
    using CylinderRules::ModelAnswer;
    // The question is asked whether or not the main window is shown.
    CLuxferModelSelectionDlg dialog(ShownMainWindow(), table);
    // Any ending other than IDOK, including EndDialog with another code from outside, counts as
    // Declined and leaves `model` untouched.
    if (dialog.DoModal() != IDOK)
        return ModelAnswer::Declined;
    model = dialog.m_strModel;
    return ModelAnswer::Chosen;
}

void CLuxferModelSelectionDlg::InstallAsModelSelectionHandler()
{
    CylinderRules::SetModelSelectionHandler(&CLuxferModelSelectionDlg::AskForModel);
}
