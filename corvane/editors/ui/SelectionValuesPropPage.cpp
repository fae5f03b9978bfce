#include "editors/ui/SelectionValuesPropPage.h"

#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

CSelectionValuesPropPage::CSelectionValuesPropPage(const wxString& caption, int valueType,
                                                   CDatabaseConnection* connection)
    : CPropertyPage(caption), m_values(connection, valueType)
{
}

void CSelectionValuesPropPage::OnCreatePage()
{
    // The list and the buttons are the page's own children, drawn inside the
    // box. Inside the box's own window GTK never lays the list out again, so
    // the edit field the list opens over an item would stay unplaced and
    // unseen while it still takes the keys.
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Additional Values");
    // One column without a heading: the toolkit's list mode has no column
    // whose width could be set, and lays its values out side by side.
    m_listCtrl = new wxListCtrl(this, IDC_VALUE_LIST, wxDefaultPosition, FromDIP(wxSize(320, 260)),
                                wxLC_REPORT | wxLC_NO_HEADER | wxLC_EDIT_LABELS | wxBORDER_SUNKEN);
    m_listCtrl->InsertColumn(0, wxString());
    box->Add(m_listCtrl, 1, wxEXPAND | wxALL, FromDIP(4));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> kinds[] = {{IDC_ADD_NEW, "Add New"},
                                                 {IDC_MODIFY_SELECTED, "Modify Selected"},
                                                 {IDC_DELETE_SELECTED, "Delete Selected"}};
    for (const auto& [id, label] : kinds)
        buttons->Add(new wxButton(this, id, label), 0, wxRIGHT, FromDIP(6));
    box->Add(buttons, 0, wxALL, FromDIP(4));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, 1, wxEXPAND | wxALL, FromDIP(6));
    SetSizer(top);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddNew(); }, IDC_ADD_NEW);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnModifySelected(); }, IDC_MODIFY_SELECTED);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteSelected(); }, IDC_DELETE_SELECTED);
    m_listCtrl->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, &CSelectionValuesPropPage::OnBeginLabelEdit,
                     this);
    m_listCtrl->Bind(wxEVT_LIST_END_LABEL_EDIT, &CSelectionValuesPropPage::OnEndLabelEdit, this);
}

BOOL CSelectionValuesPropPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_values.Load();
    Refill();
    // The column as wide as the list: the values stand one under another.
    m_listCtrl->SetColumnWidth(0, m_listCtrl->GetClientSize().GetWidth());
    return TRUE;
}

void CSelectionValuesPropPage::Refill()
{
    // Never under a label being edited: its end would name another item.
    if (m_listCtrl->GetEditControl() != nullptr)
        return;
    m_listCtrl->DeleteAllItems();
    long index = 0;
    for (const auto& entry : m_values.Entries())
    {
        m_listCtrl->InsertItem(index, ToWx(entry.m_strText));
        m_listCtrl->SetItemData(index, entry.m_nID);
        ++index;
    }
}

void CSelectionValuesPropPage::OnAddNew()
{
    const int index = m_values.AddNew();
    m_listCtrl->InsertItem(index, SelectionValuesList::kNewValueText);
    m_listCtrl->SetItemData(index, 0);
    EditItem(index);
}

void CSelectionValuesPropPage::EditItem(long index)
{
    // The list places a new item only when it next lays itself out; an
    // editor opened before that stands at the list's corner, too small to
    // see. The item is placed and scrolled into view first.
    m_listCtrl->Update();
    m_listCtrl->EnsureVisible(index);
    m_listCtrl->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_listCtrl->SetFocus();
    m_listCtrl->EditLabel(index);
}

void CSelectionValuesPropPage::OnModifySelected()
{
    const long index = m_listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (index < 0 || !m_values.CanModify(static_cast<int>(index)))
        return;
    EditItem(index);
}

void CSelectionValuesPropPage::OnDeleteSelected()
{
    std::vector<int> selected;
    for (long index = m_listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
         index >= 0; index = m_listCtrl->GetNextItem(index, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(static_cast<int>(index));
    m_values.DeleteSelected(selected);
    Refill();
}

bool CSelectionValuesPropPage::EndLabelEdit(int index, const CString* text)
{
    const bool accepted = m_values.EndLabelEdit(index, text);
    // The list follows the values once the edit control is gone.
    CallAfter([this] { Refill(); });
    return accepted;
}

void CSelectionValuesPropPage::OnBeginLabelEdit(wxListEvent& event)
{
    if (!m_values.CanBeginLabelEdit(static_cast<int>(event.GetIndex())))
        event.Veto();
}

void CSelectionValuesPropPage::OnEndLabelEdit(wxListEvent& event)
{
    const CString text = FromWx(event.GetLabel());
    if (!EndLabelEdit(static_cast<int>(event.GetIndex()),
                      event.IsEditCancelled() ? nullptr : &text))
        event.Veto();
}
