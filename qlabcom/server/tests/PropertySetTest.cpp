/*
 * Checks that property-set streams are written in an exact byte layout and read back to equal
 * values. It covers each value type, sections with a code page and a dictionary, a foreign fixture
 * stream, and values or whole streams that cannot be laid out. Expected bytes come from Hex and
 * the foreignsummary helpers, and every byte comparison goes through Show so a mismatch prints as
 * spaced hex. The tests build up from CPropertyValue through CPropertySection to CPropertySet,
 * then CSummaryInfo on top of them, whose RecordSave may change only the properties a save stamps
 * and must leave other sections and unreadable streams as they came.
 */
#include "server/testing/ForeignSummary.h"

#include "server/PropertyBytes.h"
#include "server/PropertySet.h"
#include "server/SummaryInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

using foreignsummary::Hex;
using Bytes = std::vector<BYTE>;

namespace
{
// Renders bytes as uppercase two-digit hex, each followed by a space, so gtest failures show the
// bytes themselves; an empty vector gives an empty string.
std::string Show(const Bytes& bytes)
{
    std::string text;
    // Room for two hex digits, the space and snprintf's terminator; for example the byte 0x0A
    // becomes "0A ".
    char hex[4];
    for (BYTE b : bytes)
    {
        std::snprintf(hex, sizeof hex, "%02X ", b);
        text += hex;
    }
    return text;
}

// Serialises one value into a fresh vector so its bytes can be compared on their own, apart from
// any section.
Bytes Written(const CPropertyValue& value)
{
    Bytes out;
    value.Write(out);
    return out;
}

CPropertyValue Int(DWORD type, std::int64_t value)
{
    return CPropertyValue::Integer(type, value);
}

// Most cases rely on the default 1252; the code-page cases pass 1200 or 65001 to show that the
// same characters come out as other bytes.
CPropertyValue Text(DWORD type, const char* text, WORD codePage = 1252)
{
    return CPropertyValue::Text(type, text, codePage);
}

// Fills count bytes counting up from first, so Range(0, 16) is 00 through 0F and Range(1, 5) is 01
// through 05; the cast wraps past 0xFF.
Bytes Range(BYTE first, size_t count)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<BYTE>(first + i);
    return bytes;
}

// Throws instead of handing back null, so a missing id fails the test with its number rather than
// dereferencing a null pointer.
const CProperty& At(const CPropertySection& section, DWORD id)
{
    const CProperty* property = section.Find(id);
    if (property == nullptr)
        throw std::runtime_error("no property " + std::to_string(id));
    return *property;
}
} // namespace

