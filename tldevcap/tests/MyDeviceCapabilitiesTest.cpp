/*
 * Tests the shared library as an outside caller sees it, through dlopen and dlsym and its one
 * exported entry point. That entry point takes a driver name, a port, a capability code, an
 * optional output buffer and an optional device-mode block. The fixture loads the library before
 * each test and unloads it after. Ask passes a zeroed 16-byte device mode, AskWithoutDevMode
 * passes none, and AskList makes the count-then-fill pair of calls into a sentinel-filled buffer.
 * Expected records are either literal bytes or are built by Layout from named fields,
 * independently of the library's writer. The model table's rows drive the per-model loops.
 */
#include "tldevcap/MyDeviceCapabilities.h"
#include "tldevcap/models/ModelTable.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Any byte still equal to this after a call was not written by the library.
constexpr std::uint8_t kUnwrittenByte = 0xCD;
// Record sizes are spelled out here rather than taken from the library's headers, so a change
// there shows up as a failure.
constexpr int kMediaRecord = 138;
constexpr int kAreaRecord = 20;
// The result for a capability that is not answered.
constexpr std::int32_t kNo = -1;

// Loads the library for each test as the label server does for each batch of
// queries.
class LoadedLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every symbol at load time, so an unresolved dependency fails here and
        // not at the first call.
        m_handle = dlopen(TLDEVCAP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        m_proc =
            reinterpret_cast<MyDeviceCapabilitiesProc>(dlsym(m_handle, "MyDeviceCapabilities"));
        ASSERT_NE(m_proc, nullptr) << dlerror();
    }

    void TearDown() override
    {
        // The handle stays null when SetUp failed before dlopen succeeded.
        if (m_handle != nullptr)
            dlclose(m_handle);
    }

    std::int32_t Ask(const char* name, std::uint32_t code, void* output = nullptr)
    {
        return m_proc(name, "USB001", code, output, m_devMode);
    }

    std::int32_t AskWithoutDevMode(const char* name, std::uint32_t code)
    {
        return m_proc(name, "USB001", code, nullptr, nullptr);
    }

    // The two-step query: the count, then the records into a buffer of
    // exactly count x size bytes followed by one spare record, all sentinel.
    std::vector<std::uint8_t> AskList(const char* name, std::uint32_t code, int recordSize,
                                      std::int32_t* count)
    {
        *count = Ask(name, code);
        if (*count < 0)
            return {};
        // One spare record beyond the count catches overruns; for example a count of 10 gives 11 *
        // 138 = 1518 bytes.
        std::vector<std::uint8_t> buffer((*count + 1) * recordSize, kUnwrittenByte);
        // The filling call must return the same count as the counting call.
        EXPECT_EQ(Ask(name, code, buffer.data()), *count);
        return buffer;
    }

    void* m_handle = nullptr;
    MyDeviceCapabilitiesProc m_proc = nullptr;
    std::uint8_t m_devModeBytes[16] = {};
    const void* m_devMode = m_devModeBytes;
};

// Reads an unsigned little-endian 16-bit word; the caller keeps at + 1 inside the vector.
std::uint16_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// A media record laid out here by hand from the record's documented offsets,
// independently of the library's own writer.
struct MediaFields
{
    int id, physicalLength, length, offsetAlong, printableLength, heightValue;
    const char* metric;
    const char* inch;
    int physicalWidth, width, offsetAcross, printableWidth, printableWidthMm, printableLengthMm;
    std::uint32_t flags;
    int tableId, repetition;
};

std::vector<std::uint8_t> Layout(const MediaFields& f)
{
    // The record starts as sentinel bytes, so offsets 131 to 137 stay unwritten, as the library
    // leaves them.
    std::vector<std::uint8_t> r(kMediaRecord, kUnwrittenByte);
    auto word = [&](int at, int v)
    {
        r[at] = static_cast<std::uint8_t>(v & 0xFF);
        r[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    };
    auto text = [&](int at, const char* s)
    {
        // Each text field is 50 bytes, zeroed first; the strings passed in must be shorter than 50
        // characters so a terminator remains.
        std::fill(r.begin() + at, r.begin() + at + 50, 0);
        std::memcpy(r.data() + at, s, std::strlen(s));
    };
    word(0, f.id);
    word(2, f.physicalLength);
    word(4, f.length);
    word(6, f.offsetAlong);
    word(8, f.printableLength);
    word(10, f.heightValue);
    text(12, f.metric);
    text(62, f.inch);
    word(112, f.physicalWidth);
    word(114, f.width);
    word(116, f.offsetAcross);
    word(118, f.printableWidth);
    word(120, f.printableWidthMm);
    word(122, f.printableLengthMm);
    // The 32-bit flags are split into two little-endian words, the low half first at offset 124.
    word(124, static_cast<int>(f.flags & 0xFFFF));
    word(126, static_cast<int>(f.flags >> 16));
    word(128, f.tableId);
    // The repetition is a single byte at offset 130.
    r[130] = static_cast<std::uint8_t>(f.repetition);
    return r;
}

std::vector<std::uint8_t> RecordAt(const std::vector<std::uint8_t>& list, int index)
{
    return {list.begin() + index * kMediaRecord, list.begin() + (index + 1) * kMediaRecord};
}

} // namespace

