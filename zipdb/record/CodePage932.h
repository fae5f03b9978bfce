#pragma once
// The bytes of code page 932 text: a lead byte and its trail byte make one
// double-byte character.

namespace zipdb
{
inline bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
inline bool IsTrailByte(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}
} // namespace zipdb
