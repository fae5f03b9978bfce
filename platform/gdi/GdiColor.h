#pragma once
// Colour conversions shared by the drawing code: COLORREF (0x00BBGGRR) to
// and from the 32-bit pixels of Cairo's image surfaces (0xXXRRGGBB, which
// lie in memory as blue, green, red, unused: the order of a 32-bit DIB).

#include "base/WinTypes.h"

#include <cstdint>

namespace gdicolor
{

// A COLORREF may carry palette flags in its top byte; only the colour counts.
constexpr COLORREF Plain(COLORREF color)
{
    return color & 0x00FFFFFF;
}

constexpr std::uint32_t ToPixel(COLORREF color)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}

constexpr COLORREF FromPixel(std::uint32_t pixel)
{
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8),
               static_cast<BYTE>(pixel));
}

// A monochrome target has black and white only; a colour goes to the nearer
// of the two (white when red + green + blue reaches 383).
constexpr bool IsLight(COLORREF color)
{
    return GetRValue(color) + GetGValue(color) + GetBValue(color) >= 383;
}
constexpr COLORREF ToMonochrome(COLORREF color)
{
    return IsLight(color) ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

} // namespace gdicolor