// Each case is checked both ways: writing the value must give the golden bytes exactly, and
// reading those bytes must give a typed (not raw) value equal to the one that was written.
TEST(PropertySet, EveryValueTypeHasItsStandardBytes)
{
    struct Case
    {
        const char* name;
        CPropertyValue value;
        const char* bytes;
    };
    // Each row names the case for failure messages, holds the value built through the public
    // factories, and spells the expected bytes as spaced hex for Hex to parse.
    const Case cases[] = {
        {"empty", CPropertyValue(), "00 00 00 00"},
        {"I2", Int(VT_I2, -2), "02 00 00 00 FE FF 00 00"},
        {"BOOL", Int(VT_BOOL, -1), "0B 00 00 00 FF FF 00 00"},
        {"I4", Int(VT_I4, 0x12345678), "03 00 00 00 78 56 34 12"},
        {"UI4", Int(VT_UI4, 0x409), "13 00 00 00 09 04 00 00"},
        {"R4", CPropertyValue::Real(VT_R4, 1.5), "04 00 00 00 00 00 C0 3F"},
        {"R8", CPropertyValue::Real(VT_R8, -2.5), "05 00 00 00 00 00 00 00 00 00 04 C0"},
        {"CY", Int(VT_CY, 12345), "06 00 00 00 39 30 00 00 00 00 00 00"},
        {"DATE", CPropertyValue::Real(VT_DATE, 1.0), "07 00 00 00 00 00 00 00 00 00 F0 3F"},
        {"I8", Int(VT_I8, -1), "14 00 00 00 FF FF FF FF FF FF FF FF"},
        {"FILETIME", Int(VT_FILETIME, 0x01D0000000000001), "40 00 00 00 01 00 00 00 00 00 D0 01"},
        {"BSTR", Text(VT_BSTR, "ab"), "08 00 00 00 03 00 00 00 61 62 00 00"},
        {"LPSTR", Text(VT_LPSTR, "Mass"), "1E 00 00 00 05 00 00 00 4D 61 73 73 00 00 00 00"},
        {"LPSTR empty", Text(VT_LPSTR, ""), "1E 00 00 00 01 00 00 00 00 00 00 00"},
        {"LPSTR in code page 1200", Text(VT_LPSTR, "\xE9", 1200),
         "1E 00 00 00 04 00 00 00 E9 00 00 00"},
        {"LPSTR in code page 65001", Text(VT_LPSTR, "\xE9", 65001),
         "1E 00 00 00 03 00 00 00 C3 A9 00 00"},
        {"LPWSTR", Text(VT_LPWSTR, "Ok\x80"), "1F 00 00 00 04 00 00 00 4F 00 6B 00 AC 20 00 00"},
        {"CLSID", CPropertyValue::Bytes(VT_CLSID, Range(0, 16)),
         "48 00 00 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"},
        {"BLOB", CPropertyValue::Bytes(VT_BLOB, Range(1, 5)),
         "41 00 00 00 05 00 00 00 01 02 03 04 05 00 00 00"},
        {"BLOB_OBJECT empty", CPropertyValue::Bytes(VT_BLOB_OBJECT, {}), "46 00 00 00 00 00 00 00"},
        {"CF", CPropertyValue::Bytes(VT_CF, {0xFF, 0xFF, 0xFF, 0xFF, 0xAA}),
         "47 00 00 00 05 00 00 00 FF FF FF FF AA 00 00 00"},
        {"STREAM", Text(VT_STREAM, "prop5"), "42 00 00 00 06 00 00 00 70 72 6F 70 35 00 00 00"},
        {"STORAGE", Text(VT_STORAGE, "prop6"), "43 00 00 00 06 00 00 00 70 72 6F 70 36 00 00 00"},
        {"STREAMED_OBJECT", Text(VT_STREAMED_OBJECT, "p7"), "44 00 00 00 03 00 00 00 70 37 00 00"},
        {"STORED_OBJECT", Text(VT_STORED_OBJECT, "p8"), "45 00 00 00 03 00 00 00 70 38 00 00"},
        {"vector of I2",
         CPropertyValue::Vector(VT_I2, {Int(VT_I2, 1), Int(VT_I2, 2), Int(VT_I2, 3)}),
         "02 10 00 00 03 00 00 00 01 00 02 00 03 00 00 00"},
        {"vector of LPSTR",
         CPropertyValue::Vector(VT_LPSTR, {Text(VT_LPSTR, "a"), Text(VT_LPSTR, "bcd")}),
         "1E 10 00 00 02 00 00 00 02 00 00 00 61 00 00 00 04 00 00 00 62 63 64 00"},
        {"vector of LPWSTR", CPropertyValue::Vector(VT_LPWSTR, {Text(VT_LPWSTR, "A")}),
         "1F 10 00 00 01 00 00 00 02 00 00 00 41 00 00 00"},
        {"vector of VARIANT",
         CPropertyValue::Vector(
             VT_VARIANT, {Int(VT_I4, 7), Text(VT_LPSTR, "x"), Int(VT_I2, 1), CPropertyValue()}),
         "0C 10 00 00 04 00 00 00 03 00 00 00 07 00 00 00 1E 00 00 00 02 00 00 00 78 00 00 00"
         " 02 00 00 00 01 00 00 00 00 00 00 00"},
        {"vector of FILETIME", CPropertyValue::Vector(VT_FILETIME, {Int(VT_FILETIME, 1)}),
         "40 10 00 00 01 00 00 00 01 00 00 00 00 00 00 00"},
        {"vector of CLSID",
         CPropertyValue::Vector(VT_CLSID, {CPropertyValue::Bytes(VT_CLSID, Range(16, 16))}),
         "48 10 00 00 01 00 00 00 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F"},
        {"vector of BLOB",
         CPropertyValue::Vector(
             VT_BLOB, {CPropertyValue::Bytes(VT_BLOB, {9}), CPropertyValue::Bytes(VT_BLOB, {})}),
         "41 10 00 00 02 00 00 00 01 00 00 00 09 00 00 00 00 00 00 00"},
        {"empty vector of UI1", CPropertyValue::Vector(VT_UI1, {}), "11 10 00 00 00 00 00 00"},
    };
    // The loop keeps going after a failed EXPECT so every mismatching case is reported, but stops
    // at the first case whose bytes cannot be read at all.
    for (const Case& c : cases)
    {
        const Bytes golden = Hex(c.bytes);
        EXPECT_EQ(Show(Written(c.value)), Show(golden)) << c.name;
        CPropertyValue read;
        size_t items = 0;
        // Read starts at offset 0 and may use the whole golden buffer; items receives a count that
        // this test does not check.
        ASSERT_TRUE(CPropertyValue::Read(golden.data(), 0, golden.size(), read, items)) << c.name;
        // A raw value would mean the reader kept the bytes without understanding them, which would
        // make the equality below meaningless for a known type.
        EXPECT_FALSE(read.IsRaw()) << c.name;
        EXPECT_TRUE(read == c.value) << c.name;
    }
}

