/*
 * Builds and fills the preference dialogs' controls: sorted drop-down lists for serial ports and
 * for labelled integer values, data exchange for a port list, and rows with a check box or a
 * number field. Each entry of a value list carries its integer as client data, so SelectValue and
 * TakeSelectedValue map between a list and a setting whatever order the sorting gives.
 */
#include "program/PreferencesControls.h"

#include "ui/DataExchange.h"
#include "ui/WxText.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>

namespace PreferencesControls
{
namespace
{
constexpr int kControlsGap = 6;

// The integer itself is stored as the client-data pointer through intptr_t, so no entry allocates
// or owns memory; FromItemData turns it back.
void* AsItemData(int value)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

int FromItemData(void* data)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}
} // namespace

wxComboBox* CreateList(wxWindow* parent, int id, int width)
{
    return new wxComboBox(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), 0, nullptr,
                          wxCB_DROPDOWN | wxCB_SORT);
}

void FillPortList(wxComboBox* list, const std::vector<CString>& ports)
{
    list->Clear();
    for (const CString& port : ports)
        list->Append(ToWx(port));
}

void SelectHeldPort(wxComboBox* list, const CString& held)
{
    // The held port selects the first entry that begins with it, ignoring letter case. An empty
    // held value matches the first entry here.
    const wxString wanted = ToWx(held).Lower();
    for (unsigned int i = 0; i < list->GetCount(); ++i)
    {
        if (list->GetString(i).Lower().StartsWith(wanted))
        {
            list->SetSelection(static_cast<int>(i));
            return;
        }
    }
    // A held port that no entry matches is appended, trimmed and in upper case, so the setting
    // still shows. Append returns the position the entry took in the sorted list.
    CString name = held;
    name.Trim();
    name.MakeUpper();
    if (!name.IsEmpty())
    {
        list->SetSelection(list->Append(ToWx(name)));
        return;
    }
    // Only a held value of blanks that begins no entry reaches this step with entries listed; it
    // falls back to the first entry.
    if (list->GetCount() > 0)
        list->SetSelection(0);
}

void DDX_Port(CDataExchange* pDX, int id, CString& port)
{
    auto* list = static_cast<wxComboBox*>(pDX->PrepareCtrl(id));
    // Saving takes the field's text as it stands, so a port typed by hand and not in the list is
    // kept.
    if (pDX->m_bSaveAndValidate)
        port = FromWx(list->GetValue());
    else
        SelectHeldPort(list, port);
}

void FillValueList(wxComboBox* list, std::initializer_list<std::pair<const char*, int>> entries,
                   int value)
{
    list->Clear();
    for (const auto& [text, data] : entries)
        list->Append(text, AsItemData(data));
    SelectValue(list, value);
}

// A value that no entry carries leaves the selection as it was.
void SelectValue(wxComboBox* list, int value)
{
    for (unsigned int i = 0; i < list->GetCount(); ++i)
    {
        if (FromItemData(list->GetClientData(i)) == value)
        {
            list->SetSelection(static_cast<int>(i));
            return;
        }
    }
}

void TakeSelectedValue(wxComboBox* list, int& value)
{
    // Typed text picks no entry; only an entry of the list gives a value.
    const int index = list->FindString(list->GetValue());
    // When the text matches no entry, the current selection is tried instead. The exact comparison
    // then rejects text that was edited, or that differs from an entry only in letter case, since
    // FindString ignores case by default; the value is left unchanged.
    const int selection = index != wxNOT_FOUND ? index : list->GetSelection();
    if (selection != wxNOT_FOUND && list->GetString(selection) == list->GetValue())
        value = FromItemData(list->GetClientData(static_cast<unsigned int>(selection)));
}

void AddCheck(wxWindow* parent, wxSizer* sizer, int id, const char* text)
{
    auto* check = new wxCheckBox(parent, id, wxString::FromUTF8(text));
    sizer->Add(check, 0, wxBOTTOM, kControlsGap);
}

void AddNumberRow(wxWindow* parent, wxSizer* sizer, int id, const char* label, const char* unit)
{
    // The row holds the label, a 70-pixel text field with the given id, and the unit text when
    // unit is not null, with a 6-pixel gap below the row.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(label)), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, kControlsGap);
    row->Add(new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(70, -1)), 0,
             wxALIGN_CENTER_VERTICAL);
    if (unit != nullptr)
        row->Add(new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(unit)), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, kControlsGap);
    sizer->Add(row, 0, wxBOTTOM, kControlsGap);
}
} // namespace PreferencesControls
