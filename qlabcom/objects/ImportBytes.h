#pragma once
// Reading the records of older flat label files: exact reads from the
// object's own bytes and little-endian fields of the fixed blocks. The
// importer hands every object a file that holds its record and nothing
// more, so a record that claims more than it has fails its read.

#include "base/File.h"
#include "base/WinTypes.h"

#include <vector>

namespace flatimport
{
// The page record as the object readers see it: the longest stored form,
// with the file's resolution put in at byte 106.
constexpr int kPageRecordSize = 122;
constexpr int kResolutionOffset = 106;
// The common part every shape record begins with.
constexpr int kCommonRecordSize = 24;
// A chunk header: 32-bit tag and 32-bit length.
constexpr int kChunkHeaderSize = 8;
constexpr DWORD kEndTag = 0x80000002;

// Reads exactly `count` bytes; false on a short read or a file error.
bool ReadExact(CFile* file, void* buffer, UINT count);
// Reads `count` bytes into `out`, checking first that the file holds them.
bool ReadBlock(CFile* file, DWORD count, std::vector<BYTE>& out);
// Moves on by `count` bytes when the file holds them.
bool SkipBytes(CFile* file, DWORD count);

inline WORD Le16(const BYTE* at)
{
    return static_cast<WORD>(at[0] | (at[1] << 8));
}
inline SHORT Le16s(const BYTE* at)
{
    return static_cast<SHORT>(Le16(at));
}
inline DWORD Le32(const BYTE* at)
{
    return static_cast<DWORD>(at[0]) | (static_cast<DWORD>(at[1]) << 8) |
           (static_cast<DWORD>(at[2]) << 16) | (static_cast<DWORD>(at[3]) << 24);
}
inline int Le32s(const BYTE* at)
{
    return static_cast<int>(Le32(at));
}
} // namespace flatimport
