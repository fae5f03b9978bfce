/*
 * Shows m_strLines in six fixed-width labels whose ids run on from IDC_FIRST_LINE; the strings
 * reach the labels through DoDataExchange, and nothing in the dialog can be edited.
 */
#include "program/panes/FileInformationDlg.h"

#include "ui/DataExchange.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
constexpr int kFileInformationMargin = 12;
constexpr int kLineWidth = 380;
} // namespace

CFileInformationDlg::CFileInformationDlg(wxWindow* parent) : CDialog(parent, "File Information")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Line i gets the id IDC_FIRST_LINE + i, which DoDataExchange pairs with m_strLines[i];
    // wxST_NO_AUTORESIZE keeps each label at kLineWidth whatever text it holds.
    for (int i = 0; i < kLineCount; ++i)
        top->Add(new wxStaticText(this, IDC_FIRST_LINE + i, "", wxDefaultPosition,
                                  wxSize(kLineWidth, -1), wxST_NO_AUTORESIZE),
                 0, wxLEFT | wxRIGHT | wxTOP, kFileInformationMargin);
    // Close is the dialog's only way out, so it is the cancel button.
    top->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALIGN_RIGHT | wxALL,
             kFileInformationMargin);
    SetSizerAndFit(top);
    CentreOnParent();
}

void CFileInformationDlg::DoDataExchange(CDataExchange* pDX)
{
    for (int i = 0; i < kLineCount; ++i)
        DDX_Text(pDX, IDC_FIRST_LINE + i, m_strLines[i]);
}
