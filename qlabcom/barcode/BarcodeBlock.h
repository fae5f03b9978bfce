#pragma once
// The parameter block a barcode object hands to the encoder: 5134 bytes,
// little-endian, in the layout the stored labels' encoder always used. The
// object fills the request, the encoder writes the pattern and the text into
// the same block.

#include <cstddef>
#include <cstdint>

namespace bcdblock
{
constexpr size_t kSize = 5134;
constexpr size_t kProtocol = 0;
constexpr size_t kWidthCode = 2;
constexpr size_t kCheckDigit = 4;
constexpr size_t kRatio = 6;
constexpr size_t kData = 8;
constexpr size_t kDataRoom = 512;
constexpr size_t kDataLength = 520;
constexpr size_t kPattern = 522;
constexpr size_t kPatternRoom = 4096;
constexpr size_t kModules = 4618;
constexpr size_t kText = 4620;
constexpr size_t kTextRoom = 512;
constexpr size_t kTextLength = 5132;

// Bit 0x80 of the protocol word's low byte asks for the second pass.
constexpr uint16_t kSecondPass = 0x80;

inline uint16_t GetWord(const uint8_t* block, size_t offset)
{
    return static_cast<uint16_t>(block[offset] | (block[offset + 1] << 8));
}

inline void SetWord(uint8_t* block, size_t offset, uint16_t value)
{
    block[offset] = static_cast<uint8_t>(value & 0xFF);
    block[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Module `index` of the pattern: bit i of byte k is module 8k + i.
inline bool PatternBit(const uint8_t* block, size_t index)
{
    return ((block[kPattern + index / 8] >> (index % 8)) & 1) != 0;
}
} // namespace bcdblock
