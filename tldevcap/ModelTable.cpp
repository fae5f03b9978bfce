#include "tldevcap/models/ModelTable.h"

namespace tldevcap
{

namespace
{

constexpr char FoldAsciiCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Stops at the first difference, so a caller's name is never read further
// than the table's name plus its terminator.
bool SameNameIgnoringCase(const char* name, const char* tableName)
{
    for (;; ++name, ++tableName)
    {
        if (FoldAsciiCase(*name) != FoldAsciiCase(*tableName))
            return false;
        if (*tableName == '\0')
            return true;
    }
}

} // namespace

const ModelRow& FindModelRow(const char* name) noexcept
{
    if (name == nullptr)
        return kUnlistedModel;
    for (const ModelRow& row : kModelRows)
        if (SameNameIgnoringCase(name, row.driverName))
            return row;
    return kUnlistedModel;
}

} // namespace tldevcap
