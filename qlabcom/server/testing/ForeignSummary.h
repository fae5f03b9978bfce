#pragma once
// Summary information of a label last saved by another program, written
// byte by byte from the standard layout (independent of the label server's
// own property-set classes): a summary section holding every property the
// label server keeps (the title stored wide), a thumbnail and a security
// word it does not keep, and a second section, in UTF-16, with a dictionary
// of names and a property of every value type, one of a type the label
// server does not know (VT_DECIMAL). Every value is in its canonical form,
// so a reader that keeps everything writes these bytes back exactly.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace foreignsummary
{
using Bytes = std::vector<std::uint8_t>;

// "1E 00 00 00 ..." to its bytes.
inline Bytes Hex(const std::string& text)
{
    Bytes bytes;
    for (size_t at = 0; at < text.size();)
    {
        if (text[at] == ' ' || text[at] == '|')
        {
            ++at;
            continue;
        }
        bytes.push_back(
            static_cast<std::uint8_t>(std::strtoul(text.substr(at, 2).c_str(), nullptr, 16)));
        at += 2;
    }
    return bytes;
}

inline void Put32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A section: its size, the property count, each identifier with the offset
// of its value, then the values in table order.
inline Bytes Section(const std::vector<std::pair<std::uint32_t, Bytes>>& properties)
{
    const std::uint32_t tableEnd = 8 + 8 * static_cast<std::uint32_t>(properties.size());
    Bytes table, values;
    for (const auto& [id, value] : properties)
    {
        Put32(table, id);
        Put32(table, tableEnd + static_cast<std::uint32_t>(values.size()));
        values.insert(values.end(), value.begin(), value.end());
    }
    Bytes out;
    Put32(out, tableEnd + static_cast<std::uint32_t>(values.size()));
    Put32(out, static_cast<std::uint32_t>(properties.size()));
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), values.begin(), values.end());
    return out;
}

// The stream: byte order, format 0, system version, class id, then each
// section's format id and offset, then the sections.
inline Bytes Set(const std::vector<std::pair<Bytes, Bytes>>& sections,
                 std::uint32_t systemVersion = 0x00020005)
{
    Bytes out = Hex("FE FF 00 00");
    Put32(out, systemVersion);
    out.resize(out.size() + 16, 0);
    Put32(out, static_cast<std::uint32_t>(sections.size()));
    std::uint32_t offset = 28 + 20 * static_cast<std::uint32_t>(sections.size());
    for (const auto& [formatId, section] : sections)
    {
        out.insert(out.end(), formatId.begin(), formatId.end());
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(section.size());
    }
    for (const auto& section : sections)
        out.insert(out.end(), section.second.begin(), section.second.end());
    return out;
}

inline Bytes SummaryFormatId()
{
    return Hex("E0 85 9F F2 F9 4F 68 10 AB 91 08 00 2B 27 B3 D9");
}

inline Bytes UserFormatId()
{
    return Hex("05 D5 CD D5 9C 2E 1B 10 93 97 08 00 2B 2C F9 AE");
}

// The summary section, code page 1252.
inline Bytes SummarySection()
{
    return Section({
        {1, Hex("02 00 00 00 E4 04 00 00")},
        // title "Cylinder", wide
        {2, Hex("1F 00 00 00 09 00 00 00 43 00 79 00 6C 00 69 00 6E 00 64 00 65 00 72 00 00 00 00 "
                "00")},
        {3, Hex("1E 00 00 00 06 00 00 00 48 79 64 72 6F 00 00 00")},             // "Hydro"
        {4, Hex("1E 00 00 00 09 00 00 00 4B 2E 20 56 61 72 67 61 00 00 00 00")}, // "K. Varga"
        {5, Hex("1E 00 00 00 01 00 00 00 00 00 00 00")},                         // ""
        {6, Hex("1E 00 00 00 0F 00 00 00 4D 61 64 65 20 65 6C 73 65 77 68 65 72 65 00 00")},
        {7, Hex("1E 00 00 00 07 00 00 00 4E 6F 72 6D 61 6C 00 00")}, // "Normal"
        {8, Hex("1E 00 00 00 09 00 00 00 4B 2E 20 56 61 72 67 61 00 00 00 00")},
        {9, Hex("1E 00 00 00 02 00 00 00 37 00 00 00")},  // "7"
        {10, Hex("40 00 00 00 00 46 C3 23 00 00 00 00")}, // one minute
        {11, Hex("40 00 00 00 00 80 3E D5 DE B1 9D 01")},
        {12, Hex("40 00 00 00 00 40 12 8A 3C 6A D9 01")},
        {13, Hex("40 00 00 00 00 C0 4F 9D 5B 6A D9 01")},
        {14, Hex("03 00 00 00 01 00 00 00")},
        {15, Hex("03 00 00 00 0C 00 00 00")},
        {16, Hex("03 00 00 00 50 00 00 00")},
        // thumbnail: a clipboard value, format -1 then the data
        {17, Hex("47 00 00 00 0C 00 00 00 FF FF FF FF 03 00 00 00 DE AD BE EF")},
        {18, Hex("1E 00 00 00 0C 00 00 00 4C 61 62 65 6C 77 65 72 6B 20 39 00")}, // "Labelwerk 9"
        {19, Hex("03 00 00 00 02 00 00 00")},
        {0x80000002, Hex("03 00 00 00 00 00 00 00")},
    });
}

