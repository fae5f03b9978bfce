#pragma once
// The record through which the label server and the postal address library
// talk: 549 bytes the caller allocates and passes by address to each of the
// library's three entries. The caller puts the database path in and calls
// ZipDB_Open; it puts a query in and calls ZipDB_Search, which writes the
// result and the candidates of each level (prefecture, city or ward, town,
// part of a town); ZipDB_Close ends it. Words are little-endian.
//
// A candidate list lives in the library's memory until the next search or
// the close. Its address does not fit the DWORD the layout keeps for it on a
// 64-bit system, so the library also writes the whole address as a QWORD in
// the record's unused tail; the DWORD holds its low half.

#include <cstddef>
#include <cstdint>

namespace zipdb
{
// The entries' names and their one form: the record's address in, the open
// or search result out (the same value the record then holds).
inline constexpr char kOpenName[] = "ZipDB_Open";
inline constexpr char kSearchName[] = "ZipDB_Search";
inline constexpr char kCloseName[] = "ZipDB_Close";
using Entry = int (*)(void* record);

inline constexpr size_t kRecordSize = 549;

// The database path: a length byte, then the path (the file system's bytes)
// with room for 127 bytes and a NUL.
inline constexpr size_t kPathLength = 0;
inline constexpr size_t kPath = 1;
inline constexpr size_t kPathRoom = 127;
inline constexpr size_t kOpenResult = 129; // WORD
// DWORD: the line of the data file that could not be read (kOpenDamaged).
inline constexpr size_t kDamagedLine = 131;

// The query fields. Byte 264 is kStateNew before a new search; the caller
// sets it to kStateFound once a search found something, and a search with
// kStateFound honours the selected candidates (below), so that the caller
// can select a candidate and search again for the finer levels.
inline constexpr size_t kQueryFlag1 = 263;
inline constexpr size_t kState = 264;
inline constexpr size_t kQueryFlag2 = 265;
inline constexpr size_t kSearchKind = 266;
inline constexpr size_t kPostalQueryLength = 267;
inline constexpr size_t kPostalQuery = 268;
inline constexpr size_t kPostalQueryRoom = 9; // and a NUL
inline constexpr size_t kAddressQueryLength = 278;
inline constexpr size_t kAddressQuery = 279;
inline constexpr size_t kAddressQueryRoom = 99; // and a NUL
inline constexpr size_t kSearchResult = 379;    // WORD

inline constexpr uint8_t kStateNew = 1;
inline constexpr uint8_t kStateFound = 2;
// Search kinds: a postal code query of 3 or 5 digits names the codes that
// begin with it; otherwise a postal code query is a whole 7-digit code and
// an address query a leading part of an address.
inline constexpr uint8_t kKindLeading = 1;
inline constexpr uint8_t kKindWhole = 2;

// The levels: 0 the prefecture, 1 the city or ward, 2 the town, 3 the part
// of a town.
inline constexpr size_t kLevels = 4;
// DWORD: the low half of the address of the level's candidate list.
constexpr size_t LevelList(size_t level)
{
    return 381 + 8 * level;
}
// WORD: the number of candidates of the level.
constexpr size_t LevelCount(size_t level)
{
    return 385 + 8 * level;
}
// WORD: the selected candidate of the level (0 the first).
constexpr size_t LevelSelected(size_t level)
{
    return 387 + 8 * level;
}
// QWORD: the whole address of the level's candidate list (0 when empty).
constexpr size_t LevelAddress(size_t level)
{
    return 416 + 8 * level;
}
static_assert(LevelAddress(kLevels - 1) + 8 <= kRecordSize);

// A candidate: 128 bytes, the candidates of one level one after another.
inline constexpr size_t kCandidateSize = 128;
inline constexpr size_t kCandidateLevel = 0;
// 1: a city's entry for addresses no town of the list names; 2: its entry
// for addresses whose lot number follows the city's name; 0 otherwise.
inline constexpr size_t kCandidateKind = 1;
// 1 on a part of a town that is a complete place by itself (a street
// crossing with its direction, as Kyoto's addresses name them).
inline constexpr size_t kCandidateFinal = 2;
inline constexpr size_t kCandidateNameLength = 3;
inline constexpr size_t kCandidateCode = 16; // 7 digits and a NUL
inline constexpr size_t kCandidateCodeRoom = 10;
inline constexpr size_t kCandidateName = 27; // code page 932 and a NUL
inline constexpr size_t kCandidateNameRoom = 100;
static_assert(kCandidateName + kCandidateNameRoom + 1 == kCandidateSize);

// Search results.
inline constexpr uint16_t kFound = 0;
inline constexpr uint16_t kNotOpen = 1;      // the record has no open database
inline constexpr uint16_t kSearchFailed = 2; // the library could not search (memory)
inline constexpr uint16_t kNotFound = 102;   // nothing matches the query
inline constexpr uint16_t kNotSearchable =
    103; // no query, or not one the data can be searched with

// Open results.
inline constexpr uint16_t kOpened = 0;
inline constexpr uint16_t kOpenBadPath = 1;        // no path, or longer than its room
inline constexpr uint16_t kOpenUnreadable = 2;     // the file is missing or cannot be read
inline constexpr uint16_t kOpenNotAddressData = 3; // it is not an address data file
inline constexpr uint16_t kOpenDamaged = 4;        // a line is damaged (kDamagedLine)
inline constexpr uint16_t kOpenTooLarge = 5;       // more than the library reads
inline constexpr uint16_t kOpenFailed = 6;         // the library could not load it (memory)

inline uint16_t GetWord(const uint8_t* record, size_t at)
{
    return static_cast<uint16_t>(record[at] | (record[at + 1] << 8));
}
inline void SetWord(uint8_t* record, size_t at, uint16_t value)
{
    record[at] = static_cast<uint8_t>(value);
    record[at + 1] = static_cast<uint8_t>(value >> 8);
}
inline uint64_t GetBytes(const uint8_t* record, size_t at, size_t count)
{
    uint64_t value = 0;
    for (size_t i = count; i-- > 0;)
        value = (value << 8) | record[at + i];
    return value;
}
inline void SetBytes(uint8_t* record, size_t at, size_t count, uint64_t value)
{
    for (size_t i = 0; i < count; ++i, value >>= 8)
        record[at + i] = static_cast<uint8_t>(value);
}
} // namespace zipdb