TEST_F(LoadedLibrary, EveryModelAnswersItsCodeFeatureWordAndMediaCount)
{
    struct Expected
    {
        std::uint16_t code;
        std::uint32_t feature;
        std::int32_t mediaCount;
        std::int32_t areaCount;
    } expected[] = {
        {0x3132, 0x3000002B, kNo, kNo}, {0x3232, 0x3000002B, kNo, kNo},
        {0x3332, 0x3000002B, kNo, kNo}, {0x4F30, 0x30910063, 10, 10},
        {0x4F30, 0x30910073, 10, 10},   {0x5130, 0x30910073, 10, 10},
        {0x4A30, 0x30D19073, 6, kNo},   {0x4330, 0x20B8F077, 6, kNo},
        {0x4830, 0x60B87077, 5, kNo},   {0x4530, 0x60B87063, 5, kNo},
        {0x4430, 0x60B87077, 5, kNo},   {0x4630, 0x3080B073, 6, kNo},
        {0x4930, 0x3080B073, 6, kNo},   {0x4B30, 0x60B87077, 5, kNo},
        {0x3530, 0x38811063, 4, kNo},   {0x4E30, 0x30911073, 4, kNo},
        {0x4E30, 0x30911073, 4, kNo},
    };
    // The expected rows must match the model table one for one and in the same order.
    ASSERT_EQ(std::size(tldevcap::kModelRows), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const char* name = tldevcap::kModelRows[i].driverName;
        SCOPED_TRACE(name);
        EXPECT_EQ(Ask(name, 278), expected[i].code);
        // The model code and the feature word must not depend on whether a device mode is passed.
        EXPECT_EQ(AskWithoutDevMode(name, 278), expected[i].code);
        EXPECT_EQ(Ask(name, 269), static_cast<std::int32_t>(expected[i].feature));
        EXPECT_EQ(AskWithoutDevMode(name, 269), static_cast<std::int32_t>(expected[i].feature));
        EXPECT_EQ(Ask(name, 257), expected[i].mediaCount);
        EXPECT_EQ(Ask(name, 279), expected[i].areaCount);
    }
}

TEST_F(LoadedLibrary, ModelCodeIsTwoCharactersFirstInTheLowByte)
{
    const std::int32_t code = Ask("Tapeline R-350", 278);
    EXPECT_EQ(static_cast<char>(code & 0xFF), '0');
    EXPECT_EQ(static_cast<char>((code >> 8) & 0xFF), 'Q');
    EXPECT_EQ(code >> 16, 0);
}

TEST_F(LoadedLibrary, UnlistedNamesGetTheLabelPrinterDefaultsButNoLists)
{
    // Near misses of listed names (shorter, with a trailing space, with an extra leading
    // character, or empty) all fall back to the defaults.
    for (const char* name : {"Some Office Laser", "", "Tapeline T-36", "Tapeline T-360 ",
                             "Tapeline", "XTapeline T-360"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Ask(name, 278), 0x4F30);
        EXPECT_EQ(AskWithoutDevMode(name, 278), 0x4F30);
        EXPECT_EQ(Ask(name, 269), 0x30910073);
        EXPECT_EQ(AskWithoutDevMode(name, 269), 0x30910073);
        // Unlisted names get no media list and no printable areas.
        EXPECT_EQ(Ask(name, 257), kNo);
        EXPECT_EQ(Ask(name, 279), kNo);
    }
}

TEST_F(LoadedLibrary, ANullNameIsAnUnlistedName)
{
    EXPECT_EQ(Ask(nullptr, 278), 0x4F30);
    EXPECT_EQ(AskWithoutDevMode(nullptr, 269), 0x30910073);
    EXPECT_EQ(Ask(nullptr, 257), kNo);
    EXPECT_EQ(Ask(nullptr, 279), kNo);
}

