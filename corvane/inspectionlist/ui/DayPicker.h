#pragma once
// A date with a box that says whether the bound is in use: the inspection
// (hydro test) dates of the query. A bound not in use keeps its date and
// shows it greyed until its box is ticked, as a date field with a check box
// shows none while it holds one.

#include <wx/datetime.h>
#include <wx/panel.h>

class wxCheckBox;
class wxDatePickerCtrl;

class DayPicker : public wxPanel
{
public:
    DayPicker(wxWindow* parent, int id);

    // Shows `date` (today when it is not valid); the box is ticked when the
    // bound is in use.
    void SetValue(const wxDateTime& date, bool inUse);
    bool IsInUse() const;
    wxDateTime GetDate() const;

    wxCheckBox* GetCheck() const { return m_check; }
    wxDatePickerCtrl* GetDateCtrl() const { return m_date; }

private:
    void EnableDate();

    wxCheckBox* m_check = nullptr;
    wxDatePickerCtrl* m_date = nullptr;
};
