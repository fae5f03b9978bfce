/*
 * Fills wx item containers in two ways. One takes an open inspection database's selection values
 * of one type and keeps the current value selectable; the other adds the three pressure units with
 * their codes as item data.
 */
#include "program/panes/SelectionCombo.h"

#include "program/panes/IInspectionInfoDatabase.h"
#include "program/rules/PressureUnits.h"
#include "ui/WxText.h"

#include <wx/ctrlsub.h>

#include <cstdint>
#include <utility>

namespace SelectionCombo
{
void FillSelectionCombo(wxItemContainer& combo, IInspectionInfoDatabase* database, int valueType,
                        const CString& current, bool reset)
{
    if (database == nullptr || !database->IsOpen())
        return;
    if (reset)
        combo.Clear();
    for (const CString& value : database->GetSelectionValues(valueType))
        combo.Append(ToWx(value));
    const wxString text = ToWx(current);
    // Finds the first exact, case-sensitive match; for example, a current value not in the list is
    // appended and selected, while an empty one changes no selection.
    int index = combo.FindString(text, true);
    if (index == wxNOT_FOUND && !current.IsEmpty())
        index = combo.Append(text);
    if (index != wxNOT_FOUND)
        combo.SetSelection(index);
}

int FillThreeItemCombo(wxItemContainer& combo, int unitCode)
{
    constexpr std::pair<const char*, int> kUnits[] = {
        {"PSI", PressureUnits::kPSI},
        {"BAR", PressureUnits::kBAR},
        {"KPA", PressureUnits::kKPA},
    };
    for (const auto& [name, code] : kUnits)
    {
        // The unit code travels in the pointer-sized item data through intptr_t; readers cast it
        // back the same way.
        const int index =
            combo.Append(name, reinterpret_cast<void*>(static_cast<std::intptr_t>(code)));
        if (code == unitCode)
            combo.SetSelection(index);
    }
    // On a list that was not empty the count includes the earlier entries as well.
    return static_cast<int>(combo.GetCount());
}
} // namespace SelectionCombo
