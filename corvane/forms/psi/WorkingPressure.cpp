#include "forms/psi/WorkingPressure.h"

#include "forms/records/PSIFormData.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{
constexpr const char* kUnitWords[] = {"PSI", "BAR", "KPA"};

// A whole number with blanks around it, nothing else.
bool ParseWholeNumber(CString text, int& value)
{
    text.Trim();
    if (text.IsEmpty())
        return false;
    const char* begin = text;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(begin, &end, 10);
    if (end == begin || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}
} // namespace

WorkingPressureParts SplitWorkingPressure(const CString& text, int defaultUnitIndex)
{
    CString upper = text;
    upper.MakeUpper();
    upper.Trim();
    WorkingPressureParts parts;
    parts.m_nUnitIndex = defaultUnitIndex;
    parts.m_strNumber = upper;
    for (int unit = 0; unit < CPSIFormData::kPressureUnitCount; ++unit)
    {
        const int at = upper.Find(kUnitWords[unit]);
        if (at < 0)
            continue;
        parts.m_nUnitIndex = unit;
        parts.m_strNumber = upper.Left(at);
        parts.m_strNumber.Trim();
        break;
    }
    return parts;
}

CString PressureUnitWord(int unitIndex)
{
    if (unitIndex < 0 || unitIndex >= CPSIFormData::kPressureUnitCount)
        return CString();
    return kUnitWords[unitIndex];
}

int PressureUnitIndex(const CString& word)
{
    CString upper = word;
    upper.MakeUpper();
    upper.Trim();
    for (int unit = 0; unit < CPSIFormData::kPressureUnitCount; ++unit)
    {
        if (upper == kUnitWords[unit])
            return unit;
    }
    return -1;
}

bool ComposeWorkingPressure(const CString& typed, int unitIndex, CString& stored)
{
    if (unitIndex < 0 || unitIndex >= CPSIFormData::kPressureUnitCount)
    {
        stored = typed;
        return true;
    }
    CString trimmed = typed;
    trimmed.Trim();
    // No pressure known: nothing to put a unit to.
    if (trimmed.IsEmpty())
    {
        stored.Empty();
        return true;
    }
    int number = 0;
    if (!ParseWholeNumber(trimmed, number))
        return false;
    stored = CPSIFormData::FormatWorkingPressure(number, unitIndex, typed);
    return true;
}