// A section of named properties, code page 1200: every string is UTF-16.
inline Bytes UserSection()
{
    return Section({
        // dictionary: 2 "Shop", 3 "Pressure", 28 "Odd", each name padded
        {0, Hex("03 00 00 00 | 02 00 00 00 05 00 00 00 53 00 68 00 6F 00 70 00 00 00 00 00 |"
                " 03 00 00 00 09 00 00 00 50 00 72 00 65 00 73 00 73 00 75 00 72 00 65 00 00 00 00 "
                "00 |"
                " 1C 00 00 00 04 00 00 00 4F 00 64 00 64 00 00 00")},
        {1, Hex("02 00 00 00 B0 04 00 00")},
        {0x80000000, Hex("13 00 00 00 09 04 00 00")},                            // locale
        {2, Hex("1E 00 00 00 0A 00 00 00 4E 00 6F 00 72 00 64 00 00 00 00 00")}, // "Nord"
        {3, Hex("05 00 00 00 00 00 00 00 00 71 A7 40")},                         // 3000.5
        {4, Hex("0B 00 00 00 FF FF 00 00")},                                     // true
        {5, Hex("02 00 00 00 F9 FF 00 00")},                                     // -7
        {6, Hex("04 00 00 00 00 00 80 3E")},                                     // 0.25
        {7, Hex("06 00 00 00 48 E8 01 00 00 00 00 00")},                         // 12.5
        {8, Hex("07 00 00 00 00 00 00 00 10 F9 E5 40")},                         // 45000.5
        {9, Hex("14 00 00 00 FE FF FF FF FF FF FF FF")},                         // -2
        {10, Hex("08 00 00 00 06 00 00 00 4A 00 61 00 00 00 00 00")},            // "Ja"
        {11, Hex("48 00 00 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F")},
        {12, Hex("41 00 00 00 05 00 00 00 01 02 03 04 05 00 00 00")},
        {13, Hex("46 00 00 00 04 00 00 00 CA FE BA BE")},
        {14, Hex("42 00 00 00 0E 00 00 00 70 00 72 00 6F 00 70 00 31 00 34 00 00 00 00 00")},
        {15, Hex("43 00 00 00 0E 00 00 00 70 00 72 00 6F 00 70 00 31 00 35 00 00 00 00 00")},
        {16, Hex("44 00 00 00 0E 00 00 00 70 00 72 00 6F 00 70 00 31 00 36 00 00 00 00 00")},
        {17, Hex("45 00 00 00 0E 00 00 00 70 00 72 00 6F 00 70 00 31 00 37 00 00 00 00 00")},
        {18, Hex("00 00 00 00")},
        // {"A", "Bc"}
        {19, Hex("1E 10 00 00 02 00 00 00 | 04 00 00 00 41 00 00 00 | 06 00 00 00 42 00 63 00 00 "
                 "00 00 00")},
        // {7, L"x", false}
        {20, Hex("0C 10 00 00 03 00 00 00 | 03 00 00 00 07 00 00 00 |"
                 " 1F 00 00 00 02 00 00 00 78 00 00 00 | 0B 00 00 00 00 00 00 00")},
        {21, Hex("02 10 00 00 03 00 00 00 01 00 02 00 03 00 00 00")},             // {1, 2, 3}
        {22, Hex("1F 10 00 00 01 00 00 00 03 00 00 00 48 00 69 00 00 00 00 00")}, // {L"Hi"}
        {23, Hex("48 10 00 00 01 00 00 00 F0 E1 D2 C3 B4 A5 96 87 78 69 5A 4B 3C 2D 1E 0F")},
        {24, Hex("41 10 00 00 02 00 00 00 | 01 00 00 00 09 00 00 00 | 00 00 00 00")},
        {25, Hex("40 00 00 00 01 00 00 00 00 00 00 00")},
        {26, Hex("03 00 00 00 FF FF FF 7F")},
        {27, Hex("1F 00 00 00 02 00 00 00 AC 20 00 00")}, // the euro sign
        {28, Hex("0E 00 00 00 00 00 02 00 39 30 00 00 00 00 00 00 00 00 00 00")},
        {29, Hex("05 10 00 00 02 00 00 00 00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 04 C0")},
        {30, Hex("40 10 00 00 01 00 00 00 01 00 00 00 00 00 00 00")},
    });
}

inline Bytes Stream()
{
    return Set({{SummaryFormatId(), SummarySection()}, {UserFormatId(), UserSection()}});
}
} // namespace foreignsummary
