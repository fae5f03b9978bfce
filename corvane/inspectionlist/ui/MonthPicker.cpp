/*
 * Puts a tick box and a month-and-year picker in one row; the box's state enables or greys the
 * picker's month and year fields, and EnableFields reapplies it on every tick and every SetValue.
 */
#include "inspectionlist/ui/MonthPicker.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

MonthPicker::MonthPicker(wxWindow* parent, int id) : wxPanel(parent, id)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_check = new wxCheckBox(this, wxID_ANY, wxString());
    row->Add(m_check, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    m_picker = new MonthYearPicker(this, wxID_ANY);
    row->Add(m_picker, 0, wxALIGN_CENTER_VERTICAL);
    SetSizerAndFit(row);
    m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableFields(); });
    // Starts on today's month with the bound unused, so both fields begin greyed.
    SetValue(wxDateTime::Today(), false);
}

void MonthPicker::SetValue(const wxDateTime& date, bool inUse)
{
    // GetDateOnly drops the time of day here and in GetDate.
    m_picker->SetValue(date.IsValid() ? date.GetDateOnly() : wxDateTime::Today());
    m_check->SetValue(inUse);
    EnableFields();
}

bool MonthPicker::IsInUse() const
{
    return m_check->GetValue();
}

wxDateTime MonthPicker::GetDate() const
{
    return m_picker->GetValue().GetDateOnly();
}

void MonthPicker::EnableFields()
{
    GetMonth()->Enable(m_check->GetValue());
    GetYear()->Enable(m_check->GetValue());
}
