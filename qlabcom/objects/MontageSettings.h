#pragma once
// The settings of a face montage, held by the montage object and its panel:
// face format, style, the region and variant of each of the 13 parts and
// four effect values.

#include "base/Archive.h"
#include "base/Rect.h"

#include <array>

struct MontageSettings
{
    static constexpr int kParts = 13;

    int version = 1;
    int format = 0;
    int style = 0;
    std::array<CRect, kParts> regions{};
    std::array<int, kParts> partNumbers{};
    // Held whole; the record keeps the low byte of each.
    std::array<int, 4> effects{};

    MontageSettings();
    // The part regions a face format starts with (in the 400 x 400 frame).
    void SetDefaultRegions(int format);
    // A part number beyond its part's variants shows nothing (0).
    static int BoundPartNumber(int part, int number);

    void Serialize(CArchive& ar);
};
