/*
 * Lays out the merge dialog and drives a MergeDatabaseItems for one kind of item. OnInitDialog
 * fills both lists with the same active items, each entry carrying the item's ID as client data.
 * OnOK reads the chosen IDs back, has CheckSelection judge them, then merges and closes.
 */
#include "editors/ui/MergeDatabaseItemsDlg.h"

#include "base/MessageBox.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

CMergeDatabaseItemsDlg::CMergeDatabaseItemsDlg(wxWindow* parent, CDatabaseConnection* connection,
                                               int kind)
    : CDialog(parent, "Merge Database Items"), m_merge(connection, kind)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* instructions =
        new wxStaticText(this, IDC_INSTRUCTIONS, ToWx(MergeDatabaseItems::kInstructions));
    instructions->Wrap(FromDIP(460));
    top->Add(instructions, 0, wxALL, FromDIP(8));

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* sourceBox = new wxStaticBoxSizer(wxVERTICAL, this, "Items to merge");
    // Sorted and multi-select, so an entry's position says nothing about which item it is; the IDs
    // travel as client data instead.
    m_sourceList = new wxListBox(sourceBox->GetStaticBox(), IDC_SOURCE_LIST, wxDefaultPosition,
                                 FromDIP(wxSize(220, 240)), 0, nullptr,
                                 wxLB_EXTENDED | wxLB_SORT | wxLB_NEEDED_SB);
    sourceBox->Add(m_sourceList, 1, wxEXPAND | wxALL, FromDIP(4));
    auto* targetBox = new wxStaticBoxSizer(wxVERTICAL, this, "Target item");
    m_targetList =
        new wxListBox(targetBox->GetStaticBox(), IDC_TARGET_LIST, wxDefaultPosition,
                      FromDIP(wxSize(220, 240)), 0, nullptr, wxLB_SINGLE | wxLB_NEEDED_SB);
    targetBox->Add(m_targetList, 1, wxEXPAND | wxALL, FromDIP(4));
    lists->Add(sourceBox, 1, wxEXPAND | wxRIGHT, FromDIP(8));
    lists->Add(targetBox, 1, wxEXPAND);
    top->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* merge = new wxButton(this, wxID_OK, "Merge");
    merge->SetDefault();
    buttons->Add(merge, 0, wxRIGHT, FromDIP(8));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, FromDIP(8));
    SetSizerAndFit(top);
    CentreOnParent();
}

BOOL CMergeDatabaseItemsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const auto items = m_merge.ActiveItems();
    Fill(m_sourceList, items);
    Fill(m_targetList, items);
    // Replaces the constructor's title with the one for this kind of item.
    SetTitle(m_merge.WindowTitle());
    return TRUE;
}

void CMergeDatabaseItemsDlg::Fill(wxListBox* list,
                                  const std::vector<MergeDatabaseItems::Item>& items)
{
    for (const auto& item : items)
    {
        const int index = list->Append(ToWx(item.m_strName));
        // A failed append returns a negative index, which gets no client data.
        if (index >= 0)
            list->SetClientData(index, reinterpret_cast<void*>(static_cast<intptr_t>(item.m_nID)));
    }
}

int CMergeDatabaseItemsDlg::IDOf(wxListBox* list, int index)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(list->GetClientData(index)));
}

void CMergeDatabaseItemsDlg::OnOK()
{
    const int targetIndex = m_targetList->GetSelection();
    int targetID = 0;
    if (targetIndex != wxNOT_FOUND)
        targetID = IDOf(m_targetList, targetIndex);
    wxArrayInt selections;
    m_sourceList->GetSelections(selections);
    std::vector<int> sourceIDs;
    for (int index : selections)
        sourceIDs.push_back(IDOf(m_sourceList, index));
    // A missing target is passed as null so that CheckSelection can tell it apart from an item
    // whose ID is 0.
    const CString refusal = MergeDatabaseItems::CheckSelection(
        targetIndex == wxNOT_FOUND ? nullptr : &targetID, sourceIDs);
    if (!refusal.IsEmpty())
    {
        // A refused selection keeps the dialog open for another choice.
        AfxMessageBox(refusal);
        return;
    }
    // With the connection closed nothing is merged and the dialog still ends with OK; a failed
    // merge keeps it open.
    if (m_merge.IsConnectionOpen() && !m_merge.Merge(targetID, sourceIDs))
        return;
    EndDialog(IDOK);
}