TEST_F(LoadedLibrary, NamesMatchInFullIgnoringCase)
{
    EXPECT_EQ(Ask("TAPELINE T-360", 278), 0x4A30);
    EXPECT_EQ(Ask("tapeline t-360", 257), 6);
    EXPECT_EQ(Ask("tApElInE r-300", 269), 0x30910063);
    // One name is a prefix of another: each matches only in full.
    EXPECT_EQ(Ask("Tapeline T-120", 257), 4);
    EXPECT_EQ(Ask("tapeline t-120 usb", 257), 4);
    EXPECT_EQ(Ask("Tapeline T-120 US", 257), kNo);
    // The mobile models are recognised by their shared prefix alone.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(
            std::strncmp(tldevcap::kModelRows[i].driverName, tldevcap::kMobileDriverPrefix, 11), 0);
    EXPECT_EQ(std::strlen(tldevcap::kMobileDriverPrefix), 11u);
}

TEST_F(LoadedLibrary, WithoutADevModeOnlyTheModelCodeAndFeatureWordAnswer)
{
    const char* name = "Tapeline R-310";
    EXPECT_EQ(AskWithoutDevMode(name, 278), 0x4F30);
    EXPECT_EQ(AskWithoutDevMode(name, 269), 0x30910073);
    // Every code from 256 to 280 except the two above returns kNo without a device mode.
    for (std::uint32_t code = 256; code <= 280; ++code)
    {
        if (code != 278 && code != 269)
        {
            EXPECT_EQ(AskWithoutDevMode(name, code), kNo) << code;
        }
    }
    // No buffer is touched either.
    std::vector<std::uint8_t> buffer(10 * kMediaRecord, kUnwrittenByte);
    // A null port together with a null device mode must also leave the caller's buffer unwritten,
    // even for list codes.
    EXPECT_EQ(m_proc(name, nullptr, 257, buffer.data(), nullptr), kNo);
    EXPECT_EQ(m_proc(name, nullptr, 272, buffer.data(), nullptr), kNo);
    EXPECT_TRUE(
        std::all_of(buffer.begin(), buffer.end(), [](auto b) { return b == kUnwrittenByte; }));
}

TEST_F(LoadedLibrary, FixedAnswersOfTheDispatchTable)
{
    struct Case
    {
        std::uint32_t code;
        std::int32_t result;
    } cases[] = {
        {0, kNo},
        {1, kNo},
        {256, kNo},
        {258, kNo},
        {262, kNo},
        {267, kNo},
        {268, (92 << 16) | 3600},
        {270, 0},
        {271, 1},
        {272, 3},
        {273, (35 << 16) | 320},
        {274, 0},
        {275, 0},
        {276, 1},
        {277, kNo},
        {280, kNo},
        {0xFFFF, kNo},
    };
    // These answers are the same for every model, including one that is not listed.
    for (const char* name : {"Tapeline R-300", "Tapeline T-200", "Tapeline M-21", "unlisted"})
        for (const auto& c : cases)
            EXPECT_EQ(Ask(name, c.code), c.result) << name << " " << c.code;
}

TEST_F(LoadedLibrary, OnlyTheLow16BitsOfTheCapabilityCount)
{
    // Only the low 16 bits select the capability, so 0x10000 | 278 acts as 278.
    EXPECT_EQ(Ask("Tapeline T-360", 0x10000 | 278), 0x4A30);
    EXPECT_EQ(AskWithoutDevMode("Tapeline T-360", 0xFFFF0000u | 278), 0x4A30);
    EXPECT_EQ(AskWithoutDevMode("Tapeline T-360", 0x00030000 | 269), 0x30D19073);
    EXPECT_EQ(Ask("Tapeline R-300", 0x80000000u | 257), 10);
    EXPECT_EQ(Ask("Tapeline R-300", 0x10000 | 279), 10);
    EXPECT_EQ(Ask("Tapeline R-300", 0x10000 | 271), 1);
    // High bits never turn an unknown low code into a known one.
    EXPECT_EQ(Ask("Tapeline R-300", 0x10001), kNo);
    std::vector<std::uint8_t> byHighBits(10 * kMediaRecord, kUnwrittenByte);
    std::vector<std::uint8_t> plain(10 * kMediaRecord, kUnwrittenByte);
    EXPECT_EQ(Ask("Tapeline R-300", 0x20000 | 257, byHighBits.data()), 10);
    EXPECT_EQ(Ask("Tapeline R-300", 257, plain.data()), 10);
    // The list written for a code with high bits set must match the plain code's list byte for
    // byte.
    EXPECT_EQ(byHighBits, plain);
}

