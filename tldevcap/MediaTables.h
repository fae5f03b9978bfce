#pragma once
// The media the label printers take: tapes, die-cut labels and continuous
// rolls, with their geometry in printer dots and in tenths of a millimetre,
// and the printable-area records of the label and roll printers.

#include "tldevcap/models/ModelTable.h"

#include <cstdint>
#include <span>

namespace tldevcap
{

struct MediaEntry
{
    std::int16_t id;
    std::int16_t physicalWidth;     // dots
    std::int16_t physicalLength;    // dots
    std::int16_t width;             // 0.1 mm
    std::int16_t length;            // 0.1 mm
    std::int16_t offsetAcross;      // dots
    std::int16_t offsetAlong;       // dots
    std::int16_t printableWidth;    // dots
    std::int16_t printableLength;   // dots
    std::int16_t printableWidthMm;  // 0.1 mm
    std::int16_t printableLengthMm; // 0.1 mm
    std::int16_t heightValue;       // dots, passed on to the caller as it stands
    const char* metricName;
    const char* inchName;
    std::uint32_t mediaFlags;
};

inline constexpr std::uint32_t kDieCutLabelFlags = 16;
inline constexpr std::uint32_t kTapeOrRollFlags = 0;

struct PrintableArea
{
    std::uint32_t flags;
    std::uint32_t left;
    std::uint32_t top;
    std::uint32_t right;
    std::uint32_t bottom;
};

// What one model prints on: die-cut labels first, then continuous media. The
// printable-area table has one record per fixed label and one after them that
// every continuous medium shares; it is empty for tape printers.
struct MediaSet
{
    std::span<const MediaEntry> fixedLabels;
    std::span<const MediaEntry> continuous;
    int continuousDotsPerInch;
    std::span<const PrintableArea> printableAreas;
};

// Null for MediaSetId::None.
const MediaSet* FindMediaSet(MediaSetId id) noexcept;

} // namespace tldevcap
