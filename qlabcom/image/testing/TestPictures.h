#pragma once
// Small pictures built by hand for the picture tests.

#include "gdi/GdiTypes.h"
#include "image/DibBuffer.h"

#include <cstring>
#include <initializer_list>
#include <vector>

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
    if (tableBytes != 0)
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
// Little-endian values appended to a buffer.
inline void Append16(ImageBuffer& b, unsigned v)
{
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
}

inline void Append32(ImageBuffer& b, unsigned long v)
{
    Append16(b, static_cast<unsigned>(v & 0xFFFF));
    Append16(b, static_cast<unsigned>(v >> 16));
}

// A placeable metafile of 100 x 50 units whose left 60 units are a red
// rectangle without outline.
inline ImageBuffer RedWmf()
{
    ImageBuffer b = dib::BuildPlaceableHeader(100, 50);
    const std::vector<std::vector<unsigned>> records = {
        {5, 0x020B, 0, 0},                 // window origin
        {5, 0x020C, 50, 100},              // window extent (y, x)
        {7, 0x02FC, 0, 0x00FF, 0x0000, 0}, // solid red brush
        {4, 0x012D, 0},                    // select it
        {8, 0x02FA, 5, 0, 0, 0, 0},        // null pen
        {4, 0x012D, 1},                    // select it
        {7, 0x041B, 50, 60, 0, 0},         // rectangle (bottom, right, top, left)
        {3, 0x0000}};                      // end
    unsigned words = 9;
    for (const auto& r : records)
        words += r[0];
    Append16(b, 1);
    Append16(b, 9);
    Append16(b, 0x0300);
    Append32(b, words);
    Append16(b, 2);
    Append32(b, 8);
    Append16(b, 0);
    for (const auto& r : records)
    {
        Append32(b, r[0]);
        for (std::size_t i = 1; i < r.size(); ++i)
            Append16(b, r[i]);
    }
    return b;
}

// An enhanced metafile of 100 x 50 pixels whose left 60 are red.
inline ImageBuffer RedEmf()
{
    ImageBuffer b;
    const unsigned long total = 88 + 24 + 12 + 12 + 24 + 20;
    for (unsigned long v : {1ul, 88ul, 0ul, 0ul, 99ul, 49ul, 0ul, 0ul, 2646ul, 1323ul, 0x464D4520ul,
                            0x10000ul, total, 6ul})
        Append32(b, v);
    Append16(b, 2); // handles
    Append16(b, 0);
    for (unsigned long v : {0ul, 0ul, 0ul, 1024ul, 768ul, 271ul, 203ul})
        Append32(b, v);
    for (unsigned long v : {39ul, 24ul, 1ul, 0ul, 0x0000FFul, 0ul}) // red brush
        Append32(b, v);
    for (unsigned long v : {37ul, 12ul, 1ul}) // select it
        Append32(b, v);
    for (unsigned long v : {37ul, 12ul, 0x80000008ul}) // the null pen
        Append32(b, v);
    for (unsigned long v : {43ul, 24ul, 0ul, 0ul, 60ul, 50ul}) // rectangle
        Append32(b, v);
    for (unsigned long v : {14ul, 20ul, 0ul, 16ul, 20ul}) // end
        Append32(b, v);
    return b;
}
// An embedded item's presentation stream: the clipboard format by its
// number, no target device, the aspect, the extents in 0.01 mm and the
// data.
inline ImageBuffer PresentationStream(unsigned long format, unsigned long aspect, long width,
                                      long height, const ImageBuffer& data)
{
    ImageBuffer b;
    for (unsigned long v : {0xFFFFFFFFul, format, 4ul, aspect, 0xFFFFFFFFul, 0ul, 0ul})
        Append32(b, v);
    Append32(b, static_cast<unsigned long>(width));
    Append32(b, static_cast<unsigned long>(height));
    Append32(b, static_cast<unsigned long>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The bits of a Windows metafile (a placeable one without its header), and
// a packed bitmap (a bitmap file without its file header), as the
// clipboard and presentations carry them.
inline ImageBuffer WithoutHeader(const ImageBuffer& picture, std::size_t header)
{
    return ImageBuffer(picture.begin() + static_cast<std::ptrdiff_t>(header), picture.end());
}
} // namespace testpictures
