#pragma once
// Stored bytes of the form record and of pit-depth measurements, built by
// hand from the record layouts (not by the writers under test), for the
// tests of these records and of the data file that holds them.

#include "base/testing/ArchiveBytes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace formbytes
{

// ---- Form record: the stored items in their order, with the version that
// added each.
enum class Kind
{
    Version,
    Int,
    Text,
    Double,
    Time,    // 32-bit seconds since 1970
    OleDate, // int32 status, double
    ReservedText,
    ReservedTime
};

struct Item
{
    int number;
    Kind kind;
    int since;
};

inline const std::vector<Item>& FormItems()
{
    static const std::vector<Item> items = []
    {
        std::vector<Item> list;
        auto add = [&list](int first, int last, Kind kind, int since)
        {
            for (int n = first; n <= last; ++n)
                list.push_back({n, kind, since});
        };
        add(1, 1, Kind::Version, 1);
        add(2, 2, Kind::ReservedText, 1);
        add(3, 3, Kind::ReservedTime, 1);
        add(4, 9, Kind::Text, 1); // owner address .. volume
        add(10, 10, Kind::ReservedText, 1);
        add(11, 11, Kind::Text, 1); // market
        add(12, 12, Kind::ReservedText, 1);
        add(13, 14, Kind::ReservedTime, 1);
        add(15, 15, Kind::ReservedText, 1);
        add(16, 20, Kind::Text, 1); // colour .. gas
        add(21, 26, Kind::Int, 1);  // boot .. hammer tone
        add(27, 28, Kind::Text, 1);
        add(29, 30, Kind::Int, 1);
        add(31, 33, Kind::Text, 1);
        add(34, 34, Kind::Int, 1);
        add(35, 37, Kind::Text, 1);
        add(38, 38, Kind::Int, 1);
        add(39, 42, Kind::Text, 1);
        add(43, 45, Kind::Int, 1);
        add(46, 46, Kind::Text, 1);
        add(47, 48, Kind::Int, 1);
        add(49, 49, Kind::Time, 1); // sticker date
        add(50, 52, Kind::Text, 1);
        add(53, 53, Kind::Int, 1);
        add(54, 55, Kind::ReservedText, 1);
        add(56, 56, Kind::Int, 1); // form filled
        add(57, 71, Kind::Int, 2); // VIP answers
        add(72, 75, Kind::Text, 2);
        add(76, 76, Kind::Int, 2);
        add(77, 79, Kind::Text, 2);
        add(80, 81, Kind::Int, 2);
        add(82, 82, Kind::Time, 2); // VIP acceptable sticker date
        add(83, 84, Kind::Int, 2);
        add(85, 86, Kind::Int, 3);
        add(87, 87, Kind::OleDate, 4); // hydro test date
        add(88, 88, Kind::Double, 4);
        add(89, 89, Kind::Text, 4);
        add(90, 91, Kind::Double, 4);
        add(92, 92, Kind::Text, 4);
        add(93, 94, Kind::Double, 4);
        add(95, 96, Kind::Text, 4);
        add(97, 98, Kind::Double, 4);
        add(99, 100, Kind::Text, 4);
        add(101, 101, Kind::OleDate, 4); // retest date
        add(102, 103, Kind::Double, 4);
        add(104, 104, Kind::Text, 4);
        add(105, 109, Kind::Text, 5);
        add(110, 110, Kind::Text, 6);
        add(111, 112, Kind::Int, 6);
        add(113, 113, Kind::Text, 7);
        add(114, 114, Kind::Text, 8);
        return list;
    }();
    return items;
}

// The value each item holds in the fixtures: distinct per item.
inline int IntValue(int item)
{
    return 1000 + item;
}
inline std::string TextValue(int item)
{
    return "item " + std::to_string(item);
}
inline double DoubleValue(int item)
{
    return item + 0.25;
}
inline DWORD TimeValue(int item)
{
    return 1000000000u + static_cast<DWORD>(item);
}
inline double DateValue(int item)
{
    return 40000.5 + item;
}

// The highest version whose blocks a record of `version` holds.
inline int BlocksOf(int version)
{
    return std::clamp(version, 1, 8);
}

// A counted text of the archive (prefix 0xFF + WORD from 255 characters).
inline void AppendText(ByteBuilder& bytes, const std::string& text)
{
    if (text.size() < 0xFF)
        bytes.b(static_cast<BYTE>(text.size()));
    else
        bytes.b(0xFF).w(static_cast<WORD>(text.size()));
    bytes.text(text);
}

// A form record stored with `version` in item 1, holding the blocks that
// version has. Reserved items hold placeholders (empty, 0) as the writer
// leaves them, or old contents when `oldReserved` is set.
inline Bytes FormRecord(int version, bool oldReserved = false)
{
    ByteBuilder bytes;
    for (const Item& item : FormItems())
    {
        if (item.since > BlocksOf(version))
            break;
        switch (item.kind)
        {
        case Kind::Version:
            bytes.i(version);
            break;
        case Kind::Int:
            bytes.i(IntValue(item.number));
            break;
        case Kind::Text:
            AppendText(bytes, TextValue(item.number));
            break;
        case Kind::Double:
            bytes.f64(DoubleValue(item.number));
            break;
        case Kind::Time:
            bytes.d(TimeValue(item.number));
            break;
        case Kind::OleDate:
            bytes.i(0).f64(DateValue(item.number));
            break;
        case Kind::ReservedText:
            AppendText(bytes, oldReserved ? "old " + std::to_string(item.number) : "");
            break;
        case Kind::ReservedTime:
            bytes.d(oldReserved ? 123456789u : 0u);
            break;
        }
    }
    return bytes;
}

// ---- Pit-depth measurements
struct Measurement
{
    double depth = 0.0;
    int metric = 0;
    std::string description;
    int hasImage = 0; // non-zero: `picture` follows with its byte count
    Bytes picture;
    int condition = 0;
    int location = 0;
};

// The measurement's own record (version 1).
inline void AppendMeasurement(ByteBuilder& bytes, const Measurement& m)
{
    bytes.i(1).f64(m.depth).i(m.metric);
    AppendText(bytes, m.description);
    bytes.i(m.hasImage);
    if (m.hasImage != 0)
        bytes.d(static_cast<DWORD>(m.picture.size())).append(m.picture);
    bytes.i(m.condition).i(m.location);
}

// The first measurement of an archive: new-class tag, then the record.
inline void AppendNewClassMeasurement(ByteBuilder& bytes, const Measurement& m)
{
    bytes.newClass(0, "CQDMeasurement");
    AppendMeasurement(bytes, m);
}

// A later measurement: the class tag referring back to the class's index.
inline void AppendKnownClassMeasurement(ByteBuilder& bytes, WORD classIndex, const Measurement& m)
{
    bytes.w(static_cast<WORD>(0x8000 | classIndex));
    AppendMeasurement(bytes, m);
}

// A made-up JPEG file: start marker, some bytes, end marker.
// A JPEG file that decodes (an 8 x 8 grey picture) of at least `size`
// bytes, padded with comment segments full of `fill`, so that pictures of
// different fills differ.
inline Bytes SmallJpeg(BYTE fill, size_t size = 40)
{
    static const Bytes kPicture = {
        0xFF, 0xDB, 0x00, 0x43, 0x00, 0x0D, 0x09, 0x0A, 0x0B, 0x0A, 0x08, 0x0D, 0x0B, 0x0A,
        0x0B, 0x0E, 0x0E, 0x0D, 0x0F, 0x13, 0x20, 0x15, 0x13, 0x12, 0x12, 0x13, 0x27, 0x1C,
        0x1E, 0x17, 0x20, 0x2E, 0x29, 0x31, 0x30, 0x2E, 0x29, 0x2D, 0x2C, 0x33, 0x3A, 0x4A,
        0x3E, 0x33, 0x36, 0x46, 0x37, 0x2C, 0x2D, 0x40, 0x57, 0x41, 0x46, 0x4C, 0x4E, 0x52,
        0x53, 0x52, 0x32, 0x3E, 0x5A, 0x61, 0x5A, 0x50, 0x60, 0x4A, 0x51, 0x52, 0x4F, 0xFF,
        0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xC4,
        0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x1F};
    constexpr size_t kFrame = 2 + 2; // start and end markers
    constexpr size_t kSegmentHeader = 4;
    constexpr size_t kMostInSegment = 0xFFFF - 2;
    size_t padding = size > kFrame + kSegmentHeader + kPicture.size()
                         ? size - kFrame - kSegmentHeader - kPicture.size()
                         : 1;
    Bytes jpeg{0xFF, 0xD8};
    do
    {
        const size_t part = std::min(padding, kMostInSegment);
        jpeg.insert(jpeg.end(), {0xFF, 0xFE, static_cast<BYTE>((part + 2) >> 8),
                                 static_cast<BYTE>((part + 2) & 0xFF)});
        for (size_t i = 0; i < part; ++i)
            jpeg.push_back(static_cast<BYTE>(fill + i));
        padding -= part;
        padding = padding > kSegmentHeader ? padding - kSegmentHeader : 0;
    } while (padding > 0);
    jpeg.insert(jpeg.end(), kPicture.begin(), kPicture.end());
    jpeg.push_back(0xFF);
    jpeg.push_back(0xD9);
    return jpeg;
}

} // namespace formbytes