// Checks that the getters turn stored values back into the program's own numbers and text, and
// that the integer types keep the right sign.
TEST(PropertySet, ValuesComeBackAsTheProgramsNumbersAndText)
{
    EXPECT_EQ(Int(VT_I2, -2).GetInteger(), -2);
    // An unsigned 16-bit type reads back positive, so 0xFFFE stays 65534 and does not become -2 as
    // the VT_I2 case does.
    EXPECT_EQ(Int(VT_UI2, 0xFFFE).GetInteger(), 0xFFFE);
    EXPECT_EQ(Int(VT_BOOL, -1).GetInteger(), -1);
    EXPECT_EQ(Int(VT_I1, -3).GetInteger(), -3);
    EXPECT_EQ(Int(VT_UI4, 0xFFFFFFFF).GetInteger(), 0xFFFFFFFF);
    EXPECT_EQ(Int(VT_FILETIME, 0x01D0000000000001).GetInteger(), 0x01D0000000000001);
    EXPECT_DOUBLE_EQ(CPropertyValue::Real(VT_R4, 0.25).GetReal(), 0.25);
    EXPECT_DOUBLE_EQ(CPropertyValue::Real(VT_DATE, 45000.5).GetReal(), 45000.5);
    // A string keeps its characters in its section's code page and reads
    // back as the program's text; up to the terminator, whatever follows.
    for (const WORD codePage : {WORD{1252}, WORD{1200}, WORD{65001}})
        EXPECT_EQ(Text(VT_LPSTR, "Gro\xDF \x80", codePage).GetText(codePage),
                  CString("Gro\xDF \x80"))
            << codePage;
    // A wide string built from code-page 1252 text comes back unchanged when decoded with 1252.
    EXPECT_EQ(Text(VT_LPWSTR, "\xE9t\xE9").GetText(1252), CString("\xE9t\xE9"));
    EXPECT_EQ(CPropertyValue::Bytes(VT_LPSTR, {'a', 0, 'b', 0}).GetText(1252), CString("a"));
    // A character outside the program's code page (a pair of UTF-16 halves)
    // reads as one '?'.
    EXPECT_EQ(CPropertyValue::Bytes(VT_LPWSTR, Hex("41 00 3D D8 00 DE 42 00 00 00")).GetText(1252),
              CString("A?B"));
}

// Checks that a section writes and reads back its code page, its dictionary and a text property,
// first in 1252 and then in the wide code page 1200.
TEST(PropertySet, ASectionKeepsItsCodePageAndDictionary)
{
    // code page 1252, a dictionary naming 2 and 3 (the whole dictionary
    // padded once), and property 2
    CPropertySection section;
    // The dictionary is pushed into m_properties directly, not through Set, and each name's
    // characters already include their terminating zero.
    section.m_properties.push_back(
        CProperty::Dictionary({{2, {'S', 'h', 'o', 'p', 0}}, {3, {'P', 'S', 'I', 0}}}));
    section.Set(CProperty::kCodePage, Int(VT_I2, 1252));
    section.SetText(2, "North");
    const Bytes golden = Hex("58 00 00 00 03 00 00 00 | 00 00 00 00 20 00 00 00 |"
                             " 01 00 00 00 40 00 00 00 | 02 00 00 00 48 00 00 00 |"
                             " 02 00 00 00 02 00 00 00 05 00 00 00 53 68 6F 70 00"
                             " 03 00 00 00 04 00 00 00 50 53 49 00 00 00 00 |"
                             " 02 00 00 00 E4 04 00 00 |"
                             " 1E 00 00 00 06 00 00 00 4E 6F 72 74 68 00 00 00");
    // The section computes its own header, offset table and padding; this compares all of it with
    // the golden layout.
    EXPECT_EQ(Show(section.Write()), Show(golden));
    CPropertySection read;
    CString reason;
    size_t items = 0;
    // reason is filled only on failure and is streamed into the message so a refusal explains
    // itself.
    ASSERT_TRUE(read.Read(golden.data(), golden.size(), reason, items)) << reason.GetString();
    // Equality covers the code page, the dictionary names and property 2 together.
    EXPECT_TRUE(read == section);

    // In code page 1200 each name is padded, and strings are UTF-16.
    CPropertySection wide;
    // Here the code page is set before the dictionary is added, the reverse of the first section.
    wide.Set(CProperty::kCodePage, Int(VT_I2, 1200));
    wide.m_properties.push_back(CProperty::Dictionary({{5, Hex("41 00 62 00 00 00")}}));
    wide.SetText(5, "Ab");
    const Bytes wideGolden = Hex("4C 00 00 00 03 00 00 00 | 01 00 00 00 20 00 00 00 |"
                                 " 00 00 00 00 28 00 00 00 | 05 00 00 00 3C 00 00 00 |"
                                 " 02 00 00 00 B0 04 00 00 |"
                                 " 01 00 00 00 05 00 00 00 03 00 00 00 41 00 62 00 00 00 00 00 |"
                                 " 1E 00 00 00 06 00 00 00 41 00 62 00 00 00 00 00");
    EXPECT_EQ(Show(wide.Write()), Show(wideGolden));
    // The same read object, reason and items are reused, so Read has to replace whatever the
    // earlier read left in the section.
    ASSERT_TRUE(read.Read(wideGolden.data(), wideGolden.size(), reason, items))
        << reason.GetString();
    EXPECT_TRUE(read == wide);
    CString text;
    // GetText decodes with the section's own code page, 1200 here, and so gives back plain "Ab".
    ASSERT_TRUE(read.GetText(5, text));
    EXPECT_EQ(text, CString("Ab"));
    // Property 0 holds the dictionary, and its names keep their raw characters; they decode with
    // the code page the section reports.
    EXPECT_EQ(CPropertyValue::DecodeText(At(read, 0).m_names.at(0).characters, read.GetCodePage()),
              CString("Ab"));
}

