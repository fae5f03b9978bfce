#include "inspectionlist/ui/DayPicker.h"

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>

DayPicker::DayPicker(wxWindow* parent, int id) : wxPanel(parent, id)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_check = new wxCheckBox(this, wxID_ANY, wxString());
    row->Add(m_check, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    // Measured with a date of the widest digits and a two-digit month and
    // day: a picker sized on a shorter date cuts the longer ones off.
    m_date =
        new wxDatePickerCtrl(this, wxID_ANY, wxDateTime(28, wxDateTime::Dec, 2088),
                             wxDefaultPosition, wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_date->SetMinSize(m_date->GetBestSize() + wxSize(GetCharWidth(), 0));
    row->Add(m_date, 1, wxALIGN_CENTER_VERTICAL);
    SetSizerAndFit(row);
    m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableDate(); });
    SetValue(wxDateTime::Today(), false);
}

void DayPicker::SetValue(const wxDateTime& date, bool inUse)
{
    m_date->SetValue(date.IsValid() ? date : wxDateTime::Today());
    m_check->SetValue(inUse);
    EnableDate();
}

bool DayPicker::IsInUse() const
{
    return m_check->GetValue();
}

wxDateTime DayPicker::GetDate() const
{
    return m_date->GetValue();
}

void DayPicker::EnableDate()
{
    m_date->Enable(m_check->GetValue());
}
