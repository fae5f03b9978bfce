/*
 * Lets the user choose report columns with two list boxes whose items carry their catalogue column
 * index as client data. Data packs a DWORD into the client-data pointer and IndexOf unpacks it, so
 * captions can be sorted or moved without losing which column they stand for. The constructor only
 * builds and binds the controls. OnInitDialog fills both lists from the caller's array. OnButton
 * moves and reorders items. OnOK alone writes the right-hand list's order back through the
 * reference m_selected, so the caller's array changes only on OK.
 */
#include "inspectionlist/ui/SelectReportColumns.h"

#include "inspectionlist/ReportCatalogue.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
constexpr int kColumnsMargin = 8;

// Stores the index in the pointer value itself, with no allocation; IndexOf reverses the two
// casts.
void* Data(DWORD index)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index));
}
} // namespace

CSelectReportColumns::CSelectReportColumns(wxWindow* parent, CDWordArray& selected,
                                           bool provincePostal)
    : CDialog(parent, "Select Report Columns"), m_selected(selected),
      m_bProvincePostal(provincePostal)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Available Columns"));
    // wxLB_SORT keeps Available ordered by caption whatever order items are appended in. Selected
    // has no sort flag, so its item order is the report's column order.
    m_pAvailable = new wxListBox(this, IDC_AVAILABLE, wxDefaultPosition, wxSize(220, 320), 0,
                                 nullptr, wxLB_SINGLE | wxLB_SORT);
    left->Add(m_pAvailable, 1, wxEXPAND);
    lists->Add(left, 1, wxEXPAND | wxALL, kColumnsMargin);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, const char*> buttons[] = {
        {IDC_ADD, "Add Column"},  {IDC_REMOVE, "Remove Column"},
        {IDC_ADD_ALL, "Add All"}, {IDC_REMOVE_ALL, "Remove All"},
        {IDC_MOVE_UP, "Move Up"}, {IDC_MOVE_DOWN, "Move Down"}};
    for (const auto& [id, text] : buttons)
    {
        middle->Add(new wxButton(this, id, text), 0, wxEXPAND | wxBOTTOM, kColumnsMargin);
        // The init-capture copies each entry's id, so every button's handler calls OnButton with
        // its own id.
        Bind(
            wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { OnButton(id); }, id);
    }
    lists->Add(middle, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, kColumnsMargin);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Selected Columns"));
    m_pSelected = new wxListBox(this, IDC_SELECTED, wxDefaultPosition, wxSize(220, 320), 0, nullptr,
                                wxLB_SINGLE);
    right->Add(m_pSelected, 1, wxEXPAND);
    lists->Add(right, 1, wxEXPAND | wxALL, kColumnsMargin);
    top->Add(lists, 1, wxEXPAND);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Double-clicking column name moves it to the opposite list. Move "
                              "Up/Down sets order of selected columns in the report."),
             0, wxLEFT | wxRIGHT, kColumnsMargin);
    top->Add(CreateOkCancelRow(kColumnsMargin), 0, wxALIGN_RIGHT | wxALL, kColumnsMargin);
    SetSizerAndFit(top);
    // A double-click reuses Add or Remove, which act on that list's current selection.
    m_pAvailable->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnButton(IDC_ADD); });
    m_pSelected->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnButton(IDC_REMOVE); });
    CentreOnParent();
}

DWORD CSelectReportColumns::IndexOf(wxListBox* list, int item)
{
    return static_cast<DWORD>(
        reinterpret_cast<std::uintptr_t>(list->GetClientData(static_cast<unsigned>(item))));
}

void CSelectReportColumns::AddAvailable(DWORD index)
{
    m_pAvailable->Append(
        ToWx(ReportCatalogue::ListCaption(static_cast<int>(index), m_bProvincePostal)),
        Data(index));
}

// A negative or past-the-end position appends; otherwise Insert puts the item before the one now
// at that position. With 8 items, position 7 lands before the last item, and position 8 appends.
void CSelectReportColumns::AppendSelected(DWORD index, int position)
{
    const wxString caption =
        ToWx(ReportCatalogue::ListCaption(static_cast<int>(index), m_bProvincePostal));
    if (position < 0 || position >= static_cast<int>(m_pSelected->GetCount()))
        m_pSelected->Append(caption, Data(index));
    else
        m_pSelected->Insert(caption, static_cast<unsigned>(position), Data(index));
}

