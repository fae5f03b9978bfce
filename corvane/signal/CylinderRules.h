#pragma once
// The alloy of an aluminium cylinder from its maker, manufacture date and,
// for one group of makers, its model number. Makers moved from the crack-prone
// 6351 alloy to 6061 over the years, and the thread analysis judges its
// findings by the alloy.
//
// When the model is needed and not known, the inspector is asked for it
// through a handler that the window layer installs (the model-selection
// dialog). A question that ended without a model leaves the model empty and
// the alloy 6351, the cautious answer; so does a missing handler.

#include "base/MapStringToPtr.h"
#include "base/OleDateTime.h"
#include "base/String.h"

#include <functional>

namespace CylinderRules
{

constexpr int kAlloyNotDetermined = 0;
constexpr int kAlloy6061 = 1;
constexpr int kAlloy6351 = 2;
// 6061 from the one-year window of one maker; analysis texts speak of
// questionable features instead of cracks for it.
constexpr int kAlloy6061Window = 3;

// How the question for the cylinder model ended.
enum class ModelAnswer
{
    // The inspector chose a model and pressed OK.
    Chosen,
    // The question was shown and ended in any other way.
    Declined,
};

// Asks for the cylinder model: gets the model table (model code to its
// transition date, a COleDateTime*) and, answering Chosen, puts the chosen
// code in `model` ("Other" for a model not in the table).
using ModelSelectionHandler =
    std::function<ModelAnswer(const CMapStringToPtr& table, CString& model)>;

// Installs the handler (an empty one removes it) and returns the previous one.
ModelSelectionHandler SetModelSelectionHandler(ModelSelectionHandler handler);

// Fills `table` with the models whose alloy changed, each with a new date (day
// 1 of the month of the change, 00:00) that the table owns.
void BuildModelTable(CMapStringToPtr& table);
// Deletes the table's dates and empties it.
void FreeModelTable(CMapStringToPtr& table);

// The model table, its dates freed however the rules return.
class ModelTable
{
public:
    ModelTable() { BuildModelTable(m_table); }
    ~ModelTable() { FreeModelTable(m_table); }
    ModelTable(const ModelTable&) = delete;
    ModelTable& operator=(const ModelTable&) = delete;
    const CMapStringToPtr& Get() const { return m_table; }

private:
    CMapStringToPtr m_table;
};

// The alloy code of a cylinder. `model` is trimmed and, when the inspector is
// asked, receives the answer (emptied when there is none). A missing or
// invalid manufacture date is neither earlier nor later than any date of the
// rules. The serial number is not consulted.
int GetAlloyTransitionDate(const CMapStringToPtr& table, const CString& serialNumber,
                           const CString& manufacturer, const COleDateTime& manufactureDate,
                           CString& model);

// "Unknown", "6061" or "6351"; empty for codes that are none of these.
CString GetAlloyName(int alloyCode);
// Threads an indication must span to count as a finding: 3 for 6061, else 2.
int GetMinimumThreadSpan(int alloyCode);

// Whether a market or cylinder type, trimmed and upper-cased, is "SCUBA",
// "SCBA" or "OXYGEN": the cylinders the alloy rules apply to.
bool IsScubaScbaOrOxygen(CString text);

} // namespace CylinderRules