// Checks that Set, SetText and SetInteger keep an existing property's stored type and replace only
// its value; a new id is added with the default types.
TEST(PropertySet, SettingAValueItHoldsAlreadyChangesNothing)
{
    // A title stored wide stays wide when set again, equal or not, and a
    // number held in another integer type is left as it is when equal.
    CPropertySection section;
    section.Set(2, Text(VT_LPWSTR, "Old"));
    section.Set(14, Int(VT_I2, 1));
    section.SetText(2, "Old");
    // The value asked for is VT_I4 1, but property 14 already holds 1 as VT_I2, so it stays VT_I2.
    section.SetInteger(14, VT_I4, 1);
    EXPECT_EQ(At(section, 2).m_value.GetType(), VT_LPWSTR);
    EXPECT_EQ(At(section, 14).m_value.GetType(), VT_I2);
    section.SetText(2, "New");
    section.SetInteger(14, VT_I4, 2);
    EXPECT_TRUE(At(section, 2).m_value == Text(VT_LPWSTR, "New"));
    // A different number replaces the value and takes the requested type, VT_I4.
    EXPECT_TRUE(At(section, 14).m_value == Int(VT_I4, 2));
    // Id 3 did not exist, so it is appended at the end of m_properties and stored as VT_LPSTR.
    section.SetText(3, "Added");
    EXPECT_TRUE(section.m_properties.back().m_value == Text(VT_LPSTR, "Added"));
}

