#pragma once
// What the six preference pages share: the port lists (the machine's COM
// ports, with the held port picked or added), the unit and country lists
// whose entries carry their value as item data, and the few layout pieces
// every page is built from.

#include "base/String.h"

#include <initializer_list>
#include <utility>
#include <vector>

class CDataExchange;
class wxComboBox;
class wxSizer;
class wxWindow;

namespace PreferencesControls
{
// A sorted drop-down list with an edit field.
wxComboBox* CreateList(wxWindow* parent, int id, int width = 120);

// Empties the list and adds the ports (the list keeps them sorted).
void FillPortList(wxComboBox* list, const std::vector<CString>& ports);
// Picks the first entry that begins with the held port (any case); when
// none does, the held port trimmed and in upper case is added and picked,
// or, when that is empty, the first entry is picked.
void SelectHeldPort(wxComboBox* list, const CString& held);

// A port list's value: the text in its edit field when the values are
// taken; going into the list, the held port is picked as above.
void DDX_Port(CDataExchange* pDX, int id, CString& port);

// Adds the entries with their values as item data and picks the one of
// `value` (none for another value).
void FillValueList(wxComboBox* list, std::initializer_list<std::pair<const char*, int>> entries,
                   int value);
void SelectValue(wxComboBox* list, int value);
// The picked entry's value into `value`; unchanged when no entry is picked.
void TakeSelectedValue(wxComboBox* list, int& value);

// A check box of that id and text added to the sizer.
void AddCheck(wxWindow* parent, wxSizer* sizer, int id, const char* text);
// "label [edit] unit" in one row.
void AddNumberRow(wxWindow* parent, wxSizer* sizer, int id, const char* label,
                  const char* unit = nullptr);
} // namespace PreferencesControls
