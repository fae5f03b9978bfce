#pragma once
// Small pictures built by hand for the picture tests.

#include "gdi/GdiTypes.h"
#include "image/DibBuffer.h"

#include <cstring>
#include <initializer_list>

namespace testpictures
{
inline void Put32(BYTE* at, unsigned long value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}

// An uncompressed picture with the given colour table (blue, green, red
// entries) and zero pixels.
inline ImageBuffer Make(int width, int height, int bits, std::initializer_list<RGBQUAD> table = {},
                        DWORD usedColors = 0)
{
    const std::size_t tableBytes = table.size() * 4;
    const std::size_t pixels = dib::RowBytes(width, bits) * height;
    ImageBuffer b(54 + tableBytes + pixels, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(&b[2], static_cast<unsigned long>(b.size()));
    Put32(&b[10], static_cast<unsigned long>(54 + tableBytes));
    Put32(&b[14], 40);
    Put32(&b[18], static_cast<unsigned long>(width));
    Put32(&b[22], static_cast<unsigned long>(height));
    b[26] = 1;
    b[28] = static_cast<BYTE>(bits);
    Put32(&b[46], usedColors);
    std::memcpy(&b[54], table.begin(), tableBytes);
    return b;
}

// Pixel (x, y from the top left) of a 24-bit picture as 0xRRGGBB.
inline unsigned Pixel24(const ImageBuffer& b, int x, int y)
{
    dib::Layout l;
    dib::ReadLayout(b, l);
    const BYTE* p = b.data() + l.bitsOffset + l.rowBytes * (l.height - 1 - y) + 3 * x;
    return (p[2] << 16) | (p[1] << 8) | p[0];
}

inline void SetPixel24(ImageBuffer& b, int x, int y, unsigned rgb)
{
    dib::Layout l;
    dib::ReadLayout(b, l);
    BYTE* p = b.data() + l.bitsOffset + l.rowBytes * (l.height - 1 - y) + 3 * x;
    p[0] = static_cast<BYTE>(rgb);
    p[1] = static_cast<BYTE>(rgb >> 8);
    p[2] = static_cast<BYTE>(rgb >> 16);
}

// Bit x of stored row y of a 1-bit picture.
inline bool Bit(const ImageBuffer& b, int x, int storedRow)
{
    dib::Layout l;
    dib::ReadLayout(b, l);
    return (b[l.bitsOffset + l.rowBytes * storedRow + x / 8] >> (7 - x % 8)) & 1;
}
} // namespace testpictures