// Reads a fixture stream written elsewhere, checks a sample of its values in both sections, and
// expects writing it again to reproduce every byte.
TEST(PropertySet, TheForeignFixtureReadsValueForValueAndWritesBackByteForByte)
{
    const Bytes stream = foreignsummary::Stream();
    CPropertySet set;
    CString reason;
    // reason is streamed into the failure message so a refused fixture says why.
    ASSERT_TRUE(set.Read(stream, reason)) << reason.GetString();
    ASSERT_EQ(set.m_sections.size(), 2u);
    // The system version read from the header is kept as it is, not replaced by the one used for
    // new streams.
    EXPECT_EQ(set.m_dwSystemVersion, 0x00020005u);

    const CPropertySection& summary = set.m_sections[0];
    EXPECT_EQ(summary.m_formatId, CSummaryInfo::kFormatId);
    EXPECT_EQ(summary.m_properties.size(), 20u);
    CString text;
    ASSERT_TRUE(summary.GetText(2, text));
    EXPECT_EQ(text, CString("Cylinder"));
    // A clipboard value keeps its whole payload as bytes, the leading FF FF FF FF included.
    EXPECT_TRUE(At(summary, 17).m_value ==
                CPropertyValue::Bytes(VT_CF, Hex("FF FF FF FF 03 00 00 00 DE AD BE EF")));

    const CPropertySection& user = set.m_sections[1];
    // The second section's code page is 1200, so its strings and dictionary names are UTF-16.
    EXPECT_EQ(user.GetCodePage(), 1200);
    const std::vector<CProperty::Name>& names = At(user, 0).m_names;
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1].id, 3u);
    EXPECT_EQ(CPropertyValue::DecodeText(names[1].characters, 1200), CString("Pressure"));
    ASSERT_TRUE(user.GetText(2, text));
    EXPECT_EQ(text, CString("Nord"));
    EXPECT_DOUBLE_EQ(At(user, 3).m_value.GetReal(), 3000.5);
    EXPECT_EQ(At(user, 5).m_value.GetInteger(), -7);
    EXPECT_EQ(At(user, 7).m_value.GetInteger(), 125000);
    EXPECT_DOUBLE_EQ(At(user, 8).m_value.GetReal(), 45000.5);
    EXPECT_EQ(At(user, 14).m_value.GetType(), VT_STREAM);
    // Property 20 is a vector of variants; each element keeps its own type, and element 1 is text.
    const std::vector<CPropertyValue>& variants = At(user, 20).m_value.GetElements();
    ASSERT_EQ(variants.size(), 3u);
    EXPECT_EQ(variants[1].GetText(1200), CString("x"));
    EXPECT_EQ(At(user, 21).m_value.GetElements().at(2).GetInteger(), 3);
    ASSERT_TRUE(user.GetText(27, text));
    EXPECT_EQ(text, CString("\x80"));
    // A type this reader does not know is kept as its bytes.
    EXPECT_TRUE(At(user, 28).m_value.IsRaw());
    // The raw value still reports the type word it was stored with, 14, so writing it back can
    // repeat it.
    EXPECT_EQ(At(user, 28).m_value.GetType(), 14u);

    // The byte-for-byte comparison covers the raw value, the dictionary and the padding of both
    // sections.
    EXPECT_EQ(Show(set.Write()), Show(stream));
}

// Checks that a value the reader cannot lay out is kept as raw bytes running up to the next
// value's offset, and that it does not disturb its neighbours or the bytes written back.
TEST(PropertySet, AValueThatCannotBeLaidOutIsKeptByteForByte)
{
    // Each value sits between two others; whatever it claims, it owns the
    // bytes up to the next one, and is written back as they are.
    const char* odd[] = {
        "0E 00 00 00 00 00 02 00 39 30 00 00 00 00 00 00 00 00 00 00", // VT_DECIMAL
        "1E 00 00 00 FF FF FF FF 41 42 00 00",                         // count past its bytes
        "1E 00 01 00 02 00 00 00 41 00 00 00",                         // padding word not zero
        "1E 10 00 00 00 00 00 10 00 00 00 00",                         // absurd vector count
        "0C 10 00 00 01 00 00 00 0C 10 00 00 00 00 00 00",             // vector in a vector
        "0C 00 00 00 03 00 00 00 01 00 00 00",                         // a lone VT_VARIANT
        "49 00 00 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 02 00 00 00 73 00 00 00",
        "03 00 00 00 01 00", // a number cut short
    };
    for (const char* value : odd)
    {
        // Property 1 is a code-page value and property 6 a plain VT_I4 7, so every odd value sits
        // between two well-formed ones.
        const Bytes section = foreignsummary::Section({{1, Hex("02 00 00 00 E4 04 00 00")},
                                                       {5, Hex(value)},
                                                       {6, Hex("03 00 00 00 07 00 00 00")}});
        const Bytes stream = foreignsummary::Set({{foreignsummary::UserFormatId(), section}});
        CPropertySet set;
        CString reason;
        // A value that cannot be laid out does not make the whole stream fail; only the value
        // itself becomes raw.
        ASSERT_TRUE(set.Read(stream, reason)) << value;
        const CPropertySection& read = set.m_sections.at(0);
        EXPECT_TRUE(At(read, 5).m_value.IsRaw()) << value;
        // Property 6 must still read as 7, which shows that the raw value took only its own bytes.
        EXPECT_EQ(At(read, 6).m_value.GetInteger(), 7) << value;
        // A value cut short is padded on writing; all others come back as
        // they were.
        Bytes expected = stream;
        // Only the value cut short has a length that is not a multiple of four: its 6 bytes leave
        // 6 % 4 = 2, so the writer adds two zero bytes to make 8.
        if (Hex(value).size() % 4 != 0)
            expected = foreignsummary::Set(
                {{foreignsummary::UserFormatId(),
                  foreignsummary::Section({{1, Hex("02 00 00 00 E4 04 00 00")},
                                           {5, Hex(std::string(value) + " 00 00")},
                                           {6, Hex("03 00 00 00 07 00 00 00")}})}});
        EXPECT_EQ(Show(set.Write()), Show(expected)) << value;
    }

    // A vector of more elements than a set may hold in all (each costs far
    // more memory than its byte) is kept as its bytes.
    {
        Bytes many = Hex("11 10 00 00");
        // One more than the set's limit on items, so the count alone puts the vector over that
        // limit.
        const DWORD count = static_cast<DWORD>(propertybytes::kMaxItems + 1);
        foreignsummary::Put32(many, count);
        // Count bytes of 0x5A and three more follow the count, so the elements are all there and
        // only the item limit makes the value raw.
        many.resize(many.size() + count + 3, 0x5A);
        const Bytes stream = foreignsummary::Set(
            {{foreignsummary::UserFormatId(), foreignsummary::Section({{2, many}})}});
        CPropertySet set;
        CString reason;
        ASSERT_TRUE(set.Read(stream, reason));
        EXPECT_TRUE(At(set.m_sections.at(0), 2).m_value.IsRaw());
        // The raw vector comes back exactly, compared here as raw vectors rather than through
        // Show.
        EXPECT_EQ(set.Write(), stream);
    }

    // A dictionary whose names run past it is kept the same way.
    const Bytes section =
        foreignsummary::Section({{0, Hex("02 00 00 00 02 00 00 00 40 00 00 00 41 42 43 00")},
                                 {1, Hex("02 00 00 00 E4 04 00 00")}});
    const Bytes stream = foreignsummary::Set({{foreignsummary::UserFormatId(), section}});
    CPropertySet set;
    CString reason;
    // The dictionary sits at property 0 and still becomes raw, while the code page after it reads
    // normally.
    ASSERT_TRUE(set.Read(stream, reason));
    EXPECT_TRUE(At(set.m_sections.at(0), 0).m_value.IsRaw());
    EXPECT_EQ(Show(set.Write()), Show(stream));
}

