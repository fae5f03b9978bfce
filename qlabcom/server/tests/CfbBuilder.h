#pragma once
// A compound file assembled byte by byte for the tests, independent of
// libgsf: version 3, 512-byte sectors, every stream in the mini stream
// (each below 4096 bytes): header, one FAT sector, one directory sector,
// one mini FAT sector, then the mini stream's sectors.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cfbtest
{
using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(Bytes& b, size_t at, std::uint32_t v)
{
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;

// `streams` in the root storage (at most three, names of ASCII letters and
// control characters), each below 4096 bytes.
inline Bytes Build(const std::vector<std::pair<std::string, Bytes>>& streams)
{
    Bytes ministream;
    std::vector<std::uint32_t> miniFat;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> placed; // start, size
    for (const auto& [name, data] : streams)
    {
        const std::uint32_t first = static_cast<std::uint32_t>(miniFat.size());
        const size_t sectors = (data.size() + 63) / 64;
        for (size_t i = 0; i < sectors; ++i)
            miniFat.push_back(i + 1 < sectors ? first + static_cast<std::uint32_t>(i) + 1 : kEnd);
        Bytes padded = data;
        padded.resize(sectors * 64, 0);
        ministream.insert(ministream.end(), padded.begin(), padded.end());
        placed.emplace_back(sectors ? first : kEnd, static_cast<std::uint32_t>(data.size()));
    }
    const size_t dataSectors = (ministream.size() + 511) / 512;
    Bytes file(512 * (4 + dataSectors), 0);
    // header
    const std::uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), file.begin());
    Put16(file, 24, 0x3E);
    Put16(file, 26, 3);
    Put16(file, 28, 0xFFFE);
    Put16(file, 30, 9);
    Put16(file, 32, 6);
    Put32(file, 44, 1); // FAT sectors
    Put32(file, 48, 1); // first directory sector
    Put32(file, 56, 4096);
    Put32(file, 60, 2); // first mini FAT sector
    Put32(file, 64, 1);
    Put32(file, 68, kEnd);
    Put32(file, 72, 0);
    Put32(file, 76, 0); // DIFAT[0]: the FAT is sector 0
    for (size_t i = 1; i < 109; ++i)
        Put32(file, 76 + 4 * i, kFree);
    // FAT (sector 0 at offset 512)
    auto fat = [&](size_t index, std::uint32_t value) { Put32(file, 512 + 4 * index, value); };
    for (size_t i = 0; i < 128; ++i)
        fat(i, kFree);
    fat(0, kFatSector);
    fat(1, kEnd);
    fat(2, kEnd);
    for (size_t i = 0; i < dataSectors; ++i)
        fat(3 + i, i + 1 < dataSectors ? static_cast<std::uint32_t>(4 + i) : kEnd);
    // directory (sector 1)
    auto entry = [&](size_t index, const std::string& name, std::uint8_t type, std::uint32_t right,
                     std::uint32_t child, std::uint32_t start, std::uint32_t size)
    {
        const size_t at = 512 * 2 + 128 * index;
        for (size_t i = 0; i < name.size(); ++i)
            Put16(file, at + 2 * i, static_cast<std::uint8_t>(name[i]));
        Put16(file, at + 64, static_cast<std::uint32_t>(2 * (name.size() + 1)));
        file[at + 66] = type;
        file[at + 67] = 1; // black
        Put32(file, at + 68, kFree);
        Put32(file, at + 72, right);
        Put32(file, at + 76, child);
        Put32(file, at + 116, start);
        Put32(file, at + 120, size);
    };
    for (size_t i = 0; i < 4; ++i)
    {
        const size_t at = 512 * 2 + 128 * i;
        Put32(file, at + 68, kFree);
        Put32(file, at + 72, kFree);
        Put32(file, at + 76, kFree);
    }
    entry(0, "Root Entry", 5, kFree, streams.empty() ? kFree : 1, dataSectors ? 3 : kEnd,
          static_cast<std::uint32_t>(ministream.size()));
    // The siblings as a chain to the right: names must come in the
    // directory's order (shorter first, then by upper-case text).
    for (size_t i = 0; i < streams.size(); ++i)
        entry(1 + i, streams[i].first, 2,
              i + 1 < streams.size() ? static_cast<std::uint32_t>(2 + i) : kFree, kFree,
              placed[i].first, placed[i].second);
    // mini FAT (sector 2)
    for (size_t i = 0; i < 128; ++i)
        Put32(file, 512 * 3 + 4 * i, i < miniFat.size() ? miniFat[i] : kFree);
    std::copy(ministream.begin(), ministream.end(), file.begin() + 512 * 4);
    return file;
}
} // namespace cfbtest
