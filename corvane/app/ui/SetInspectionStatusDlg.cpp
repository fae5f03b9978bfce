/*
 * Builds the inspection-status dialog: a prompt, one radio group of three rows and an OK/Cancel
 * row, with Enter bound to OK from any control. DoDataExchange moves m_nResult to and from the
 * checked row, where a row's index is its result code.
 */
#include "ui/SetInspectionStatusDlg.h"

#include "ui/DataExchange.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
constexpr int kSetInspectionStatusMargin = 12;

// The rows in the order of the result codes they stand for.
constexpr int kRows[] = {CSetInspectionStatusDlg::IDC_NOT_DETERMINED,
                         CSetInspectionStatusDlg::IDC_PASSED, CSetInspectionStatusDlg::IDC_FAILED};
constexpr const char* kLabels[] = {"Not Determined (save without a result)", "Passed", "Failed"};
} // namespace

CSetInspectionStatusDlg::CSetInspectionStatusDlg(wxWindow* parent)
    : CDialog(parent, "Set Inspection Status")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Please set the result of this inspection."), 0,
             wxALL, kSetInspectionStatusMargin);
    // wxRB_GROUP on the first row starts the group, so the three buttons exclude one another.
    for (size_t row = 0; row < std::size(kRows); ++row)
        top->Add(new wxRadioButton(this, kRows[row], kLabels[row], wxDefaultPosition, wxDefaultSize,
                                   row == 0 ? wxRB_GROUP : 0),
                 0, wxLEFT | wxRIGHT | wxBOTTOM, kSetInspectionStatusMargin);
    top->Add(CreateOkCancelRow(kSetInspectionStatusMargin), 0, wxALIGN_RIGHT | wxALL,
             kSetInspectionStatusMargin);
    SetSizerAndFit(top);
    CentreOnParent();
    // Enter answers the question with the row chosen, wherever the focus
    // is (a focused radio button would otherwise take it for itself).
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& event)
         {
             // Other keys are skipped onward, so Escape and navigation keep their usual handling.
             if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
                 OnOK();
             else
                 event.Skip();
         });
}

void CSetInspectionStatusDlg::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
    {
        // A result outside 0 to 2, for example 7, shows Not Determined.
        const int shown =
            m_nResult >= 0 && m_nResult < static_cast<int>(std::size(kRows)) ? m_nResult : 0;
        static_cast<wxRadioButton*>(FindWindow(kRows[shown]))->SetValue(true);
        return;
    }
    // The checked row's index becomes the result; with no row checked, m_nResult keeps its value.
    for (size_t row = 0; row < std::size(kRows); ++row)
        if (static_cast<wxRadioButton*>(FindWindow(kRows[row]))->GetValue())
            m_nResult = static_cast<int>(row);
}