// Checks that a stream with any of these faults is refused, with a non-empty reason and no
// sections kept, and that any shorter copy of the fixture is either refused or read to a stable
// result.
TEST(PropertySet, DamagedStreamsAreRefusedWithAReason)
{
    const Bytes good = foreignsummary::Stream();
    // The offset of the second section in the fixture; the second-section-cut-off case keeps only
    // the bytes before it.
    const size_t second = 28 + 20 + foreignsummary::SummarySection().size() + 20; // its offset
    // Copies the fixture and stores value little-endian at offset at; for example with32(0,
    // 0x0007FFFE) writes FE FF 07 00 over the first four bytes.
    auto with32 = [&](size_t at, DWORD value)
    {
        Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<BYTE>(value >> (8 * i));
        return b;
    };
    // A blob of the first section holds a section of its own, which the
    // second entry of the table points at.
    Bytes blob = Hex("41 00 00 00 18 00 00 00");
    const Bytes inner = foreignsummary::Section({{3, Hex("03 00 00 00 07 00 00 00")}});
    blob.insert(blob.end(), inner.begin(), inner.end());
    Bytes overlapping = foreignsummary::Set(
        {{foreignsummary::SummaryFormatId(), foreignsummary::Section({{2, blob}})},
         {foreignsummary::UserFormatId(), Hex("08 00 00 00 00 00 00 00")}});
    // Replaces the low byte of a four-byte field with 92 (68 + 24), leaving the upper three bytes
    // as the writer left them.
    overlapping[64] = 68 + 24;
    Bytes badOrder = good;
    badOrder[0] = 0xFF;
    // Each pair holds a name for the failure message and the damaged bytes.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", Bytes()},
        {"header cut short", Bytes(good.begin(), good.begin() + 27)},
        {"byte order", badOrder},
        {"unknown format", with32(0, 0x0007FFFE)},
        {"absurd section count", with32(24, 0xFFFFFFFF)},
        {"section offset past the end", with32(44, 0x7FFFFFF0)},
        {"section offset in the last bytes", with32(44, static_cast<DWORD>(good.size() - 4))},
        {"section size past the end", with32(68, 0x7FFFFFF0)},
        {"section size below its header", with32(68, 4)},
        {"absurd property count", with32(72, 0x20000000)},
        {"property offset past the section", with32(80, 0x7FFFFFF0)},
        {"property offset in the table", with32(80, 8)},
        {"two properties sharing a value", with32(88, propertybytes::Le32(good.data() + 80))},
        {"second section inside the first", overlapping},
        {"second section cut off",
         Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(second))},
    };
    for (const auto& [name, bytes] : cases)
    {
        CPropertySet set;
        CString reason;
        EXPECT_FALSE(set.Read(bytes, reason)) << name;
        EXPECT_FALSE(reason.IsEmpty()) << name;
        // A failed read must not leave the sections it had already parsed.
        EXPECT_TRUE(set.m_sections.empty()) << name;
    }
    // Cut anywhere, the stream is refused or read; what is read writes
    // what it reads again.
    for (size_t length = 0; length < good.size(); ++length)
    {
        CPropertySet set;
        CString reason;
        // Lengths run from 0 to one byte short of the whole stream; prefixes that are refused are
        // skipped.
        if (!set.Read(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)),
                      reason))
            continue;
        const Bytes written = set.Write();
        CPropertySet again;
        // What was read and written once must read again, and writing that result must give the
        // same bytes, so a second round changes nothing.
        ASSERT_TRUE(again.Read(written, reason)) << length;
        EXPECT_EQ(again.Write(), written) << length;
    }
}

