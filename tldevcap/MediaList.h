#pragma once
// The two list answers: the media records (capability 257) and the
// printable-area records (capability 279) of one model's media set.

#include "tldevcap/MediaTables.h"

#include <cstdint>

namespace tldevcap
{

// Continuous media may be offered several rolls wide; these printers take one.
inline constexpr int kRollRepetitionCount = 1;

// Number of media records: fixed labels + repetitions x continuous media.
// With an output buffer, also writes that many 138-byte records into it.
std::int32_t AnswerMediaList(const MediaSet& set, int repetitionCount,
                             std::uint8_t* output) noexcept;

// Number of printable-area records, one for each media record; kNotSupported
// when the set has no printable-area table. With an output buffer, also
// writes that many 20-byte records into it.
std::int32_t AnswerPrintableAreas(const MediaSet& set, int repetitionCount,
                                  std::uint8_t* output) noexcept;

// One media record for a table entry. repetition 0 is the entry as it stands;
// repetition r > 0 is r + 1 rolls side by side, numbered after the table's
// own ids; index is the entry's position in its table.
void WriteMediaRecord(std::uint8_t* record, const MediaEntry& entry, int index, int repetition,
                      int dotsPerInch) noexcept;

void WritePrintableAreaRecord(std::uint8_t* record, const PrintableArea& area) noexcept;

} // namespace tldevcap
