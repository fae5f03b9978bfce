#pragma once
// A month and a year ("MM/yyyy") with a box that says whether the bound is
// in use: the manufacturing dates of the query, which cylinders carry as a
// month and a year only. The day of the date it was given is kept, so a
// bound read from a report file comes back as it was unless it is changed.

#include <wx/datetime.h>
#include <wx/panel.h>

class wxCheckBox;
class wxChoice;
class wxSpinCtrl;

class MonthPicker : public wxPanel
{
public:
    static constexpr int kFirstYear = 1900;
    static constexpr int kLastYear = 2099;

    MonthPicker(wxWindow* parent, int id);

    // Shows `date` (today's month when it is not valid); the box is ticked
    // when the bound is in use. The fields of an unused bound are greyed.
    void SetValue(const wxDateTime& date, bool inUse);
    bool IsInUse() const;
    // The month and year shown, on the day of the date given (the month's
    // last day when it has fewer).
    wxDateTime GetDate() const;

    wxCheckBox* GetCheck() const { return m_check; }
    wxChoice* GetMonth() const { return m_month; }
    wxSpinCtrl* GetYear() const { return m_year; }

private:
    void EnableFields();

    wxCheckBox* m_check = nullptr;
    wxChoice* m_month = nullptr;
    wxSpinCtrl* m_year = nullptr;
    wxDateTime::wxDateTime_t m_day = 1;
};
