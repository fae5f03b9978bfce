/*
 * Converts rows of device-independent bitmaps to and from 32-bit pixels whose top byte is set to
 * 0xFF. ReadFormat parses a BITMAPINFO into a DibFormat holding the size, orientation, channel
 * masks and a colour table already turned into pixels. ReadRow and WriteRow then convert one row
 * at a time in that format. Callers step through the bits by RowBytes and use topDown, or
 * RowOffset, to map stored rows to picture rows. For 1, 4 and 8 bits, WriteRow turns each pixel
 * into an index with NearestIndex.
 */
#include "gdi/DibPixels.h"

#include "gdi/Dib.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace
{

std::uint32_t Pixel(BYTE r, BYTE g, BYTE b)
{
    // Every pixel read is opaque; its alpha is always 0xFF.
    return 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
}

// Reads one colour channel through a bit-field mask, scaled to 8 bits.
BYTE Channel(std::uint32_t value, DWORD mask)
{
    // A zero mask gives a zero channel, which also avoids dividing by zero.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint64_t field = (value & mask) >> shift;
    const std::uint64_t max = mask >> shift;
    // This scales the field to 0–255 with rounding; for mask 0x7C00 (max 31), 31 gives 255 and 16
    // gives 132. It is done in 64 bits because a 32-bit field times 255 would overflow.
    return static_cast<BYTE>((field * 255 + max / 2) / max);
}

int Distance(std::uint32_t a, std::uint32_t b)
{
    // The squared RGB distance, ignoring alpha; at most 3 x 255², which fits in an int.
    const int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    const int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    const int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// The first colours of the default palette, for DIB_PAL_COLORS tables.
constexpr COLORREF kDefaultPalette[20] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
    RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};

} // namespace

int DibFormat::RowBytes() const
{
    return dibpixels::RowBytes(width, bitCount);
}

std::size_t DibFormat::ImageBytes() const
{
    return static_cast<std::size_t>(RowBytes()) * static_cast<std::size_t>(height);
}

std::size_t DibFormat::RowOffset(int y) const
{
    // For a bottom-up picture of height 10, picture row 0 is stored row 9.
    const int stored = topDown ? y : height - 1 - y;
    return static_cast<std::size_t>(stored) * static_cast<std::size_t>(RowBytes());
}

