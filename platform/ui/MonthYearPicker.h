#pragma once
// A date shown as a month and a year ("MM/yyyy"), as a date picker with that
// display format shows it: the month in a list, the year in a spin box. The
// day and time of the date it was given are kept, so a date that is only
// looked at comes back as it was. A change of the month or the year sends
// wxEVT_DATE_CHANGED with the control's id, as the date picker does.
//
// Given no date, it shows neither a month nor a year and gives no date back,
// so that a date nobody gave does not come back as this month's. Choosing a
// month (or a year) gives it a date again, the other part taken from today.

#include <wx/datetime.h>
#include <wx/panel.h>

class wxChoice;
class wxSpinCtrl;

class MonthYearPicker : public wxPanel
{
public:
    static constexpr int kFirstYear = 1900;
    static constexpr int kLastYear = 2099;

    MonthYearPicker(wxWindow* parent, int id);

    // Shows `date`'s month and year, or nothing when it is not valid.
    void SetValue(const wxDateTime& date);
    // The date given, on the month and year shown (on the month's last day
    // when it has fewer days); an invalid date while no month is shown.
    wxDateTime GetValue() const;

    wxChoice* GetMonth() const { return m_month; }
    wxSpinCtrl* GetYear() const { return m_year; }

private:
    void OnMonthChosen();
    void OnYearChanged();
    void SendChanged();

    wxChoice* m_month = nullptr;
    wxSpinCtrl* m_year = nullptr;
    wxDateTime m_date;
};
