#include "signal/CylinderRules.h"

#include "base/MessageBox.h"

#include <mutex>

namespace CylinderRules
{
namespace
{

struct ModelTransition
{
    const char* model;
    int year;
    int month;
};

// Models of the makers that changed alloy model by model: made before the
// first day of the month given, a cylinder is 6351, later 6061.
constexpr ModelTransition kModelTransitions[] = {
    {"S30", 1988, 5},   {"S63", 1988, 5},   {"S40", 1988, 6},  {"S50", 1988, 4},  {"S92", 1988, 4},
    {"S72", 1987, 8},   {"S100", 1987, 8},  {"S80", 1988, 1},  {"S808", 1987, 5}, {"L7", 1987, 9},
    {"L8", 1987, 9},    {"L13", 1988, 5},   {"L15", 1989, 1},  {"L26", 1988, 2},  {"L45", 1987, 11},
    {"C1.2", 1989, 1},  {"C1.5", 1989, 1},  {"C2", 1988, 11},  {"C10", 1988, 8},  {"C5", 1988, 6},
    {"C15", 1987, 11},  {"C20", 1988, 4},   {"C35", 1988, 4},  {"C50", 1988, 2},  {"M9", 1988, 1},
    {"MD15", 1987, 12}, {"ME24", 1987, 12}, {"N22", 1988, 5},  {"N150", 1988, 5}, {"N33", 1988, 11},
    {"N60", 1987, 12},  {"N122", 1987, 12}, {"N88", 1988, 12},
};

// Days from the first day of the window of maker "CATALINA" to its last.
constexpr double kCatalinaWindowDays = 365.0;

std::mutex& HandlerLock()
{
    static std::mutex lock;
    return lock;
}

ModelSelectionHandler& Handler()
{
    static ModelSelectionHandler handler;
    return handler;
}

ModelAnswer AskForModel(const CMapStringToPtr& table, CString& model)
{
    ModelSelectionHandler handler;
    {
        std::lock_guard<std::mutex> guard(HandlerLock());
        handler = Handler();
    }
    return handler ? handler(table, model) : ModelAnswer::Declined;
}

COleDateTime Day(int year, int month, int day)
{
    return COleDateTime(year, month, day, 0, 0, 0);
}

bool IsModelByModelMaker(const CString& maker)
{
    return maker == "LUXFER" || maker == "US DIVERS" || maker == "DACOR" || maker == "SCOTT";
}

int AlloyByModel(const CMapStringToPtr& table, const COleDateTime& made, CString& model)
{
    if (made < Day(1987, 5, 1))
        return kAlloy6351;
    if (made > Day(1989, 2, 1))
        return kAlloy6061;

    model.Trim();
    if (model.IsEmpty())
    {
        CString chosen;
        if (AskForModel(table, chosen) != ModelAnswer::Chosen)
        {
            model.Empty();
            return kAlloy6351;
        }
        model = chosen;
    }

    void* entry = nullptr;
    if (!table.Lookup(model, entry))
        return kAlloy6061; // "Other" included: such models were always 6061
    const auto* transition = static_cast<const COleDateTime*>(entry);
    if (transition == nullptr)
    {
        AfxMessageBox("Could not determine alloy transition date.");
        return kAlloy6351;
    }
    return made < *transition ? kAlloy6351 : kAlloy6061;
}

} // namespace

ModelSelectionHandler SetModelSelectionHandler(ModelSelectionHandler handler)
{
    std::lock_guard<std::mutex> guard(HandlerLock());
    ModelSelectionHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void BuildModelTable(CMapStringToPtr& table)
{
    // The table owns its dates by pointer, as its users expect of it;
    // FreeModelTable deletes them.
    for (const ModelTransition& row : kModelTransitions)
        table.SetAt(row.model, new COleDateTime(Day(row.year, row.month, 1)));
}

void FreeModelTable(CMapStringToPtr& table)
{
    POSITION position = table.GetStartPosition();
    while (position != nullptr)
    {
        CString model;
        void* date = nullptr;
        table.GetNextAssoc(position, model, date);
        delete static_cast<COleDateTime*>(date);
    }
    table.RemoveAll();
}

int GetAlloyTransitionDate(const CMapStringToPtr& table, const CString& /*serialNumber*/,
                           const CString& manufacturer, const COleDateTime& manufactureDate,
                           CString& model)
{
    CString maker(manufacturer);
    maker.MakeUpper();

    // A missing or invalid date compares neither earlier nor later than
    // anything (every comparison with it is false), so each rule takes its
    // later alloy, and the model decides for the makers that changed model
    // by model.
    const COleDateTime& made = manufactureDate;
    if (IsModelByModelMaker(maker))
        return AlloyByModel(table, made, model);
    if (maker == "WALTER KIDDE")
        return made <= Day(1990, 2, 1) ? kAlloy6351 : kAlloy6061;
    if (maker == "CATALINA")
    {
        const COleDateTime first = Day(1995, 1, 1);
        const COleDateTime last = first + COleDateTimeSpan(kCatalinaWindowDays);
        return made >= first && made <= last ? kAlloy6061Window : kAlloy6061;
    }
    if (maker == "CLIFF-IMPACT")
        return made <= Day(1990, 7, 1) ? kAlloy6351 : kAlloy6061;
    if (maker == "CIG GAS CYLINDERS")
        return made <= Day(1990, 12, 31) ? kAlloy6351 : kAlloy6061;
    // These makers used 6061 only, whatever the date.
    if (maker == "SCI" || maker == "HY-MARK")
        return kAlloy6061;
    return made < Day(1990, 2, 1) ? kAlloy6351 : kAlloy6061;
}

CString GetAlloyName(int alloyCode)
{
    switch (alloyCode)
    {
    case kAlloyNotDetermined:
        return "Unknown";
    case kAlloy6061:
    case kAlloy6061Window:
        return "6061";
    case kAlloy6351:
        return "6351";
    default:
        return CString();
    }
}

int GetMinimumThreadSpan(int alloyCode)
{
    return alloyCode == kAlloy6061 || alloyCode == kAlloy6061Window ? 3 : 2;
}

bool IsScubaScbaOrOxygen(CString text)
{
    text.Trim();
    text.MakeUpper();
    return text == "SCUBA" || text == "SCBA" || text == "OXYGEN";
}

} // namespace CylinderRules
