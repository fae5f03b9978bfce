/*
 * Chooses palettes for pictures and changes a picture's depth and compression. OfDib finds a
 * palette: the picture's own colour table, else a popularity palette when the shared switch is on,
 * else the halftone one. ReduceToPalette maps a 24-bit copy onto such a palette. ChangeFormat
 * checks the requested depth and compression, decodes pictures that are not plain through the
 * drawing layer, and then either keeps, widens, packs or reduces the rows, run-length encoding
 * them last when asked.
 */
#include "image/DibPalette.h"

#include "gdi/Palette.h"
#include "image/Bytes.h"
#include "image/DibFormats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <unordered_map>

using namespace imagebytes;

namespace
{
constexpr DWORD kPaletteBitFields = 3;
constexpr int kPopularPaletteColours = 256;
constexpr int kColourKeys = 65536;

struct ChannelMasks
{
    DWORD red = 0;
    DWORD green = 0;
    DWORD blue = 0;
};

// The masks of a 16- or 32-bit picture: stated with bit fields (after a
// 40-byte header, inside a larger one), else the default ones.
ChannelMasks MasksOf(ByteView picture, const dib::Layout& layout)
{
    // With bit fields, the masks of a 40-byte header follow it where the colour table would be. A
    // larger header holds them itself, right after its first 40 bytes.
    if (layout.compression == kPaletteBitFields)
    {
        const BYTE* at = layout.infoSize == dib::kInfoHeaderSize
                             ? picture.data() + layout.tableOffset
                             : picture.data() + dib::kFileHeaderSize + dib::kInfoHeaderSize;
        return {Le32(at), Le32(at + 4), Le32(at + 8)};
    }
    if (layout.bitCount == 16)
        return {0x7C00, 0x3E0, 0x1F};
    return {0xFF0000, 0xFF00, 0xFF};
}

// The part of a pixel under a mask, as 8 bits: the mask's 8 highest bits.
unsigned Channel(DWORD pixel, DWORD mask)
{
    // The shift lines up the mask's top bit with bit 7. For example, mask 0x7C00 (top bit 14)
    // shifts right by 7 and mask 0x1F (top bit 4) shifts left by 3, and both give 0xF8 for a full
    // channel.
    const int shift = dibpalette::HighestSetBit(mask) - 7;
    const DWORD v = pixel & mask;
    return static_cast<unsigned>((shift >= 0 ? v >> shift : v << -shift) & 0xFF);
}

unsigned Key(unsigned red, unsigned green, unsigned blue)
{
    // The key is the colour cut to 5-6-5 bits, so all 65536 keys index the counts table directly.
    return ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3);
}

PALETTEENTRY ColourOfKey(unsigned key)
{
    // This inverts Key, with the dropped low bits set to 0. Key 0xFFFF gives 248, 252, 248.
    return PALETTEENTRY{static_cast<BYTE>((key >> 11) << 3),
                        static_cast<BYTE>(((key >> 5) & 63) << 2),
                        static_cast<BYTE>((key & 31) << 3), 0};
}

bool MasksAreRuns(const ChannelMasks& m)
{
    // Channel reads a channel only from a mask's top bits, so a mask with gaps such as 0x0505 is
    // treated as unreadable.
    return dibpalette::IsContiguousMask(m.red) && dibpalette::IsContiguousMask(m.green) &&
           dibpalette::IsContiguousMask(m.blue);
}

unsigned Nearest(const dibpalette::Palette& palette, std::size_t entries, const BYTE bgr[3])
{
    unsigned best = 0;
    int bestDistance = INT32_MAX;
    for (std::size_t i = 0; i < entries; ++i)
    {
        const int dr = palette[i].peRed - bgr[2];
        const int dg = palette[i].peGreen - bgr[1];
        const int db = palette[i].peBlue - bgr[0];
        const int d = dr * dr + dg * dg + db * db;
        // Because the comparison is strict, a tie goes to the lowest palette index.
        if (d < bestDistance)
        {
            bestDistance = d;
            best = static_cast<unsigned>(i);
        }
    }
    return best;
}