TEST_F(LoadedLibrary, FixedWordsAreThreeZeroWordsAndNothingMore)
{
    // Three words take 6 bytes, so the last 2 of the 8 must keep the sentinel.
    std::uint8_t buffer[8];
    std::memset(buffer, kUnwrittenByte, sizeof buffer);
    EXPECT_EQ(Ask("Tapeline R-300", 272), 3);
    EXPECT_EQ(Ask("Tapeline R-300", 272, buffer), 3);
    const std::uint8_t expected[8] = {0, 0, 0, 0, 0, 0, kUnwrittenByte, kUnwrittenByte};
    EXPECT_EQ(std::memcmp(buffer, expected, sizeof buffer), 0);
}

TEST_F(LoadedLibrary, LabelListGoldenBytes)
{
    std::int32_t count = 0;
    const auto list = AskList("Tapeline R-300", 257, kMediaRecord, &count);
    ASSERT_EQ(count, 10);

    // The 17 mm x 54 mm die-cut label, byte for byte.
    std::vector<std::uint8_t> golden = {0x0D, 0x01, 0x7C, 0x02, 0x1B, 0x02,
                                        0x23, 0x00, 0x36, 0x02, 0x00, 0x00};
    const std::string metric = "17mm x 54mm";
    const std::string inch = "2/3\" x 2-1/8\"";
    golden.insert(golden.end(), metric.begin(), metric.end());
    golden.resize(62, 0);
    golden.insert(golden.end(), inch.begin(), inch.end());
    golden.resize(112, 0);
    const std::uint8_t tail[] = {0xC9, 0x00, 0xAA, 0x00, 0x12, 0x00, 0xA5, 0x00, 0x8C, 0x00,
                                 0xDF, 0x01, 0x10, 0x00, 0x00, 0x00, 0x0D, 0x01, 0x01};
    golden.insert(golden.end(), std::begin(tail), std::end(tail));
    golden.resize(kMediaRecord, kUnwrittenByte);
    EXPECT_EQ(RecordAt(list, 0), golden);

    // The 62 mm x 29 mm label prints 696 dots of its 732, 58.9 mm of its 62 mm.
    EXPECT_EQ(RecordAt(list, 4),
              Layout({274, 341, 289, 35, 271, 0, "62mm x 29mm", "2-3/7\" x 1-1/7\"", 732, 620, 18,
                      696, 589, 229, 16, 274, 1}));
    // The round label: its own offsets.
    EXPECT_EQ(RecordAt(list, 6), Layout({273, 688, 583, 35, 618, 0, "58mm Dia", "2-1/3\" Dia", 688,
                                         583, 35, 618, 552, 552, 16, 273, 1}));
    // The rolls follow the labels; the widest one.
    EXPECT_EQ(RecordAt(list, 9), Layout({259, 2125, 1500, 57, 1417, 696, "62mm", "2-3/7\"", 732,
                                         620, 18, 696, 589, 1000, 0, 259, 1}));

    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(Word(list, i * kMediaRecord));
    // The ids follow the table's order rather than numeric order: 273 comes after 275.
    EXPECT_EQ(ids, (std::vector<int>{269, 270, 271, 272, 274, 275, 273, 257, 258, 259}));

    // The spare record after the list is untouched.
    EXPECT_TRUE(std::all_of(list.end() - kMediaRecord, list.end(),
                            [](auto b) { return b == kUnwrittenByte; }));
}

