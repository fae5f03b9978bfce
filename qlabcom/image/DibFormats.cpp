/*
 * Builds the encoded forms a format change asks for, from a plain bottom-up picture whose headers
 * ReadLayout has already checked. EncodeRunLength keeps the headers and colour table and replaces
 * the rows with run-length codes. PackDirect writes fresh 16- or 32-bit headers and packs each
 * 24-bit pixel. Both work only on plain input and return an empty buffer otherwise.
 */
#include "image/DibFormats.h"

#include "image/Bytes.h"

#include <cstring>

using namespace imagebytes;

namespace
{
// Only 4 and 8 bits come here. In a 4-bit row the pixel at an even x is the high nibble of its
// byte and an odd x is the low nibble, so x = 3 reads the low nibble of byte 1.
unsigned IndexAt(const BYTE* row, int x, int bitCount)
{
    if (bitCount == 8)
        return row[x];
    const BYTE byte = row[x / 2];
    return (x % 2 == 0) ? byte >> 4 : byte & 0x0F;
}

// One row as runs of equal pixels, each at most 255 long. A run of a
// 4-bit pixel repeats the pixel in both nibbles of its byte.
void EncodeRow(const BYTE* row, int width, int bitCount, ImageBuffer& out)
{
    int x = 0;
    while (x < width)
    {
        const unsigned value = IndexAt(row, x, bitCount);
        int run = 1;
        // A run stops at the row's end, at 255 pixels (the largest count one byte holds) or at a
        // different pixel. For example, an 8-bit row 5 5 5 7 gives the pairs (3, 5) and (1, 7).
        while (x + run < width && run < 255 && IndexAt(row, x + run, bitCount) == value)
            ++run;
        out.push_back(static_cast<BYTE>(run));
        out.push_back(static_cast<BYTE>(bitCount == 8 ? value : (value << 4) | value));
        x += run;
    }
}
} // namespace

namespace dib
{
ImageBuffer EncodeRunLength(ByteView plain)
{
    Layout in;
    if (!ReadLayout(plain, in) || !IsPlain(in) || (in.bitCount != 4 && in.bitCount != 8))
        return {};
    // Everything in front of the rows (file header, info header and colour table) is copied
    // unchanged, so the encoded picture keeps the same palette.
    ImageBuffer out(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(in.bitsOffset));
    for (int y = 0; y < in.height; ++y)
    {
        EncodeRow(plain.data() + in.bitsOffset + in.rowBytes * y, in.width, in.bitCount, out);
        // Each row but the last ends its line; the last ends the picture.
        out.push_back(0);
        out.push_back(y + 1 < in.height ? 0 : 1);
    }
    BYTE* info = out.data() + kFileHeaderSize;
    // Only the compression, the image size (the byte count of the codes) and the file size change,
    // so a reader sizes the picture from these fields.
    Put32(info + 16, in.bitCount == 8 ? kCompressionRle8 : kCompressionRle4);
    Put32(info + 20, static_cast<unsigned long>(out.size() - in.bitsOffset));
    Put32(out.data() + 2, static_cast<unsigned long>(out.size()));
    return out;
}

ImageBuffer PackDirect(ByteView wide, int bitCount, DWORD compression)
{
    Layout in;
    if (!ReadLayout(wide, in) || !IsPlain(in) || in.bitCount != 24 ||
        (bitCount != 16 && bitCount != 32) ||
        (compression != 0 && compression != kCompressionBitFields))
        return {};
    const bool fields = compression == kCompressionBitFields;
    // The 54 bytes are the 14-byte file header plus the 40-byte info header, followed by 12 bytes
    // holding the three masks when bit fields are asked for.
    const std::size_t bitsOffset = 54 + (fields ? 12 : 0);
    const std::size_t rowBytes = RowBytes(in.width, bitCount);
    ImageBuffer out(bitsOffset + rowBytes * static_cast<std::size_t>(in.height), 0);
    BYTE* info = out.data() + kFileHeaderSize;
    Put32(info, kInfoHeaderSize);
    Put32(info + 4, static_cast<unsigned long>(in.width));
    Put32(info + 8, static_cast<unsigned long>(in.height));
    Put16(info + 12, 1);
    Put16(info + 14, static_cast<unsigned>(bitCount));
    Put32(info + 16, compression);
    Put32(info + 20, static_cast<unsigned long>(rowBytes * in.height));
    Put32(info + 24, static_cast<unsigned long>(in.xPelsPerMeter));
    Put32(info + 28, static_cast<unsigned long>(in.yPelsPerMeter));
    // Sixteen bits with fields give green its sixth bit.
    const bool sixGreen = fields && bitCount == 16;
    if (fields)
    {
        BYTE* masks = out.data() + 54;
        // Each mask sits where its channel's bits are packed below: 5-6-5 in 16 bits, and red,
        // green and blue bytes in 32 bits, matching the BGR byte order of a little-endian DWORD.
        Put32(masks, bitCount == 16 ? 0xF800 : 0xFF0000);
        Put32(masks + 4, bitCount == 16 ? 0x07E0 : 0xFF00);
        Put32(masks + 8, bitCount == 16 ? 0x001F : 0xFF);
    }
    out[0] = 'B';
    out[1] = 'M';
    Put32(out.data() + 2, static_cast<unsigned long>(out.size()));
    Put32(out.data() + 10, static_cast<unsigned long>(bitsOffset));
    for (int y = 0; y < in.height; ++y)
    {
        const BYTE* row = wide.data() + in.bitsOffset + in.rowBytes * y;
        BYTE* target = out.data() + bitsOffset + rowBytes * y;
        for (int x = 0; x < in.width; ++x)
        {
            const unsigned blue = row[3 * x];
            const unsigned green = row[3 * x + 1];
            const unsigned red = row[3 * x + 2];
            if (bitCount == 32)
            {
                // The blue, green and red bytes are copied as they are, and the fourth byte stays
                // 0 from the zero-filled buffer.
                std::memcpy(target + 4 * x, row + 3 * x, 3);
                continue;
            }
            // Each channel keeps its highest bits. For example, red 255, green 128 and blue 0 give
            // 0x7E00 in 5-5-5 and 0xFC00 in 5-6-5.
            const unsigned pixel = sixGreen
                                       ? ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3)
                                       : ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
            Put16(target + 2 * x, pixel);
        }
    }
    return out;
}
} // namespace dib