// Checks that CSummaryInfo maps the fixture's properties to its fields, writes an unchanged
// summary back exactly, and after a save changes only the stamped properties of the first section.
TEST(SummaryInfo, AForeignSummaryIsWrittenBackWholeAndStampedOnlyWhereASaveStamps)
{
    CSummaryInfo summary;
    CString reason;
    // Read fills the fields from the first section; reason is shown only if the read fails.
    ASSERT_TRUE(summary.Read(foreignsummary::Stream(), reason)) << reason.GetString();
    EXPECT_EQ(summary.m_strTitle, CString("Cylinder"));
    EXPECT_EQ(summary.m_strAuthor, CString("K. Varga"));
    EXPECT_EQ(summary.m_strComments, CString("Made elsewhere"));
    EXPECT_EQ(summary.m_strRevision, CString("7"));
    EXPECT_EQ(summary.m_strAppName, CString("Labelwerk 9"));
    EXPECT_EQ(summary.m_editTime, 600000000u);
    EXPECT_EQ(summary.m_nPages, 1);
    // Nothing changed: the same bytes.
    EXPECT_EQ(Show(summary.Write()), Show(foreignsummary::Stream()));

    summary.m_strAuthor = "Inspector";
    summary.m_clockStart = 0; // the editing time stays
    // RecordSave stamps the properties a save updates, using the author set just above.
    summary.RecordSave();
    CPropertySet before, after;
    ASSERT_TRUE(before.Read(foreignsummary::Stream(), reason));
    ASSERT_TRUE(after.Read(summary.Write(), reason));
    ASSERT_EQ(after.m_sections.size(), 2u);
    // The second section is not touched by the save and compares equal to the fixture's.
    EXPECT_TRUE(after.m_sections[1] == before.m_sections[1]);
    const CPropertySection& stamped = after.m_sections[0];
    // The save keeps the same count of properties, and the loop below checks that their ids stay
    // in the same order.
    ASSERT_EQ(stamped.m_properties.size(), before.m_sections[0].m_properties.size());
    for (size_t i = 0; i < stamped.m_properties.size(); ++i)
    {
        const CProperty& was = before.m_sections[0].m_properties[i];
        const CProperty& now = stamped.m_properties[i];
        EXPECT_EQ(now.m_dwID, was.m_dwID);
        // Only ids 4, 8, 9 and 13 may differ after the save; any other changed value, or one of
        // these left equal, fails.
        const bool stampedBySave =
            now.m_dwID == 4 || now.m_dwID == 8 || now.m_dwID == 9 || now.m_dwID == 13;
        EXPECT_EQ(now.m_value == was.m_value, !stampedBySave) << now.m_dwID;
    }
    CString text;
    // The fixture's revision read as "7" at the top of the test; one save makes it "8".
    ASSERT_TRUE(stamped.GetText(9, text));
    EXPECT_EQ(text, CString("8"));
    ASSERT_TRUE(stamped.GetText(8, text));
    // The author set before the save is stored as property 8.
    EXPECT_EQ(text, CString("Inspector"));
    // The title still holds the foreign stream's wide type after the save.
    EXPECT_EQ(At(stamped, 2).m_value.GetType(), VT_LPWSTR);
}

