/*
 * Sets up, bounds and archives a montage's settings. A new set takes format 0's regions and the
 * built-in part numbers. A part number outside 0 to its part's limit becomes 0, whether it is
 * bounded directly or loaded from an archive.
 */
#include "objects/MontageSettings.h"

#include "objects/MontageRegions.h"
#include "objects/RecordIo.h"

#include <algorithm>

namespace
{
// The highest number each part accepts; for example, BoundPartNumber turns part 12's number 12
// into 0.
constexpr int kVariants[MontageSettings::kParts] = {54, 109, 86, 65, 96, 96, 14,
                                                    14, 43,  72, 32, 20, 11};
constexpr int kDefaultPartNumbers[MontageSettings::kParts] = {30, 79, 53, 43, 27, 76, 1,
                                                              1,  36, 15, 0,  0,  0};
} // namespace

MontageSettings::MontageSettings()
{
    SetDefaultRegions(0);
    std::copy(std::begin(kDefaultPartNumbers), std::end(kDefaultPartNumbers), partNumbers.begin());
}

void MontageSettings::SetDefaultRegions(int format)
{
    for (int i = 0; i < kParts; ++i)
        montageregions::Default(format, i, regions[i]);
}

int MontageSettings::BoundPartNumber(int part, int number)
{
    if (part < 0 || part >= kParts)
        return 0;
    return (number >= 0 && number <= kVariants[part]) ? number : 0;
}

void MontageSettings::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsStoring())
    {
        // A leading zero word comes first, then the fields. Loading skips that word, reads the
        // rest in the same order and clamps the format to 0..5.
        ar << WORD{0} << static_cast<WORD>(version) << static_cast<WORD>(format)
           << static_cast<WORD>(style);
        for (const CRect& region : regions)
            StoreRect(ar, region);
        for (int number : partNumbers)
            ar << static_cast<WORD>(number);
        for (int effect : effects)
            ar << static_cast<BYTE>(effect);
        return;
    }
    LoadWord(ar);
    version = LoadWord(ar);
    format = std::clamp<int>(LoadShort(ar), 0, 5);
    style = LoadWord(ar);
    for (CRect& region : regions)
        region = LoadRect(ar);
    for (int i = 0; i < kParts; ++i)
        partNumbers[i] = BoundPartNumber(i, LoadShort(ar));
    for (int& effect : effects)
        effect = LoadByte(ar);
}
