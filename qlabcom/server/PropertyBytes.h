#pragma once
// The little-endian fields and the 4-byte padding of a stored property set,
// shared by its set, section, property and value readers and writers.

#include "base/WinTypes.h"
#include "objects/ImportBytes.h"

#include <vector>

namespace propertybytes
{
// The properties, dictionary names and vector elements one set may hold in
// all. Each costs far more memory than its bytes in the stream; no summary
// comes near this many, and a set that claims more is not read as values.
constexpr size_t kMaxItems = size_t{1} << 18;

using flatimport::Le16;
using flatimport::Le32;

inline void Put16(std::vector<BYTE>& out, WORD value)
{
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
}

inline void Put32(std::vector<BYTE>& out, DWORD value)
{
    Put16(out, static_cast<WORD>(value));
    Put16(out, static_cast<WORD>(value >> 16));
}

// Zeros after what was written since `start`, up to a multiple of 4 bytes.
inline void Pad(std::vector<BYTE>& out, size_t start)
{
    while ((out.size() - start) % 4 != 0)
        out.push_back(0);
}
} // namespace propertybytes
