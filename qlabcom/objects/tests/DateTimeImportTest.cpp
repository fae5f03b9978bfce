// Dates, times and calendars of older flat label files.
#include "objects/testing/FlatFileBytes.h"

#include "base/MemFile.h"
#include "objects/DateTimeObj.h"
#include "objects/ImportBytes.h"

#include <gtest/gtest.h>

namespace
{
// The page record's resolution makes file units label units one to one.
Bytes PageHeader()
{
    Bytes header(flatimport::kPageRecordSize, 0);
    header[flatimport::kResolutionOffset] = 720 & 0xFF;
    header[flatimport::kResolutionOffset + 1] = 720 >> 8;
    return header;
}

// A record: chunk header, common part, fixed block, then chunks.
Bytes DateRecord(int version, WORD kind, WORD clockWord, SHORT format, WORD vertical,
                 const Bytes& firstChunk, WORD commonFlags = 0)
{
    // Versions below 2 use a 204-byte block with the font at offset 18, and later versions use 210
    // bytes with the font at 24. Only the low byte of each word field is filled, so these tests
    // keep kind, clock, format and vertical below 256.
    Bytes block(version < 2 ? 204 : 210, 0);
    block[0] = static_cast<BYTE>(kind);
    block[2] = static_cast<BYTE>(clockWord);
    block[4] = static_cast<BYTE>(format);
    block[12] = static_cast<BYTE>(vertical);
    Bytes font = PackedFont("Arial", 12);
    // The test expects Underline to stay 0, so setting this byte checks that the import does not
    // take underline from the packed font.
    font[148] = 1; // underlined
    std::copy(font.begin(), font.end(), block.begin() + (version < 2 ? 18 : 24));
    // Two zero dwords come first, then the common part carrying the flags and rectangle, then the
    // block. After that come two chunks, each written as tag, size and payload: 0x80000011 holds
    // firstChunk and 0x80000020 holds three bytes of 7. The end tag closes the record with a zero
    // size.
    return ByteBuilder()
        .d(0)
        .d(0)
        .append(FlatCommon(5, commonFlags, 0, CRect(100, 200, 900, 400)))
        .append(block)
        .d(0x80000011)
        .d(static_cast<DWORD>(firstChunk.size()))
        .append(firstChunk)
        .d(0x80000020)
        .d(3)
        .append(Bytes(3, 7))
        .d(flatimport::kEndTag)
        .d(0);
}

// The tests read the return value as the number of bytes consumed, with 0 for a failed import.
int Import(CDateTimeObj& object, const Bytes& record, int version)
{
    CMemFile file(const_cast<BYTE*>(record.data()), static_cast<UINT>(record.size()));
    const Bytes header = PageHeader();
    return object.ImportRecord(&file, version, header.data());
}
} // namespace

TEST(DateTimeImport, KindFormatClockAndFontComeFromTheBlock)
{
    // Each case pairs a kind and format with the expected formatId. For example kind 0 with format
    // 3 gives 13003, and kind 1 with format 4 gives 13132. A clockWord of 0 gives clock 1 and a
    // clockWord of 1 gives clock 0.
    struct Case
    {
        int version;
        WORD kind;
        WORD clockWord;
        SHORT format;
        int formatId;
        int clock;
    } cases[] = {
        {1, 0, 0, 3, 13003, 1}, {3, 0, 1, 6, 13021, 0}, {3, 1, 0, 1, 13121, 1},
        {3, 1, 0, 4, 13132, 1}, {1, 2, 0, 1, 13141, 1}, {3, 2, 0, 2, 13150, 1},
    };
    for (const Case& c : cases)
    {
        CDateTimeObj object;
        // The first chunk holds the year 2019 and the month 11 as words, followed by 14 zero
        // bytes. Only kind 2 is checked for them.
        const Bytes record = DateRecord(c.version, c.kind, c.clockWord, c.format, 0,
                                        ByteBuilder().w(2019).w(11).append(Bytes(14, 0)));
        // A full import must consume every byte, including both chunks and the end tag.
        EXPECT_EQ(Import(object, record, c.version), static_cast<int>(record.size()));
        EXPECT_EQ(object.m_settings.kind, c.kind);
        EXPECT_EQ(object.m_settings.formatId, c.formatId) << c.kind << "/" << c.format;
        EXPECT_EQ(object.m_settings.clock, c.clock);
        EXPECT_STREQ(object.m_font.lf.lfFaceName, "Arial");
        EXPECT_EQ(object.m_font.Underline, 0);
        EXPECT_EQ(object.GetNormalRect(), CRect(100, 200, 900, 400));
        if (c.kind == 2)
        {
            EXPECT_EQ(object.m_settings.year, 2019);
            EXPECT_EQ(object.m_settings.month, 11);
        }
    }
}

TEST(DateTimeImport, VerticalWritingTurnsAndShortRecordsFail)
{
    CDateTimeObj upright;
    const Bytes record = DateRecord(3, 0, 0, 0, 1, Bytes(2, 0), 0x10);
    ASSERT_GT(Import(upright, record, 3), 0);
    EXPECT_EQ(upright.m_settings.vertical, 1);
    // Vertical writing adds its own 270 degrees, and 270 + 270 = 540 wraps to 180.
    EXPECT_EQ(upright.m_nRotation, 180); // 270 from the flags, turned 270 more

    // The cuts fall at 20 bytes, at 100 bytes, and just before the end tag's size dword. Each must
    // return 0, so a truncated record never yields a partly imported object.
    for (size_t cut : {size_t{20}, size_t{100}, record.size() - 4})
    {
        CDateTimeObj shortened;
        const Bytes part(record.begin(), record.begin() + static_cast<long>(cut));
        EXPECT_EQ(Import(shortened, part, 3), 0) << cut;
    }
}
