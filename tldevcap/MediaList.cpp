/*
 * Writes the media-list and printable-area answers for one media set as fixed-layout little-endian
 * records in a caller's buffer. Both answers count records through RecordCount, so their counts
 * agree: fixed labels first, then each continuous medium once per repetition. A null buffer gets
 * the count only, so the caller can size its buffer and call again. WriteMediaRecord turns one
 * table entry into a 138-byte record and widens continuous media for repetitions above zero.
 */
#include "tldevcap/MediaList.h"

#include "tldevcap/LittleEndian.h"
#include "tldevcap/MyDeviceCapabilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tldevcap
{

namespace
{

// Media record layout, as the label server copies it into its paper record.
constexpr int kIdAt = 0;
constexpr int kPhysicalLengthAt = 2;
constexpr int kLengthAt = 4;
constexpr int kOffsetAlongAt = 6;
constexpr int kPrintableLengthAt = 8;
constexpr int kHeightValueAt = 10;
constexpr int kMetricNameAt = 12;
constexpr int kInchNameAt = 62;
// Each name field is 50 bytes: the metric name fills 12 to 61 and the inch name 62 to 111, so the
// width fields start at 112.
constexpr int kNameFieldSize = 50;
constexpr int kPhysicalWidthAt = 112;
constexpr int kWidthAt = 114;
constexpr int kOffsetAcrossAt = 116;
constexpr int kPrintableWidthAt = 118;
constexpr int kPrintableWidthMmAt = 120;
constexpr int kPrintableLengthMmAt = 122;
constexpr int kMediaFlagsAt = 124;
constexpr int kTableIdAt = 128;
constexpr int kRepetitionAt = 130;
// Bytes 131 to 137 are the caller's and stay as they are.

// Ids of rolls offered several widths side by side: after the table's own.
constexpr int kRepeatedIdBase = 271;
// Example: the third continuous entry (index 2) at repetition 1 gets id 2 + 6 × 1 + 271 = 279.
constexpr int kRepeatedIdStride = 6;

constexpr int kTenthsOfMmPerInch = 254;

int TenthsOfMm(int dots, int dotsPerInch)
{
    // Integer division truncates: 696 dots at 300 dpi is 696 × 254 / 300 = 589 tenths. A
    // dots-per-inch of zero or less gives 0 instead of dividing.
    return dotsPerInch > 0 ? dots * kTenthsOfMmPerInch / dotsPerInch : 0;
}

// A NUL-terminated name in a fixed field, cut to fit, the rest zero so that no
// stale bytes of the caller's buffer travel on with the name.
void PutName(std::uint8_t* field, const char* name, int copies)
{
    // The buffer is twice the field so the name and its " x N" suffix fit before the cut; snprintf
    // itself stops at 99 characters and terminates.
    char text[2 * kNameFieldSize];
    if (copies > 1)
        std::snprintf(text, sizeof text, "%s x %d", name, copies);
    else
        std::snprintf(text, sizeof text, "%s", name);
    // At most 49 bytes are copied, so the field's last byte stays zero as the terminator.
    const std::size_t length = std::min(std::strlen(text), std::size_t{kNameFieldSize - 1});
    std::memset(field, 0, kNameFieldSize);
    std::memcpy(field, text, length);
}

} // namespace

void WriteMediaRecord(std::uint8_t* record, const MediaEntry& entry, int index, int repetition,
                      int dotsPerInch) noexcept
{
    const int copies = repetition + 1;
    int id = entry.id;
    int physicalWidth = entry.physicalWidth;
    int width = entry.width;
    int printableWidth = entry.printableWidth;
    int printableWidthMm = entry.printableWidthMm;
    // Above repetition 0 the widths are rebuilt for copies rolls side by side, with the
    // across-margin once on each outer side; this relies on the tables keeping physical width =
    // printable width + 2 × offsetAcross.
    if (repetition > 0)
    {
        id = index + kRepeatedIdStride * repetition + kRepeatedIdBase;
        printableWidth = copies * entry.printableWidth;
        // Example: the 62 mm roll (printable 696, offset 18) at repetition 1 and 300 dpi gives
        // printable 1392, physical 1428, width 1209 and printable 1178 tenths.
        physicalWidth = printableWidth + 2 * entry.offsetAcross;
        width = TenthsOfMm(physicalWidth, dotsPerInch);
        printableWidthMm = TenthsOfMm(printableWidth, dotsPerInch);
    }

    PutSignedWord(record + kIdAt, id);
    PutSignedWord(record + kPhysicalLengthAt, entry.physicalLength);
    PutSignedWord(record + kLengthAt, entry.length);
    PutSignedWord(record + kOffsetAlongAt, entry.offsetAlong);
    PutSignedWord(record + kPrintableLengthAt, entry.printableLength);
    PutSignedWord(record + kHeightValueAt, entry.heightValue);
    PutName(record + kMetricNameAt, entry.metricName, copies);
    PutName(record + kInchNameAt, entry.inchName, copies);
    PutSignedWord(record + kPhysicalWidthAt, physicalWidth);
    PutSignedWord(record + kWidthAt, width);
    PutSignedWord(record + kOffsetAcrossAt, entry.offsetAcross);
    PutSignedWord(record + kPrintableWidthAt, printableWidth);
    PutSignedWord(record + kPrintableWidthMmAt, printableWidthMm);
    PutSignedWord(record + kPrintableLengthMmAt, entry.printableLengthMm);
    PutDword(record + kMediaFlagsAt, entry.mediaFlags);
    PutSignedWord(record + kTableIdAt, entry.id);
    record[kRepetitionAt] = static_cast<std::uint8_t>(copies);
}

void WritePrintableAreaRecord(std::uint8_t* record, const PrintableArea& area) noexcept
{
    PutDword(record + 0, area.flags);
    PutDword(record + 4, area.left);
    PutDword(record + 8, area.top);
    PutDword(record + 12, area.right);
    PutDword(record + 16, area.bottom);
}

namespace
{

// A negative repetition count counts as zero, as the write loop then runs no times. Example: 7
// labels and 3 rolls with one repetition give 10 records.
std::int32_t RecordCount(const MediaSet& set, int repetitionCount)
{
    return static_cast<std::int32_t>(set.fixedLabels.size() +
                                     std::max(repetitionCount, 0) * set.continuous.size());
}

} // namespace

std::int32_t AnswerMediaList(const MediaSet& set, int repetitionCount,
                             std::uint8_t* output) noexcept
{
    if (output == nullptr)
        return RecordCount(set, repetitionCount);

    std::uint8_t* record = output;
    for (std::size_t i = 0; i < set.fixedLabels.size(); ++i, record += kMediaRecordSize)
        WriteMediaRecord(record, set.fixedLabels[i], static_cast<int>(i), 0, 0);
    // Every continuous entry at repetition 0 comes before those at repetition 1, and so on; the
    // buffer must hold count × 138 bytes.
    for (int r = 0; r < repetitionCount; ++r)
        for (std::size_t i = 0; i < set.continuous.size(); ++i, record += kMediaRecordSize)
            WriteMediaRecord(record, set.continuous[i], static_cast<int>(i), r,
                             set.continuousDotsPerInch);
    return RecordCount(set, repetitionCount);
}

std::int32_t AnswerPrintableAreas(const MediaSet& set, int repetitionCount,
                                  std::uint8_t* output) noexcept
{
    // The table must hold the shared record that follows the fixed labels.
    if (set.printableAreas.size() <= set.fixedLabels.size())
        return kNotSupported;
    const std::int32_t count = RecordCount(set, repetitionCount);
    if (output == nullptr)
        return count;

    const std::size_t fixedCount = set.fixedLabels.size();
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Each fixed label gets its own row; every continuous record, at any repetition, gets the
        // shared row at fixedCount. With 7 labels and 3 rolls, records 0 to 6 use rows 0 to 6 and
        // records 7 to 9 use row 7.
        const std::size_t row = std::min(static_cast<std::size_t>(i), fixedCount);
        WritePrintableAreaRecord(output + i * kPrintableAreaRecordSize, set.printableAreas[row]);
    }
    return count;
}

} // namespace tldevcap
