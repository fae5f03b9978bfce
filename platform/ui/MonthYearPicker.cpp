/*
 * Builds a panel with a month choice and a year spin control limited to kFirstYear..kLastYear,
 * holding a date that is invalid when none is set. SetValue shows a date or clears both controls.
 * GetValue rebuilds the date from the controls, keeping the day and time of the date last given.
 * Changing either control fills the other when it is empty. It then sends wxEVT_DATE_CHANGED with
 * the new value.
 */
#include "ui/MonthYearPicker.h"

#include <wx/choice.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>

MonthYearPicker::MonthYearPicker(wxWindow* parent, int id) : wxPanel(parent, id)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_month = new wxChoice(this, wxID_ANY);
    // Items 0..11 make the selection index equal wxDateTime::Month, with January at 0.
    for (int month = 1; month <= 12; ++month)
        m_month->Append(wxString::Format("%02d", month));
    row->Add(m_month, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxStaticText(this, wxID_ANY, "/"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT,
             FromDIP(4));
    m_year = new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxSP_ARROW_KEYS, kFirstYear, kLastYear, kFirstYear);
    // Four digits whole beside the arrows.
    m_year->SetMinSize(wxSize(m_year->GetSizeFromTextSize(GetTextExtent("8888").x).x, -1));
    row->Add(m_year, 0, wxALIGN_CENTER_VERTICAL);
    SetSizerAndFit(row);
    m_month->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnMonthChosen(); });
    m_year->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { OnYearChanged(); });
    SetValue(wxDateTime::Today());
}

void MonthYearPicker::SetValue(const wxDateTime& date)
{
    m_date = date;
    if (!date.IsValid())
    {
        m_month->SetSelection(wxNOT_FOUND);
        // The arrows of the empty year start from this year.
        m_year->SetValue(std::clamp(wxDateTime::Today().GetYear(), kFirstYear, kLastYear));
        m_year->SetValue(wxString());
        return;
    }
    m_month->SetSelection(static_cast<int>(m_date.GetMonth()));
    // Only the shown year is clamped; m_date keeps a year outside the range.
    m_year->SetValue(std::clamp(m_date.GetYear(), kFirstYear, kLastYear));
}

wxDateTime MonthYearPicker::GetValue() const
{
    if (m_month->GetSelection() == wxNOT_FOUND)
        return wxInvalidDateTime;
    const auto month = static_cast<wxDateTime::Month>(m_month->GetSelection());
    const int year = m_year->GetValue();
    // A date chosen where none was given starts on the first of the month.
    const wxDateTime given = m_date.IsValid() ? m_date : wxDateTime(1, month, year, 0, 0, 0);
    wxDateTime shown = given;
    // m_date is not changed by the controls, so its day is kept and cut to the month's length:
    // given 31 January, choosing February 2023 yields 28 February.
    const wxDateTime::wxDateTime_t day =
        std::min(given.GetDay(), wxDateTime::GetNumberOfDays(month, year));
    shown.Set(day, month, year, given.GetHour(), given.GetMinute(), given.GetSecond());
    return shown;
}

void MonthYearPicker::OnMonthChosen()
{
    wxString year = m_year->GetTextValue();
    // Trim changes the string it is called on, hence the local copy.
    if (year.Trim().Trim(false).empty())
        m_year->SetValue(std::clamp(wxDateTime::Today().GetYear(), kFirstYear, kLastYear));
    SendChanged();
}

void MonthYearPicker::OnYearChanged()
{
    if (m_month->GetSelection() == wxNOT_FOUND)
        m_month->SetSelection(static_cast<int>(wxDateTime::Today().GetMonth()));
    SendChanged();
}

void MonthYearPicker::SendChanged()
{
    wxDateEvent event(this, GetValue(), wxEVT_DATE_CHANGED);
    // wxDateEvent is a command event, so after the panel's own handler it can travel up to the
    // parents.
    GetEventHandler()->ProcessEvent(event);
}
