#pragma once
// A month and a year ("MM/yyyy") with a box that says whether the bound is
// in use: the manufacturing dates of the query, which cylinders carry as a
// month and a year only. The day of the date it was given is kept, so a
// bound read from a report file comes back as it was unless it is changed.

#include "ui/MonthYearPicker.h"

#include <wx/datetime.h>
#include <wx/panel.h>

class wxCheckBox;

class MonthPicker : public wxPanel
{
public:
    MonthPicker(wxWindow* parent, int id);

    // Shows `date` (today's month when it is not valid); the box is ticked
    // when the bound is in use. The fields of an unused bound are greyed.
    void SetValue(const wxDateTime& date, bool inUse);
    bool IsInUse() const;
    // The month and year shown, on the day of the date given (the month's
    // last day when it has fewer).
    wxDateTime GetDate() const;

    wxCheckBox* GetCheck() const { return m_check; }
    wxChoice* GetMonth() const { return m_picker->GetMonth(); }
    wxSpinCtrl* GetYear() const { return m_picker->GetYear(); }

private:
    void EnableFields();

    wxCheckBox* m_check = nullptr;
    MonthYearPicker* m_picker = nullptr;
};
