#include "inspectionlist/ui/MonthPicker.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>

MonthPicker::MonthPicker(wxWindow* parent, int id) : wxPanel(parent, id)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_check = new wxCheckBox(this, wxID_ANY, wxString());
    row->Add(m_check, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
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
    m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableFields(); });
    SetValue(wxDateTime::Today(), false);
}

void MonthPicker::SetValue(const wxDateTime& date, bool inUse)
{
    const wxDateTime shown = date.IsValid() ? date : wxDateTime::Today();
    m_day = shown.GetDay();
    m_month->SetSelection(static_cast<int>(shown.GetMonth()));
    m_year->SetValue(std::clamp(shown.GetYear(), kFirstYear, kLastYear));
    m_check->SetValue(inUse);
    EnableFields();
}

bool MonthPicker::IsInUse() const
{
    return m_check->GetValue();
}

wxDateTime MonthPicker::GetDate() const
{
    const auto month = static_cast<wxDateTime::Month>(std::max(0, m_month->GetSelection()));
    const int year = m_year->GetValue();
    const wxDateTime::wxDateTime_t last = wxDateTime::GetNumberOfDays(month, year);
    return wxDateTime(std::min(m_day, last), month, year);
}

void MonthPicker::EnableFields()
{
    m_month->Enable(m_check->GetValue());
    m_year->Enable(m_check->GetValue());
}
