/*
 * Builds form layouts from label-and-control rows and moves values between dialog controls and
 * data fields. The Add helpers place a label and then a control into a sizer, so each call fills
 * one pair of cells in a flex grid from MakeRows. Radio buttons are each made with a hidden
 * partner in their own native group, so they can be cleared one by one; JoinRadioGroup then makes
 * a set of them act as one group. The DDX functions find controls by id in pDX->m_pDlgWnd, fill
 * them on load and read them back when m_bSaveAndValidate is set, skipping ids with no matching
 * control.
 */
#include "forms/ui/FormControls.h"

#include "ui/DataExchange.h"
#include "ui/MonthYearPicker.h"
#include "ui/WxText.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <ctime>

namespace FormControls
{
wxFlexGridSizer* MakeRows(int columns)
{
    // Vertical gap 4 and horizontal gap 8. The odd columns, which hold the controls after each
    // label, share any extra width; with four columns, columns 1 and 3 grow.
    auto* rows = new wxFlexGridSizer(columns, 4, 8);
    for (int column = 1; column < columns; column += 2)
        rows->AddGrowableCol(column, 1);
    return rows;
}

namespace
{
void AddLabel(wxWindow* parent, wxSizer* rows, const char* label)
{
    rows->Add(new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(label)), 0,
              wxALIGN_CENTER_VERTICAL);
}
} // namespace

wxTextCtrl* AddEdit(wxWindow* parent, wxSizer* rows, int id, const char* label, long style,
                    int width)
{
    AddLabel(parent, rows, label);
    // A width of -1 in height keeps the default height, and wxEXPAND lets the edit fill its
    // growable column.
    auto* edit = new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1), style);
    rows->Add(edit, 0, wxEXPAND);
    return edit;
}

wxComboBox* AddCombo(wxWindow* parent, wxSizer* rows, int id, const char* label, int width,
                     long style)
{
    AddLabel(parent, rows, label);
    auto* combo =
        new wxComboBox(parent, id, "", wxDefaultPosition, wxSize(width, -1), 0, nullptr, style);
    rows->Add(combo, 0, wxEXPAND);
    return combo;
}

wxChoice* AddChoice(wxWindow* parent, wxSizer* rows, int id, const char* label,
                    std::initializer_list<const char*> items, int width)
{
    AddLabel(parent, rows, label);
    auto* choice = new wxChoice(parent, id, wxDefaultPosition, wxSize(width, -1));
    for (const char* item : items)
        choice->Append(wxString::FromUTF8(item));
    // Unlike edits and combos, a choice is not expanded and keeps the width it was given.
    rows->Add(choice, 0);
    return choice;
}

wxDatePickerCtrl* AddDate(wxWindow* parent, wxSizer* rows, int id, const char* label,
                          bool allowNone)
{
    AddLabel(parent, rows, label);
    long style = wxDP_DROPDOWN | wxDP_SHOWCENTURY;
    if (allowNone)
        style |= wxDP_ALLOWNONE;
    auto* date = new wxDatePickerCtrl(parent, id, wxDefaultDateTime, wxDefaultPosition,
                                      wxDefaultSize, style);
    rows->Add(date, 0);
    return date;
}

MonthYearPicker* AddMonthYear(wxWindow* parent, wxSizer* rows, int id, const char* label)
{
    AddLabel(parent, rows, label);
    auto* date = new MonthYearPicker(parent, id);
    rows->Add(date, 0);
    return date;
}

void AddCheck(wxWindow* parent, wxSizer* sizer, int id, const char* text)
{
    sizer->Add(new wxCheckBox(parent, id, wxString::FromUTF8(text)), 0, wxALL, 2);
}

wxTextCtrl* AddTextBlock(wxWindow* parent, wxSizer* sizer, int id, const char* caption, int height)
{
    // The caption goes above the multiline edit in the same sizer; the edit has a fixed height and
    // takes the sizer's width.
    sizer->Add(new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(caption)), 0, wxLEFT | wxTOP,
               2);
    auto* edit =
        new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(-1, height), wxTE_MULTILINE);
    sizer->Add(edit, 0, wxEXPAND | wxALL, 2);
    return edit;
}

