/*
 * Builds the text of each face format's default regions from one table of the first face and a
 * per-format scale, and registers those texts once as strings. A part's rectangle is then read
 * back from that text. Each Default call registers the strings before loading them, so they exist
 * however early the first call comes.
 */
#include "objects/MontageRegions.h"

#include "base/StringTable.h"
#include "objects/MontageSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace montageregions
{
namespace
{
// The first face: outline, hair, ears, nose, eyes, brows, mouth, chin,
// cheeks, forehead and the whole frame for extras.
constexpr int kFirstFaceRegions[MontageSettings::kParts][4] = {
    {40, 40, 360, 380},   {40, 0, 360, 200},    {20, 140, 380, 260}, {160, 180, 240, 270},
    {90, 150, 180, 200},  {220, 150, 310, 200}, {90, 120, 180, 145}, {220, 120, 310, 145},
    {130, 280, 270, 340}, {100, 300, 300, 380}, {60, 200, 340, 300}, {120, 60, 280, 140},
    {0, 0, 400, 400}};

// The other faces are the first one drawn narrower, wider, longer, rounder
// or smaller about the frame's centre (per mille across and down).
constexpr int kFaceScales[kFormats][2] = {{1000, 1000}, {860, 1000}, {1000, 900},
                                          {920, 1000},  {1000, 960}, {800, 800}};

int ScaledAboutCentre(int value, int perMille)
{
    // Scaled about 200, the frame's centre, with integer division truncating toward zero, then
    // held to the frame. For example, 40 at 860 per mille gives 200 + (-160 * 860) / 1000 = 200 -
    // 137 = 63.
    return std::clamp(200 + (value - 200) * perMille / 1000, 0, 400);
}

void RegisterRegionStrings()
{
    // The static initialiser runs the lambda once, so later calls register nothing again. The
    // texts are static, so the pointers passed to AfxRegisterStrings stay valid after the lambda
    // ends.
    static const bool registered = []
    {
        static std::string texts[kFormats];
        for (int format = 0; format < kFormats; ++format)
        {
            std::string& text = texts[format];
            for (const auto& r : kFirstFaceRegions)
                for (int i = 0; i < 4; ++i)
                {
                    if (!text.empty())
                        text += ',';
                    // Even positions (left, right) take the across scale, odd ones (top, bottom)
                    // the down scale.
                    text += std::to_string(ScaledAboutCentre(r[i], kFaceScales[format][i % 2]));
                }
        }
        for (int format = 0; format < kFormats; ++format)
            AfxRegisterStrings({{kFirstString + format, texts[format].c_str()}});
        return true;
    }();
    (void)registered;
}
} // namespace

bool Default(int format, int part, CRect& region)
{
    RegisterRegionStrings();
    if (part < 0 || part >= MontageSettings::kParts)
        return false;
    CString text;
    if (!AfxLoadString(kFirstString + std::clamp(format, 0, kFormats - 1), text))
        return false;
    const char* at = text.GetString();
    int numbers[4];
    // Reads numbers up to the part's own four and keeps only those; part 2, for example, reads
    // twelve and keeps the 9th to 12th. A missing number returns false before `region` is
    // assigned.
    for (int index = 0; index < 4 * (part + 1); ++index)
    {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        if (end == at)
            return false;
        if (index >= 4 * part)
            numbers[index - 4 * part] = static_cast<int>(std::clamp(value, -32768L, 32767L));
        at = *end == ',' ? end + 1 : end;
    }
    region = CRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}
} // namespace montageregions