// Both lists are cleared first, so calling this again rebuilds them from m_selected instead of
// duplicating items. Entries that fail IsValid are dropped. The valid ones keep the caller's order
// on the right, and chosen marks them so that only the remaining columns go left. In the test, 8
// chosen of 68 leave 60 available.
BOOL CSelectReportColumns::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pSelected->Clear();
    m_pAvailable->Clear();
    std::vector<bool> chosen(ReportCatalogue::kColumnCount, false);
    for (INT_PTR i = 0; i < m_selected.GetSize(); ++i)
        if (ReportCatalogue::IsValid(m_selected[i]))
        {
            AppendSelected(m_selected[i]);
            chosen[m_selected[i]] = true;
        }
    for (DWORD index = 0; index < ReportCatalogue::kColumnCount; ++index)
        if (!chosen[index])
            AddAvailable(index);
    return TRUE;
}

void CSelectReportColumns::OnButton(int id)
{
    // Both selections are read once before any list changes; each case works from these values.
    const int available = m_pAvailable->GetSelection();
    const int selected = m_pSelected->GetSelection();
    switch (id)
    {
    case IDC_ADD:
        if (available != wxNOT_FOUND)
        {
            AppendSelected(IndexOf(m_pAvailable, available));
            m_pAvailable->Delete(static_cast<unsigned>(available));
        }
        break;
    case IDC_REMOVE:
        if (selected != wxNOT_FOUND)
        {
            AddAvailable(IndexOf(m_pSelected, selected));
            m_pSelected->Delete(static_cast<unsigned>(selected));
        }
        break;
    case IDC_ADD_ALL:
        // Every index is copied out before Clear, which drops the items and their client data.
        for (unsigned i = 0; i < m_pAvailable->GetCount(); ++i)
            AppendSelected(IndexOf(m_pAvailable, static_cast<int>(i)));
        m_pAvailable->Clear();
        break;
    case IDC_REMOVE_ALL:
        for (unsigned i = 0; i < m_pSelected->GetCount(); ++i)
            AddAvailable(IndexOf(m_pSelected, static_cast<int>(i)));
        m_pSelected->Clear();
        break;
    case IDC_MOVE_UP:
        // The guard makes Up on the first item a no-op. Otherwise the item is removed and
        // reinserted one place earlier, e.g. from 7 to 6, before the item that was at 6.
        if (selected != wxNOT_FOUND && selected > 0)
        {
            const DWORD index = IndexOf(m_pSelected, selected);
            m_pSelected->Delete(static_cast<unsigned>(selected));
            AppendSelected(index, selected - 1);
            // Reselecting the moved item lets repeated clicks keep moving it.
            m_pSelected->SetSelection(selected - 1);
        }
        break;
    case IDC_MOVE_DOWN:
        // The guard makes Down on the last item a no-op. After the Delete, the item that followed
        // now sits at `selected`, so inserting at selected + 1 puts the moved item after it. With
        // 9 items and 7 selected, the list shrinks to 8 and position 8 appends, leaving the item
        // at 8.
        if (selected != wxNOT_FOUND && selected + 1 < static_cast<int>(m_pSelected->GetCount()))
        {
            const DWORD index = IndexOf(m_pSelected, selected);
            m_pSelected->Delete(static_cast<unsigned>(selected));
            AppendSelected(index, selected + 1);
            m_pSelected->SetSelection(selected + 1);
        }
        break;
    default:
        break;
    }
}

void CSelectReportColumns::OnOK()
{
    // Replaces the caller's array with the right-hand list's order, top to bottom, before the base
    // class closes the dialog.
    m_selected.RemoveAll();
    for (unsigned i = 0; i < m_pSelected->GetCount(); ++i)
        m_selected.Add(IndexOf(m_pSelected, static_cast<int>(i)));
    CDialog::OnOK();
}