void AddRadioGroup(wxWindow* parent, wxSizer* sizer, std::initializer_list<int> ids,
                   std::initializer_list<const char*> texts, int orientation)
{
    auto* row = new wxBoxSizer(orientation);
    // Texts are paired with ids in order, so texts must have at least as many entries as ids.
    auto text = texts.begin();
    for (int id : ids)
    {
        row->Add(CreateRadio(parent, id, wxString::FromUTF8(*text++)), 0, wxALL, 2);
    }
    sizer->Add(row, 0, wxALL, 2);
    // Each button from CreateRadio is alone in its native group, so this binding is what clears
    // the others when one is chosen.
    JoinRadioGroup(parent, std::vector<int>(ids));
}

wxRadioButton* CreateRadio(wxWindow* parent, int id, const wxString& text)
{
    // The partner is made first with wxRB_GROUP so that it starts a new group and the visible
    // button, created next, joins it.
    auto* partner =
        new wxRadioButton(parent, wxID_ANY, "", wxDefaultPosition, wxSize(0, 0), wxRB_GROUP);
    partner->Hide();
    auto* button = new wxRadioButton(parent, id, text);
    button->SetClientData(partner);
    // Choosing the partner leaves the visible button cleared to begin with.
    partner->SetValue(true);
    return button;
}

void SetRadio(wxRadioButton* button, bool chosen)
{
    if (chosen)
        button->SetValue(true);
    else if (auto* partner = static_cast<wxRadioButton*>(button->GetClientData()))
        partner->SetValue(true);
    else
        button->SetValue(false);
}

void JoinRadioGroup(wxWindow* parent, const std::vector<int>& ids)
{
    for (int id : ids)
    {
        auto* button = dynamic_cast<wxRadioButton*>(parent->FindWindow(id));
        if (button == nullptr)
            continue;
        // The ids are captured by value, so the handler keeps its own list after the vector passed
        // in is gone.
        button->Bind(wxEVT_RADIOBUTTON,
                     [parent, ids, id](wxCommandEvent& event)
                     {
                         for (int other : ids)
                         {
                             if (other == id)
                                 continue;
                             if (auto* radio =
                                     dynamic_cast<wxRadioButton*>(parent->FindWindow(other)))
                                 SetRadio(radio, false);
                         }
                         // Skip lets other handlers for this click, such as the dialog's own,
                         // still run.
                         event.Skip();
                     });
    }
}

void DDX_RadioGroup(CDataExchange* pDX, const std::vector<int>& ids, int& value, int none)
{
    if (pDX->m_bSaveAndValidate)
    {
        // If no button is chosen, value stays none; if more than one is, the last index wins.
        value = none;
        for (size_t index = 0; index < ids.size(); ++index)
        {
            auto* radio = dynamic_cast<wxRadioButton*>(pDX->m_pDlgWnd->FindWindow(ids[index]));
            if (radio != nullptr && radio->GetValue())
                value = static_cast<int>(index);
        }
        return;
    }
    // A value outside 0..size-1, such as none, leaves every button cleared.
    for (size_t index = 0; index < ids.size(); ++index)
    {
        if (auto* radio = dynamic_cast<wxRadioButton*>(pDX->m_pDlgWnd->FindWindow(ids[index])))
            SetRadio(radio, static_cast<int>(index) == value);
    }
}