// Indexes are ORed into the row, so the target row must start zeroed, as the buffers of
// ReduceToPalette do. In 1 bit, any index other than 0 sets the pixel, and the high bit holds the
// leftmost pixel.
void WriteIndex(BYTE* row, int x, int bitCount, unsigned index)
{
    if (bitCount == 8)
        row[x] = static_cast<BYTE>(index);
    else if (bitCount == 4)
        row[x / 2] = static_cast<BYTE>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
    else if (index != 0)
        row[x / 8] = static_cast<BYTE>(row[x / 8] | (0x80 >> (x % 8)));
}
} // namespace

namespace dibpalette
{

Palette Halftone()
{
    return HalftoneEntries();
}

int BitCount(DWORD mask)
{
    return std::popcount(mask);
}

int LowestSetBit(DWORD mask)
{
    return mask == 0 ? -1 : std::countr_zero(mask);
}

int HighestSetBit(DWORD mask)
{
    return mask == 0 ? -1 : 31 - std::countl_zero(mask);
}

bool IsContiguousMask(DWORD mask)
{
    // For example, 0x07E0 has its highest bit at 10, its lowest at 5 and 6 bits set, and 10 - 5 +
    // 1 = 6, so it is contiguous.
    return mask != 0 && HighestSetBit(mask) - LowestSetBit(mask) + 1 == BitCount(mask);
}

Palette Popularity(ByteView picture, int count)
{
    dib::Layout layout;
    // Only pictures without a colour table and with readable 16, 24 or 32-bit pixels are counted.
    // A compressed picture has pixelBytes 0 and is refused.
    if (!dib::ReadLayout(picture, layout) || layout.tableEntries != 0 || count <= 0 ||
        (layout.bitCount != 16 && layout.bitCount != 24 && layout.bitCount != 32) ||
        layout.pixelBytes == 0)
        return {};
    const ChannelMasks masks = MasksOf(picture, layout);
    if (layout.bitCount != 24 && !MasksAreRuns(masks))
        return {};
    std::vector<unsigned> counts(kColourKeys, 0);
    for (int y = 0; y < layout.height; ++y)
    {
        const BYTE* row = picture.data() + layout.bitsOffset + layout.rowBytes * y;
        for (int x = 0; x < layout.width; ++x)
        {
            unsigned key = 0;
            if (layout.bitCount == 24)
                key = Key(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            else
            {
                const DWORD p = layout.bitCount == 16 ? Le16(row + 2 * x) : Le32(row + 4 * x);
                key = Key(Channel(p, masks.red), Channel(p, masks.green), Channel(p, masks.blue));
            }
            // Counts stop at 65535, so among very frequent colours the ordering is by key once
            // they saturate.
            if (counts[key] < 65535)
                ++counts[key];
        }
    }
    std::vector<unsigned> keys(kColourKeys);
    std::iota(keys.begin(), keys.end(), 0u);
    // The sort is stable, so equal counts keep the lower key first. If the picture has fewer
    // distinct keys than count, the palette is filled with unused keys in ascending order,
    // starting with black.
    std::stable_sort(keys.begin(), keys.end(),
                     [&](unsigned a, unsigned b) { return counts[a] > counts[b]; });
    Palette palette;
    const int n = std::min(count, kColourKeys);
    palette.reserve(n);
    for (int i = 0; i < n; ++i)
        palette.push_back(ColourOfKey(keys[i]));
    return palette;
}

bool& PopularitySwitch()
{
    // One flag for the whole process, off until a caller sets it through the returned reference.
    // OfDib reads it on each call.
    static bool on = false;
    return on;
}

Palette OfDib(ImageBuffer& picture, CString* warning)
{
    dib::Layout layout;
    // A core header is refused because its table entries are 3 bytes, while the loop below reads
    // 4-byte entries.
    if (!dib::ReadLayout(picture, layout) || layout.infoSize == dib::kCoreHeaderSize)
        return {};
    if (layout.tableEntries > 0)
    {
        Palette palette;
        const BYTE* table = picture.data() + layout.tableOffset;
        for (int i = 0; i < layout.tableEntries; ++i)
            palette.push_back(PALETTEENTRY{table[4 * i + 2], table[4 * i + 1], table[4 * i], 0});
        // Writes the entry count into the caller's used-colours field, which is why the buffer is
        // taken by non-const reference. ChangeFormat passes copies, so this write does not reach
        // the picture it was given.
        Put32(picture.data() + dib::kFileHeaderSize + 32,
              static_cast<unsigned long>(layout.tableEntries));
        return palette;
    }
    // Masks that cannot be read as channels still give a palette, the halftone one, but the caller
    // is told through the warning.
    if (layout.bitCount != 24 && !MasksAreRuns(MasksOf(picture, layout)))
    {
        if (warning)
            *warning = kStrangeMasks;
        return Halftone();
    }
    if (PopularitySwitch())
    {
        Palette palette = Popularity(picture, kPopularPaletteColours);
        if (!palette.empty())
            return palette;
    }
    return Halftone();
}

ImageBuffer ReduceToPalette(ByteView picture, const Palette& palette, int bitCount)
{
    if ((bitCount != 1 && bitCount != 4 && bitCount != 8) || palette.empty())
        return {};
    const ImageBuffer wide = dib::ConvertTo24(picture);
    dib::Layout in;
    if (wide.empty() || !dib::ReadLayout(wide, in))
        return {};
    // Only as many entries as the depth can index are used. For example, a 256-entry palette gives
    // 16 entries in 4 bits and 2 in 1 bit.
    const std::size_t entries = std::min<std::size_t>(palette.size(), std::size_t{1} << bitCount);
    const std::size_t table = entries * 4;
    const std::size_t rowBytes = dib::RowBytes(in.width, bitCount);
    ImageBuffer out(54 + table + rowBytes * static_cast<std::size_t>(in.height), 0);
    if (out.size() < 54 || wide.size() < 54)
        return {};
    // The info header of the 24-bit copy is reused for its width, height and resolution, and only
    // the depth, image size, used colours and important colours are set afresh.
    std::memcpy(out.data() + dib::kFileHeaderSize, wide.data() + dib::kFileHeaderSize,
                dib::kInfoHeaderSize);
    BYTE* info = out.data() + dib::kFileHeaderSize;
    Put16(info + 14, static_cast<unsigned>(bitCount));
    Put32(info + 20, static_cast<unsigned long>(rowBytes * in.height));
    Put32(info + 32, static_cast<unsigned long>(entries));
    Put32(info + 36, 0);
    for (std::size_t i = 0; i < entries; ++i)
    {
        BYTE* e = out.data() + 54 + 4 * i;
        e[0] = palette[i].peBlue;
        e[1] = palette[i].peGreen;
        e[2] = palette[i].peRed;
    }
    dib::FillFileHeader(out);
    // Pictures repeat their colours: each one is looked up once.
    std::unordered_map<unsigned, unsigned> known;
    for (int y = 0; y < in.height; ++y)
    {
        const BYTE* row = wide.data() + in.bitsOffset + in.rowBytes * y;
        BYTE* target = out.data() + 54 + table + rowBytes * y;
        for (int x = 0; x < in.width; ++x)
        {
            const BYTE* p = row + 3 * x;
            // The key packs blue, green and red into 24 bits, so every distinct colour is searched
            // once, however often it appears.
            const unsigned colour = p[0] | (p[1] << 8) | (p[2] << 16);
            auto found = known.find(colour);
            if (found == known.end())
                found = known.emplace(colour, Nearest(palette, entries, p)).first;
            WriteIndex(target, x, bitCount, found->second);
        }
    }
    return out;
}

namespace
{
// The depth and compression pairs a format change makes: 0 keeps the depth
// (run-length only where the depth has it), 4 and 8 bits with or without
// their run-length form, 16 and 32 with or without bit fields.
bool IsAcceptedFormat(int oldBitCount, int newBitCount, DWORD newCompression)
{
    // Depth 0 means the depth is kept, and run-length compression is then accepted only when the
    // old depth is the matching 4 or 8 bits.
    switch (newBitCount)
    {
    case 0:
        return newCompression == 0 ||
               (newCompression == dib::kCompressionRle4 && oldBitCount == 4) ||
               (newCompression == dib::kCompressionRle8 && oldBitCount == 8);
    case 1:
    case 24:
        return newCompression == 0;
    case 4:
        return newCompression == 0 || newCompression == dib::kCompressionRle4;
    case 8:
        return newCompression == 0 || newCompression == dib::kCompressionRle8;
    case 16:
    case 32:
        return newCompression == 0 || newCompression == dib::kCompressionBitFields;
    default:
        return false;
    }
}
} // namespace

ImageBuffer ChangeFormat(ByteView picture, int newBitCount, DWORD newCompression, CString* error)
{
    dib::Layout layout;
    if (!dib::ReadLayout(picture, layout, error))
        return {};
    const int oldBitCount = layout.bitCount;
    if (!IsAcceptedFormat(oldBitCount, newBitCount, newCompression))
    {
        Refuse(error, "That depth or compression is not made here.");
        return {};
    }
    // A picture of a colour table, or a compressed one, is judged by its
    // palette first, as it came: a picture with bit fields by its own masks.
    CString warning;
    // When the source has 8 or fewer bits, is compressed, or compression is asked for, the source
    // must yield a palette. OfDib is run on a copy, and a core-header picture fails here. The
    // warning it sets is kept for later.
    if (layout.bitCount <= 8 || layout.compression != 0 || newCompression != 0)
    {
        ImageBuffer own(picture.begin(), picture.end());
        if (OfDib(own, &warning).empty())
        {
            Refuse(error, "The picture has no palette that can be made.");
            return {};
        }
    }
    ImageBuffer plain(picture.begin(), picture.end());
    // A picture that is not plain (compressed, top-down, 16 or 32-bit) is decoded and rebuilt in a
    // plain depth, and its layout is read again, because the depth may have changed.
    if (!dib::IsPlain(layout))
    {
        auto decoded = dib::ToDib(picture, error);
        plain = decoded ? dib::FromDib(*decoded) : ImageBuffer();
        if (plain.empty() || !dib::ReadLayout(plain, layout))
            return {};
    }
    // The warning about unreadable masks is passed on even though the change still succeeds.
    if (!warning.IsEmpty() && error)
        *error = warning;
    // For example, an 8-bit picture with depth 0 and RLE8 keeps 8 bits, takes the branch that
    // keeps the plain rows and is then encoded.
    const int bits = newBitCount == 0 ? oldBitCount : newBitCount;
    ImageBuffer out;
    if (bits == 16 || bits == 32)
        out = dib::PackDirect(dib::ConvertTo24(plain), bits, newCompression);
    else if (bits == 24)
        out = dib::ConvertTo24(plain);
    else if (bits == layout.bitCount)
        out = std::move(plain);
    else
    {
        // Reduction takes its palette from the original picture: its own table, else the halftone
        // or popularity palette. A 24-bit picture made into 4 bits is therefore matched against at
        // most 16 of those colours.
        ImageBuffer own(picture.begin(), picture.end());
        out = ReduceToPalette(plain, OfDib(own, &warning), bits);
    }
    // EncodeRunLength returns an empty buffer unless the result is plain 4 or 8 bits.
    if (newCompression == dib::kCompressionRle4 || newCompression == dib::kCompressionRle8)
        return dib::EncodeRunLength(out);
    // The changed picture states the size of its rows, as a picture read
    // back from a device bitmap does.
    dib::Layout made;
    // The image-size field is set from the checked layout, so it equals the row bytes times the
    // height of the new depth.
    if (dib::ReadLayout(out, made))
        imagebytes::Put32(out.data() + dib::kFileHeaderSize + 20,
                          static_cast<unsigned long>(made.pixelBytes));
    return out;
}

} // namespace dibpalette