namespace dibpixels
{

int RowBytes(int width, int bitCount)
{
    // 24 bits at width 10: (240 + 31) / 32 x 4 = 32 bytes. The product is done in long long so
    // wide rows cannot overflow an int.
    return static_cast<int>((static_cast<long long>(bitCount) * width + 31) / 32 * 4);
}

bool ReadFormat(const BITMAPINFO* info, UINT usage, DibFormat& format)
{
    if (info == nullptr)
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // INT_MIN is refused because negating it would overflow.
    if (h.biSize < 40 || h.biPlanes != 1 || h.biHeight == INT_MIN)
        return false;
    format = DibFormat{};
    format.width = h.biWidth;
    format.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    format.topDown = h.biHeight < 0;
    format.bitCount = h.biBitCount;
    // Sizes that CDib would refuse are refused here as well.
    if (!CDib::CheckSize(format.width, format.height, nullptr))
        return false;
    switch (h.biBitCount)
    {
    case 1:
    case 4:
    case 8:
    {
        if (h.biCompression != BI_RGB)
            return false;
        const int maxColors = 1 << h.biBitCount;
        // biClrUsed is capped at 256 and then at 2^bits by the loop. Entries that are not given
        // stay opaque black, so a 4-bit header with biClrUsed 3 leaves entries 3 to 15 black.
        const int count =
            h.biClrUsed == 0 ? maxColors : static_cast<int>(std::min<DWORD>(h.biClrUsed, 256));
        format.palette.resize(maxColors, Pixel(0, 0, 0));
        // The table begins right after the header's biSize bytes, so larger headers are skipped
        // over.
        const BYTE* table = reinterpret_cast<const BYTE*>(info) + h.biSize;
        for (int i = 0; i < std::min(count, maxColors); ++i)
        {
            if (usage == DIB_PAL_COLORS)
            {
                WORD index;
                // DIB_PAL_COLORS entries are 16-bit indices into the default palette, taken modulo
                // 20. memcpy avoids a misaligned read.
                std::memcpy(&index, table + 2 * i, 2);
                const COLORREF c = kDefaultPalette[index % 20];
                format.palette[i] = Pixel(GetRValue(c), GetGValue(c), GetBValue(c));
            }
            else
            {
                const BYTE* q = table + 4 * i;
                // RGBQUAD is stored blue, green, red.
                format.palette[i] = Pixel(q[2], q[1], q[0]);
            }
        }
        return true;
    }
    case 16:
    case 32:
        if (h.biCompression == BI_BITFIELDS)
        {
            // After a 40-byte header the three masks follow it; with biSize 52 or more they sit at
            // byte 40, inside the header.
            const BYTE* masks = reinterpret_cast<const BYTE*>(info) + h.biSize;
            // Headers of version 4 and 5 hold the masks themselves.
            if (h.biSize >= 52)
                masks = reinterpret_cast<const BYTE*>(info) + 40;
            std::memcpy(format.masks, masks, sizeof format.masks);
        }
        else if (h.biCompression == BI_RGB)
        {
            if (h.biBitCount == 16)
            {
                // BI_RGB at 16 bits is 5-5-5, with the top bit unused.
                format.masks[0] = 0x7C00;
                format.masks[1] = 0x03E0;
                format.masks[2] = 0x001F;
            }
            else
            {
                format.masks[0] = 0x00FF0000;
                format.masks[1] = 0x0000FF00;
                format.masks[2] = 0x000000FF;
            }
        }
        else
            return false;
        return true;
    case 24:
        return h.biCompression == BI_RGB;
    default:
        return false;
    }
}

void ReadRow(const DibFormat& format, const BYTE* row, std::uint32_t* pixels)
{
    const int w = format.width;
    switch (format.bitCount)
    {
    case 1:
        for (int x = 0; x < w; ++x)
            pixels[x] = format.palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        break;
    case 4:
        for (int x = 0; x < w; ++x)
            pixels[x] = format.palette[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
        break;
    case 8:
        for (int x = 0; x < w; ++x)
            pixels[x] = format.palette[row[x]];
        break;
    case 16:
        for (int x = 0; x < w; ++x)
        {
            // Each 16-bit pixel is assembled low byte first.
            const std::uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
            pixels[x] = Pixel(Channel(v, format.masks[0]), Channel(v, format.masks[1]),
                              Channel(v, format.masks[2]));
        }
        break;
    case 24:
        for (int x = 0; x < w; ++x)
            pixels[x] = Pixel(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        break;
    case 32:
        // The standard layout reads the bytes directly, skipping the mask arithmetic; the fourth
        // byte is ignored.
        if (format.masks[0] == 0x00FF0000 && format.masks[1] == 0x0000FF00 &&
            format.masks[2] == 0x000000FF)
        {
            for (int x = 0; x < w; ++x)
                pixels[x] = Pixel(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        }
        else
        {
            for (int x = 0; x < w; ++x)
            {
                std::uint32_t v;
                std::memcpy(&v, row + 4 * x, 4);
                pixels[x] = Pixel(Channel(v, format.masks[0]), Channel(v, format.masks[1]),
                                  Channel(v, format.masks[2]));
            }
        }
        break;
    default:
        // Formats ReadFormat refuses never reach here; anything else reads as black.
        std::fill(pixels, pixels + w, Pixel(0, 0, 0));
        break;
    }
}

void WriteRow(const DibFormat& format, const std::uint32_t* pixels, BYTE* row)
{
    const int w = format.width;
    // Zeroing is needed because the 1- and 4-bit cases OR bits into the bytes. It also leaves the
    // row's padding as zero.
    std::memset(row, 0, format.RowBytes());
    // Neighbouring pixels are mostly equal; remember the last lookup.
    std::uint32_t lastPixel = 0;
    int lastIndex = -1;
    auto index = [&](std::uint32_t p)
    {
        // Alpha is forced so the cache compares colour only; NearestIndex ignores alpha anyway.
        p |= 0xFF000000u;
        if (lastIndex < 0 || p != lastPixel)
        {
            lastPixel = p;
            lastIndex = NearestIndex(format.palette, p);
        }
        return lastIndex;
    };
    switch (format.bitCount)
    {
    case 1:
        for (int x = 0; x < w; ++x)
            if (index(pixels[x]) & 1)
                row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
        break;
    case 4:
        for (int x = 0; x < w; ++x)
            row[x >> 1] |= static_cast<BYTE>((index(pixels[x]) & 0x0F) << ((x & 1) ? 0 : 4));
        break;
    case 8:
        for (int x = 0; x < w; ++x)
            row[x] = static_cast<BYTE>(index(pixels[x]));
        break;
    case 16:
        for (int x = 0; x < w; ++x)
        {
            const std::uint32_t p = pixels[x];
            // Keeps the top five bits of each channel as 5-5-5, whatever the masks hold. For
            // 0xFF8040 this gives 31<<10 | 16<<5 | 8 = 0x7E08, stored as 0x08 then 0x7E.
            const std::uint32_t v =
                (((p >> 19) & 0x1F) << 10) | (((p >> 11) & 0x1F) << 5) | ((p >> 3) & 0x1F);
            row[2 * x] = static_cast<BYTE>(v);
            row[2 * x + 1] = static_cast<BYTE>(v >> 8);
        }
        break;
    case 24:
        for (int x = 0; x < w; ++x)
        {
            row[3 * x] = static_cast<BYTE>(pixels[x]);
            row[3 * x + 1] = static_cast<BYTE>(pixels[x] >> 8);
            row[3 * x + 2] = static_cast<BYTE>(pixels[x] >> 16);
        }
        break;
    case 32:
        for (int x = 0; x < w; ++x)
        {
            row[4 * x] = static_cast<BYTE>(pixels[x]);
            row[4 * x + 1] = static_cast<BYTE>(pixels[x] >> 8);
            row[4 * x + 2] = static_cast<BYTE>(pixels[x] >> 16);
            // The fourth byte is written as zero.
            row[4 * x + 3] = 0;
        }
        break;
    default:
        break;
    }
}

// On a tie the first entry wins, and an exact match stops the search. An empty palette answers 0.
int NearestIndex(const std::vector<std::uint32_t>& palette, std::uint32_t pixel)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (std::size_t i = 0; i < palette.size(); ++i)
    {
        const int d = Distance(palette[i], pixel);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = static_cast<int>(i);
            if (d == 0)
                break;
        }
    }
    return best;
}

} // namespace dibpixels
