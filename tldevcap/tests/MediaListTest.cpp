/*
 * Tests the media-list writers directly, without loading the library. AnswerMediaList and
 * AnswerPrintableAreas return a count when given a null buffer and fill records otherwise, and
 * WriteMediaRecord lays out a single record. Buffers are prefilled with a sentinel byte, so the
 * tests can see which bytes the writers leave untouched. Word reads a little-endian signed 16-bit
 * field, and Name reads a null-terminated text field.
 */
#include "tldevcap/MediaList.h"
#include "tldevcap/MyDeviceCapabilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace tldevcap;

namespace
{

constexpr std::uint8_t kSentinel = 0xCD;

int Word(const std::uint8_t* at)
{
    return static_cast<std::int16_t>(at[0] | (at[1] << 8));
}

std::string Name(const std::uint8_t* at)
{
    return std::string(reinterpret_cast<const char*>(at));
}

const MediaSet& LabelsAndRolls()
{
    // EXPECT_NE records a failure but still returns, because gtest's ASSERT macros only work in
    // functions returning void.
    const MediaSet* set = FindMediaSet(MediaSetId::LabelsAndRolls);
    EXPECT_NE(set, nullptr);
    return *set;
}

} // namespace

TEST(MediaList, RollsTwoWideFollowTheSingleRolls)
{
    const MediaSet& set = LabelsAndRolls();
    // The set's 7 labels are followed by its 3 rolls once singly and once two wide: 7 + 2 * 3 = 13
    // records, so records 7 to 9 are single rolls and 10 to 12 their two-wide copies.
    EXPECT_EQ(AnswerMediaList(set, 2, nullptr), 7 + 2 * 3);
    std::vector<std::uint8_t> list(13 * kMediaRecordSize, kSentinel);
    ASSERT_EQ(AnswerMediaList(set, 2, list.data()), 13);

    // Record 12: the 62 mm roll two wide.
    const std::uint8_t* r = list.data() + 12 * kMediaRecordSize;
    // A two-wide roll gets a shifted id, here 2 + 6 + 271 = 279, while offset 128 keeps the
    // table's own id.
    EXPECT_EQ(Word(r + 0), 2 + 6 + 271);
    EXPECT_EQ(Word(r + 2), 2125); // length unchanged
    EXPECT_EQ(Word(r + 10), 696); // height value unchanged
    EXPECT_EQ(Name(r + 12), "62mm x 2");
    EXPECT_EQ(Name(r + 62), "2-3/7\" x 2");
    EXPECT_EQ(Word(r + 118), 2 * 696);          // printable width
    EXPECT_EQ(Word(r + 112), 2 * 696 + 2 * 18); // physical width
    // Tenths of a millimetre at the rolls' 300 dpi, truncated.
    EXPECT_EQ(Word(r + 114), 1428 * 254 / 300); // 1209
    EXPECT_EQ(Word(r + 120), 1392 * 254 / 300); // 1178
    EXPECT_EQ(Word(r + 128), 259);              // the table's id
    EXPECT_EQ(r[130], 2);
    // Bytes 131 to the end of the record are never written.
    EXPECT_TRUE(std::all_of(r + 131, r + kMediaRecordSize, [](auto b) { return b == kSentinel; }));

    // Record 9 is still the single 62 mm roll.
    const std::uint8_t* single = list.data() + 9 * kMediaRecordSize;
    EXPECT_EQ(Word(single + 0), 259);
    EXPECT_EQ(Word(single + 114), 620);
    EXPECT_EQ(Name(single + 12), "62mm");
    EXPECT_EQ(single[130], 1);
}

TEST(MediaList, EveryRepeatedRollSharesThePrintableAreaAfterTheLabels)
{
    const MediaSet& set = LabelsAndRolls();
    std::vector<std::uint8_t> areas(14 * kPrintableAreaRecordSize, kSentinel);
    // There is room for 14 records but 13 are written, so the fourteenth must keep the sentinel.
    ASSERT_EQ(AnswerPrintableAreas(set, 2, areas.data()), 13);
    const std::uint8_t zero[kPrintableAreaRecordSize] = {};
    // All six roll records, single and repeated, have all-zero areas.
    for (int i = 7; i < 13; ++i)
        EXPECT_EQ(std::memcmp(areas.data() + i * kPrintableAreaRecordSize, zero,
                              kPrintableAreaRecordSize),
                  0);
    EXPECT_EQ(areas[13 * kPrintableAreaRecordSize], kSentinel);
}

TEST(MediaList, LongNamesAreCutAndStayTerminated)
{
    const std::string longName(70, 'n');
    const MediaEntry entry = {
        300, 100, 200, 85, 169, 5, 5, 90, 190, 76, 160, 0, longName.c_str(), "short", 0};
    std::vector<std::uint8_t> record(kMediaRecordSize, kSentinel);
    // The 70-character metric name must be cut to 49 characters so the terminator still fits its
    // 50-byte field at offset 12.
    WriteMediaRecord(record.data(), entry, 0, 3, 300);
    EXPECT_EQ(Name(record.data() + 12), std::string(49, 'n'));
    EXPECT_EQ(Name(record.data() + 62), "short x 4");
    // The inch name's field is zero after its text.
    EXPECT_TRUE(
        std::all_of(record.begin() + 62 + 9, record.begin() + 112, [](auto b) { return b == 0; }));
}

TEST(MediaList, TapeSetsHaveNoPrintableAreas)
{
    for (MediaSetId id : {MediaSetId::TapesT4a, MediaSetId::TapesT4b, MediaSetId::TapesT5a,
                          MediaSetId::TapesT5b, MediaSetId::TapesT6})
    {
        const MediaSet* set = FindMediaSet(id);
        ASSERT_NE(set, nullptr);
        // Tape sets report kNotSupported even for the counting call with a null buffer.
        EXPECT_EQ(AnswerPrintableAreas(*set, kRollRepetitionCount, nullptr), kNotSupported);
    }
    EXPECT_EQ(FindMediaSet(MediaSetId::None), nullptr);
}