TEST_F(LoadedLibrary, TapeListsGoldenBytes)
{
    struct Case
    {
        const char* model;
        int index;
        MediaFields fields;
    } cases[] = {
        // T4a: the 18 mm tape at 17.8 mm with height 96.
        {"Tapeline T-120",
         3,
         {260, 709, 1000, 29, 651, 96, "18mm", "3/4\"", 128, 178, 8, 112, 0, 0, 0, 260, 1}},
        // T4b: the same tape at 18.0 mm with height 120.
        {"Tapeline T-100",
         3,
         {260, 709, 1000, 29, 651, 120, "18mm", "3/4\"", 128, 180, 8, 112, 0, 0, 0, 260, 1}},
        // T5a: 24 mm with the wide offset.
        {"Tapeline T-200",
         4,
         {261, 709, 1000, 29, 651, 120, "24mm", "1\"", 170, 240, 29, 112, 0, 0, 0, 261, 1}},
        // T5b: 24 mm with the narrow offset.
        {"Tapeline T-250",
         4,
         {261, 709, 1000, 29, 651, 144, "24mm", "1\"", 170, 240, 21, 128, 0, 0, 0, 261, 1}},
        // T6: the 36 mm tape of the 360-dpi printers.
        {"Tapeline T-380",
         5,
         {262, 2125, 1500, 57, 1417, 384, "36mm", "1 1/2\"", 512, 360, 64, 384, 271, 1000, 0, 262,
          1}},
        {"Tapeline T-370",
         0,
         {257, 2125, 1500, 57, 1417, 72, "6mm", "1/4\"", 84, 60, 10, 64, 45, 1000, 0, 257, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.model);
        std::int32_t count = 0;
        // In every tape list the ids run consecutively from 257, one per record.
        const auto list = AskList(c.model, 257, kMediaRecord, &count);
        // The count must exceed the index so RecordAt stays inside the list.
        ASSERT_GT(count, c.index);
        EXPECT_EQ(RecordAt(list, c.index), Layout(c.fields));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(Word(list, i * kMediaRecord), 257 + i);
    }
}

TEST_F(LoadedLibrary, NoMediaPrintsWiderThanItIs)
{
    for (const auto& row : tldevcap::kModelRows)
    {
        std::int32_t count = 0;
        // A model without a list returns a negative count, AskList returns an empty vector, and
        // the loop below does not run.
        const auto list = AskList(row.driverName, 257, kMediaRecord, &count);
        for (int i = 0; i < count; ++i)
        {
            const std::size_t at = i * kMediaRecord;
            SCOPED_TRACE(std::string(row.driverName) + " media " + std::to_string(Word(list, at)));
            // Printable sizes may not exceed physical sizes: width in dots, width in tenths of a
            // millimetre, and both lengths.
            EXPECT_LE(Word(list, at + 118), Word(list, at + 112)); // dots
            EXPECT_LE(Word(list, at + 120), Word(list, at + 114)); // 0.1 mm
            EXPECT_LE(Word(list, at + 8), Word(list, at + 2));
            EXPECT_LE(Word(list, at + 122), Word(list, at + 4));
            // Byte 49 of each 50-byte name field must be zero, so even the longest name ends
            // inside its field.
            EXPECT_EQ(list[at + 12 + 49], 0); // names stay terminated
            EXPECT_EQ(list[at + 62 + 49], 0);
            for (std::size_t b = at + 131; b < at + kMediaRecord; ++b)
                EXPECT_EQ(list[b], kUnwrittenByte) << "byte " << (b - at);
        }
    }
}

TEST_F(LoadedLibrary, PrintableAreasOfTheLabelAndRollPrinters)
{
    std::int32_t count = 0;
    const auto areas = AskList("Tapeline R-350", 279, kAreaRecord, &count);
    ASSERT_EQ(count, 10);

    const std::uint8_t zero[kAreaRecord] = {};
    const std::uint8_t round[kAreaRecord] = {0x00, 0x16, 0x00, 0x00, 0xE8, 0x00, 0x00,
                                             0x00, 0xE8, 0x00, 0x00, 0x00, 0xE8, 0x00,
                                             0x00, 0x00, 0xE8, 0x00, 0x00, 0x00};
    for (int i = 0; i < count; ++i)
    {
        // Record 6, the round label, is the only one with a non-zero printable area.
        const std::uint8_t* expected = i == 6 ? round : zero;
        EXPECT_EQ(std::memcmp(areas.data() + i * kAreaRecord, expected, kAreaRecord), 0)
            << "record " << i;
    }
    EXPECT_TRUE(std::all_of(areas.end() - kAreaRecord, areas.end(),
                            [](auto b) { return b == kUnwrittenByte; }));
}

TEST_F(LoadedLibrary, ListsLeaveABufferAloneWhenThereIsNoList)
{
    std::vector<std::uint8_t> buffer(8 * kMediaRecord, kUnwrittenByte);
    // Whenever the answer is kNo, the buffer must not be touched.
    EXPECT_EQ(Ask("Tapeline T-360", 279, buffer.data()), kNo);
    EXPECT_EQ(Ask("Tapeline M-22", 257, buffer.data()), kNo);
    EXPECT_EQ(Ask("unlisted", 257, buffer.data()), kNo);
    EXPECT_TRUE(
        std::all_of(buffer.begin(), buffer.end(), [](auto b) { return b == kUnwrittenByte; }));
}
