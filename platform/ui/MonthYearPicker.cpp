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
    m_month->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SendChanged(); });
    m_year->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { SendChanged(); });
    SetValue(wxDateTime::Today());
}

void MonthYearPicker::SetValue(const wxDateTime& date)
{
    m_date = date.IsValid() ? date : wxDateTime::Today();
    m_month->SetSelection(static_cast<int>(m_date.GetMonth()));
    m_year->SetValue(std::clamp(m_date.GetYear(), kFirstYear, kLastYear));
}

wxDateTime MonthYearPicker::GetValue() const
{
    const auto month = static_cast<wxDateTime::Month>(std::max(0, m_month->GetSelection()));
    const int year = m_year->GetValue();
    wxDateTime shown = m_date;
    const wxDateTime::wxDateTime_t day =
        std::min(m_date.GetDay(), wxDateTime::GetNumberOfDays(month, year));
    shown.Set(day, month, year, m_date.GetHour(), m_date.GetMinute(), m_date.GetSecond());
    return shown;
}

void MonthYearPicker::SendChanged()
{
    wxDateEvent event(this, GetValue(), wxEVT_DATE_CHANGED);
    GetEventHandler()->ProcessEvent(event);
}