namespace
{
wxDatePickerCtrl* DateControl(CDataExchange* pDX, int id)
{
    return dynamic_cast<wxDatePickerCtrl*>(pDX->m_pDlgWnd->FindWindow(id));
}

// A month-and-year picker keeps the day and time it was given; a date
// nobody gave (a cylinder taken in at the hydro station has no last hydro
// date) shows as none and stays none until a month is chosen.
void DDX_MonthYear(CDataExchange* pDX, MonthYearPicker* picker, COleDateTime& value)
{
    if (!pDX->m_bSaveAndValidate)
    {
        // COleDateTime counts months 1 to 12, while wxDateTime::Month counts from 0, so March (3)
        // becomes 2 here and is raised by one when read back.
        picker->SetValue(value.GetStatus() == COleDateTime::valid
                             ? wxDateTime(static_cast<wxDateTime::wxDateTime_t>(value.GetDay()),
                                          static_cast<wxDateTime::Month>(value.GetMonth() - 1),
                                          value.GetYear(),
                                          static_cast<wxDateTime::wxDateTime_t>(value.GetHour()),
                                          static_cast<wxDateTime::wxDateTime_t>(value.GetMinute()),
                                          static_cast<wxDateTime::wxDateTime_t>(value.GetSecond()))
                             : wxInvalidDateTime);
        return;
    }
    const wxDateTime shown = picker->GetValue();
    if (!shown.IsValid())
    {
        value.SetStatus(COleDateTime::null);
        return;
    }
    value.SetDateTime(shown.GetYear(), shown.GetMonth() + 1, shown.GetDay(), shown.GetHour(),
                      shown.GetMinute(), shown.GetSecond());
}
} // namespace

void DDX_Date(CDataExchange* pDX, int id, COleDateTime& value)
{
    // A month-year picker is tried first, and a plain date picker only when the control is not
    // one.
    if (auto* monthYear = dynamic_cast<MonthYearPicker*>(pDX->m_pDlgWnd->FindWindow(id)))
    {
        DDX_MonthYear(pDX, monthYear, value);
        return;
    }
    wxDatePickerCtrl* picker = DateControl(pDX, id);
    if (picker == nullptr)
        return;
    if (!pDX->m_bSaveAndValidate)
    {
        if (value.GetStatus() == COleDateTime::valid)
            picker->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(value.GetDay()),
                                        static_cast<wxDateTime::Month>(value.GetMonth() - 1),
                                        value.GetYear()));
        else if (picker->HasFlag(wxDP_ALLOWNONE))
            picker->SetValue(wxInvalidDateTime);
        return;
    }
    const wxDateTime shown = picker->GetValue();
    if (!shown.IsValid())
    {
        value.SetStatus(COleDateTime::null);
        return;
    }
    // The picker shows the day only: the time of day stays as it was.
    const bool hadTime = value.GetStatus() == COleDateTime::valid;
    // A value that was not valid before gets midnight as its time.
    value.SetDateTime(shown.GetYear(), shown.GetMonth() + 1, shown.GetDay(),
                      hadTime ? value.GetHour() : 0, hadTime ? value.GetMinute() : 0,
                      hadTime ? value.GetSecond() : 0);
}

void DDX_Date(CDataExchange* pDX, int id, CTime& value)
{
    COleDateTime date(value);
    DDX_Date(pDX, id, date);
    // A cleared picker leaves value null, so the CTime is then left as it was.
    if (pDX->m_bSaveAndValidate && date.GetStatus() == COleDateTime::valid)
        value = CTime(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(),
                      date.GetMinute(), date.GetSecond());
}

void DDX_Choice(CDataExchange* pDX, int id, int& index)
{
    auto* choice = dynamic_cast<wxChoice*>(pDX->m_pDlgWnd->FindWindow(id));
    if (choice == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
    {
        // With nothing selected, index keeps its old value.
        if (choice->GetSelection() != wxNOT_FOUND)
            index = choice->GetSelection();
    }
    else if (index >= 0 && index < static_cast<int>(choice->GetCount()))
    {
        choice->SetSelection(index);
    }
}

void LockControls(wxWindow* page)
{
    // Disables every descendant, recursively; the page itself stays enabled.
    for (wxWindow* child : page->GetChildren())
    {
        child->Disable();
        LockControls(child);
    }
}

void EnableControl(wxWindow* page, int id, bool enable)
{
    // An id with no matching child is ignored.
    if (wxWindow* control = page->FindWindow(id))
        control->Enable(enable);
}
} // namespace FormControls