// Checks that a summary written from scratch holds one section with a fixed list of ids, in that
// order, and the values a new label starts with.
TEST(SummaryInfo, ANewLabelsSummaryHasTheKeptPropertiesInTheirOrder)
{
    CSummaryInfo summary;
    summary.m_strAuthor = "Ann";
    summary.m_created = 0x0102030405060708;
    const Bytes written = summary.Write();
    CPropertySet set;
    CString reason;
    ASSERT_TRUE(set.Read(written, reason));
    // A new stream gets system version 0x00020006, where the foreign fixture kept its 0x00020005.
    EXPECT_EQ(set.m_dwSystemVersion, 0x00020006u);
    ASSERT_EQ(set.m_sections.size(), 1u);
    const CPropertySection& section = set.m_sections[0];
    EXPECT_EQ(section.m_formatId, CSummaryInfo::kFormatId);
    std::vector<DWORD> ids;
    for (const CProperty& property : section.m_properties)
        ids.push_back(property.m_dwID);
    // Ids are compared in stored order, so the writer's order counts here as well as the set of
    // ids.
    EXPECT_EQ(ids, (std::vector<DWORD>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18,
                                       0x80000002}));
    EXPECT_TRUE(At(section, 1).m_value == Int(VT_I2, 1252));
    EXPECT_TRUE(At(section, 4).m_value == Text(VT_LPSTR, "Ann"));
    // A summary that was never saved writes its revision as "0".
    EXPECT_TRUE(At(section, 9).m_value == Text(VT_LPSTR, "0"));
    EXPECT_TRUE(At(section, 12).m_value == Int(VT_FILETIME, 0x0102030405060708));
    EXPECT_TRUE(At(section, 14).m_value == Int(VT_I4, 1));
    EXPECT_TRUE(At(section, 18).m_value == Text(VT_LPSTR, "Tagkit"));
}

// A summary that holds few of the label's properties (another program
// wrote it) is saved with every property a label's summary holds: what it
// had stays, the save stamps its five, and the others take a new label's
// values (empty texts, times and counts 0, one page, the program's name).
TEST(SummaryInfo, ASparseSummaryIsSavedWithEveryPropertyOfALabel)
{
    // Builds a foreign-style set whose only summary property is the title, 2.
    CPropertySet sparse;
    sparse.m_sections.emplace_back(CSummaryInfo::kFormatId);
    sparse.m_sections[0].SetText(2, "Cylinder");
    CSummaryInfo summary;
    CString reason;
    // The sparse set is written and then read through CSummaryInfo, as a file from another program
    // would be.
    ASSERT_TRUE(summary.Read(sparse.Write(), reason)) << reason.GetString();
    summary.m_strAuthor = "Ann";
    summary.RecordSave();
    CPropertySet set;
    ASSERT_TRUE(set.Read(summary.Write(), reason)) << reason.GetString();
    const CPropertySection& section = set.m_sections[0];
    std::vector<DWORD> ids;
    for (const CProperty& property : section.m_properties)
        ids.push_back(property.m_dwID);
    // Only which ids are present is checked here, so they are sorted before the comparison.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<DWORD>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18,
                                       0x80000002}));
    EXPECT_TRUE(At(section, 2).m_value == Text(VT_LPSTR, "Cylinder"));
    EXPECT_TRUE(At(section, 7).m_value == Text(VT_LPSTR, ""));
    EXPECT_TRUE(At(section, 8).m_value == Text(VT_LPSTR, "Ann"));
    // The revision was missing and counts as 0, so one save makes it "1".
    EXPECT_TRUE(At(section, 9).m_value == Text(VT_LPSTR, "1"));
    EXPECT_TRUE(At(section, 11).m_value == Int(VT_FILETIME, 0));
    EXPECT_TRUE(At(section, 12).m_value == Int(VT_FILETIME, 0));
    EXPECT_TRUE(At(section, 14).m_value == Int(VT_I4, 1));
    EXPECT_TRUE(At(section, 15).m_value == Int(VT_I4, 0));
    EXPECT_TRUE(At(section, 16).m_value == Int(VT_I4, 0));
    EXPECT_TRUE(At(section, 18).m_value == Text(VT_LPSTR, "Tagkit"));
    // Property 0x80000002 is present after the save, with the value VT_I4 0.
    EXPECT_TRUE(At(section, 0x80000002).m_value == Int(VT_I4, 0));
}

// Checks that a stream the summary cannot read is refused, and that writing it after a save gives
// back the original bytes unchanged.
TEST(SummaryInfo, ADamagedStreamIsKeptAsItWas)
{
    Bytes damaged = foreignsummary::Stream();
    damaged[44] = 0xFF; // the first section's offset past the end
    damaged[47] = 0x7F;
    CSummaryInfo summary;
    CString reason;
    EXPECT_FALSE(summary.Read(damaged, reason));
    EXPECT_FALSE(reason.IsEmpty());
    // RecordSave on an unreadable summary must not alter the bytes it will write.
    summary.RecordSave();
    EXPECT_EQ(summary.Write(), damaged);
}
