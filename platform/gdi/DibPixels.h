#pragma once
// Rows of device-independent bitmaps to and from 32-bit pixels (0xXXRRGGBB,
// Cairo's image format): 1, 4 and 8 bits through a colour table, 16 bits as
// 5-5-5 or through bit-field masks, 24 bits blue-green-red, 32 bits
// blue-green-red-unused or through masks. Rows are padded to 4 bytes.

#include "gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct DibFormat
{
    int width = 0;
    int height = 0; // always positive; see topDown
    int bitCount = 0;
    bool topDown = false;
    DWORD masks[3] = {0, 0, 0};         // red, green, blue for 16 and 32 bits
    std::vector<std::uint32_t> palette; // pixels, one per colour-table entry

    int RowBytes() const;
    std::size_t ImageBytes() const;
    // The offset of picture row y (0 = top row) in the bits.
    std::size_t RowOffset(int y) const;
};

namespace dibpixels
{

// Bytes of one row: (bits per pixel x width + 31) / 32 x 4.
int RowBytes(int width, int bitCount);

// The format of an uncompressed bitmap described by `info` (DIB_RGB_COLORS:
// the colour table holds colours; DIB_PAL_COLORS is answered with the
// default palette's first entries). False for a format this layer cannot
// draw: compressed (other than bit fields), a depth other than 1, 4, 8, 16,
// 24 or 32, a width or height of 0 or beyond the limits of CDib.
bool ReadFormat(const BITMAPINFO* info, UINT usage, DibFormat& format);

// One row to pixels (width entries).
void ReadRow(const DibFormat& format, const BYTE* row, std::uint32_t* pixels);
// Pixels to one row; for 1, 4 and 8 bits each pixel takes the nearest
// colour of the palette.
void WriteRow(const DibFormat& format, const std::uint32_t* pixels, BYTE* row);

int NearestIndex(const std::vector<std::uint32_t>& palette, std::uint32_t pixel);

} // namespace dibpixels
