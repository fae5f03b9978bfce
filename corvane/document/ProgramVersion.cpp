#include "document/ProgramVersion.h"

#include <array>
#include <cstdlib>

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "0.0.0.0"
#endif

namespace
{
constexpr int kParts = 4;
constexpr std::array<int, kParts> kWeights = {1000, 100, 10, 1};

std::array<int, kParts> PartsOf(const char* text)
{
    std::array<int, kParts> parts{};
    const char* cursor = text;
    for (int i = 0; i < kParts && cursor != nullptr && *cursor != '\0'; ++i)
    {
        char* end = nullptr;
        const long value = std::strtol(cursor, &end, 10);
        if (end == cursor)
            break;
        parts[static_cast<size_t>(i)] = static_cast<int>(value);
        cursor = *end == '.' ? end + 1 : nullptr;
    }
    return parts;
}
} // namespace

namespace ProgramVersion
{
CString GetVersionString()
{
    const std::array<int, kParts> parts = PartsOf(CORVANE_VERSION);
    CString text;
    text.Format("%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
    return text;
}

int GetVersionNumber()
{
    return VersionNumberOf(CORVANE_VERSION);
}

int VersionNumberOf(const char* versionText)
{
    const std::array<int, kParts> parts = PartsOf(versionText);
    int number = 0;
    for (int i = 0; i < kParts; ++i)
        number += parts[static_cast<size_t>(i)] * kWeights[static_cast<size_t>(i)];
    return number;
}
} // namespace ProgramVersion
