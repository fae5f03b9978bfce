#pragma once
// The raster operations on 32-bit pixels: the ternary ones of BitBlt and
// PatBlt (pattern P, source S, destination D; bit (P<<2 | S<<1 | D) of the
// operation's index byte gives the result bit) and the binary ones of
// SetROP2 (pen P, destination D; bit (P<<1 | D) of code - 1).

#include "base/WinTypes.h"

#include <cstdint>

namespace rasterop
{

constexpr int Index(DWORD rop)
{
    return static_cast<int>((rop >> 16) & 0xFF);
}

// Whether the result depends on the source, the pattern, the destination.
constexpr bool UsesSource(DWORD rop)
{
    const int i = Index(rop);
    return ((i >> 2) & 0x33) != (i & 0x33);
}
constexpr bool UsesPattern(DWORD rop)
{
    const int i = Index(rop);
    return ((i >> 4) & 0x0F) != (i & 0x0F);
}
constexpr bool UsesDest(DWORD rop)
{
    const int i = Index(rop);
    return ((i >> 1) & 0x55) != (i & 0x55);
}

constexpr std::uint32_t Apply(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    const int index = Index(rop);
    std::uint32_t result = 0;
    for (int bit = 0; bit < 8; ++bit)
    {
        if (!(index & (1 << bit)))
            continue;
        const std::uint32_t pp = (bit & 4) ? p : ~p;
        const std::uint32_t ss = (bit & 2) ? s : ~s;
        const std::uint32_t dd = (bit & 1) ? d : ~d;
        result |= pp & ss & dd;
    }
    return (result & 0x00FFFFFFu) | 0xFF000000u;
}

constexpr std::uint32_t ApplyRop2(int rop2, std::uint32_t pen, std::uint32_t d)
{
    const int table = (rop2 - 1) & 0x0F;
    std::uint32_t result = 0;
    for (int bit = 0; bit < 4; ++bit)
    {
        if (!(table & (1 << bit)))
            continue;
        result |= ((bit & 2) ? pen : ~pen) & ((bit & 1) ? d : ~d);
    }
    return (result & 0x00FFFFFFu) | 0xFF000000u;
}

} // namespace rasterop
