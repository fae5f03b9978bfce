#pragma once
// The pieces every form page is built from: labelled rows of edits, lists,
// check boxes, date pickers and month-and-year pickers placed by control id, radio groups that may
// have no button chosen, the data exchange of dates and radio groups, and
// the lock that shows a stored inspection with every control disabled.

#include "base/OleDateTime.h"
#include "base/String.h"
#include "base/Time.h"

#include <initializer_list>
#include <vector>

class CDataExchange;
class wxChoice;
class wxComboBox;
class wxDatePickerCtrl;
class wxFlexGridSizer;
class wxRadioButton;
class wxString;
class wxSizer;
class wxTextCtrl;
class wxWindow;
class MonthYearPicker;

namespace FormControls
{
// A two-column grid of "label control" rows.
wxFlexGridSizer* MakeRows(int columns = 2);
wxTextCtrl* AddEdit(wxWindow* parent, wxSizer* rows, int id, const char* label, long style = 0,
                    int width = 200);
wxComboBox* AddCombo(wxWindow* parent, wxSizer* rows, int id, const char* label, int width = 200,
                     long style = 0);
wxChoice* AddChoice(wxWindow* parent, wxSizer* rows, int id, const char* label,
                    std::initializer_list<const char*> items, int width = 120);
wxDatePickerCtrl* AddDate(wxWindow* parent, wxSizer* rows, int id, const char* label,
                          bool allowNone = false);
// A date picker shown as "MM/yyyy".
MonthYearPicker* AddMonthYear(wxWindow* parent, wxSizer* rows, int id, const char* label);
void AddCheck(wxWindow* parent, wxSizer* sizer, int id, const char* text);
// A multi-line edit under its caption.
wxTextCtrl* AddTextBlock(wxWindow* parent, wxSizer* sizer, int id, const char* caption,
                         int height = 50);
// One radio button per id, laid out in a row; at most one is chosen, and
// none may be.
void AddRadioGroup(wxWindow* parent, wxSizer* sizer, std::initializer_list<int> ids,
                   std::initializer_list<const char*> texts, int orientation);
// Makes the radio buttons of these ids one group: choosing one clears the
// others.
void JoinRadioGroup(wxWindow* parent, const std::vector<int>& ids);
// A radio button that can be cleared without choosing another: GTK never
// clears a lone radio button, so each gets a hidden partner in a group of
// two, which is chosen in its place.
wxRadioButton* CreateRadio(wxWindow* parent, int id, const wxString& text);
// Chooses or clears a button made by CreateRadio.
void SetRadio(wxRadioButton* button, bool chosen);

// The chosen button's position, or `none` when none is chosen.
void DDX_RadioGroup(CDataExchange* pDX, const std::vector<int>& ids, int& value, int none);
void DDX_Date(CDataExchange* pDX, int id, COleDateTime& value);
void DDX_Date(CDataExchange* pDX, int id, CTime& value);
// A choice list's selected index (unchanged when none is selected).
void DDX_Choice(CDataExchange* pDX, int id, int& index);

// Every control of the page disabled.
void LockControls(wxWindow* page);
void EnableControl(wxWindow* page, int id, bool enable);
} // namespace FormControls
