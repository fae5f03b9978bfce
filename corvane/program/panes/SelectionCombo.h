#pragma once
// The fillers of the program's lists that the panes, forms and dialogs
// share: the selection values of one type from the database, and the three
// pressure units. They fill any wx list (combo box or choice).

#include "base/String.h"

class IInspectionInfoDatabase;
class wxItemContainer;

namespace SelectionCombo
{
// Adds the selection values of `valueType` in the database's order (after
// emptying the list when `reset` is set) and selects the entry equal to
// `current` (exact, case-sensitive); a `current` that is not empty and not
// in the list is added and selected. Does nothing without an open database.
void FillSelectionCombo(wxItemContainer& combo, IInspectionInfoDatabase* database, int valueType,
                        const CString& current, bool reset);

// Adds "PSI", "BAR" and "KPA" with the item data 0, 1 and 2 (the
// pressure-unit codes) and selects the one of `unitCode`; for any other
// code the selection is left alone. Returns the number of entries.
int FillThreeItemCombo(wxItemContainer& combo, int unitCode);
} // namespace SelectionCombo
