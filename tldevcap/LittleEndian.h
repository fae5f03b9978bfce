#pragma once
// Byte-by-byte little-endian stores, so that records have the caller's layout
// whatever the host and without packed structures.

#include <cstdint>

namespace tldevcap
{

inline void PutWord(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutSignedWord(std::uint8_t* at, int value)
{
    PutWord(at, static_cast<std::uint16_t>(value));
}

inline void PutDword(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

} // namespace tldevcap
