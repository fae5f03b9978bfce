#include "image/IconImport.h"

#include "image/Bytes.h"

#include "gdi/Dib.h"
#include "gdi/ImageFile.h"

#include <cstring>

using imagebytes::Le16;
using imagebytes::Le32;
using imagebytes::Le32s;
using imagebytes::Put32;
using imagebytes::Refuse;

namespace
{
constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kEntrySize = 16;

struct Entry
{
    int side = 0; // the larger of width and height, 0 read as 256
    int bits = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
};

bool IsPng(ByteView data)
{
    static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return data.size() >= 8 && std::memcmp(data.data(), kSignature, 8) == 0;
}

// The entry to show: the largest image, the deepest of equal sizes.
bool ChooseEntry(ByteView data, Entry& chosen, CString* error)
{
    const int count = Le16(data.data() + 4);
    if (count == 0)
        return Refuse(error, "The icon file holds no image.");
    if (kDirectoryHeader + kEntrySize * static_cast<std::size_t>(count) > data.size())
        return Refuse(error, "The icon file's directory is cut short.");
    bool found = false;
    for (int i = 0; i < count; ++i)
    {
        const BYTE* e = data.data() + kDirectoryHeader + kEntrySize * i;
        Entry entry;
        const int width = e[0] == 0 ? 256 : e[0];
        const int height = e[1] == 0 ? 256 : e[1];
        entry.side = std::max(width, height);
        entry.bits = Le16(e + 6);
        entry.size = Le32(e + 8);
        entry.offset = Le32(e + 12);
        if (entry.offset > data.size() || entry.size > data.size() - entry.offset)
            continue; // an image outside the file is passed over
        if (!found || entry.side > chosen.side ||
            (entry.side == chosen.side && entry.bits > chosen.bits))
            chosen = entry;
        found = true;
    }
    return found || Refuse(error, "The icon file's images lie outside the file.");
}

// The bit of the AND mask for pixel x of a row: set where the screen shows
// through, which on a label is the paper.
bool Masked(const BYTE* maskRow, int x)
{
    return (maskRow[x / 8] >> (7 - x % 8)) & 1;
}

// Colour-table index of a white entry, or -1.
int WhiteEntry(const BYTE* table, int entries)
{
    for (int i = 0; i < entries; ++i)
        if (table[4 * i] == 255 && table[4 * i + 1] == 255 && table[4 * i + 2] == 255)
            return i;
    return -1;
}

void SetIndex(BYTE* row, int x, int bits, unsigned value)
{
    const int shift = 8 - bits - (x * bits) % 8;
    BYTE& byte = row[x * bits / 8];
    const unsigned mask = ((1u << bits) - 1) << shift;
    byte = static_cast<BYTE>((byte & ~mask) | ((value << shift) & mask));
}

// Pixels under the mask become white: in an indexed picture through a white
// colour-table entry (kept or added), otherwise in 24 bits.
ImageBuffer ApplyMask(ImageBuffer picture, const dib::Layout& layout, const BYTE* mask,
                      bool useAlpha)
{
    const std::size_t maskRow = dib::RowBytes(layout.width, 1);
    const int bits = layout.bitCount;
    if (bits <= 8 && mask)
    {
        BYTE* table = picture.data() + layout.tableOffset;
        int white = WhiteEntry(table, layout.tableEntries);
        if (white < 0 && layout.tableEntries < (1 << bits))
        {
            // Room for one more colour: the table grows by one entry in front
            // of the rows.
            const std::size_t at = layout.tableOffset + 4 * layout.tableEntries;
            picture.insert(picture.begin() + static_cast<std::ptrdiff_t>(at), {255, 255, 255, 0});
            white = layout.tableEntries;
            Put32(picture.data() + 14 + 32, static_cast<unsigned long>(white + 1));
            dib::FillFileHeader(picture);
        }
        if (white >= 0)
        {
            dib::Layout grown;
            if (!dib::ReadLayout(picture, grown))
                return {};
            for (int y = 0; y < grown.height; ++y)
            {
                BYTE* row = picture.data() + grown.bitsOffset + grown.rowBytes * y;
                for (int x = 0; x < grown.width; ++x)
                    if (Masked(mask + maskRow * y, x))
                        SetIndex(row, x, bits, static_cast<unsigned>(white));
            }
            return picture;
        }
    }
    if (bits == 32)
    {
        // Colour laid on white by its alpha; icons whose alpha is all zero
        // are of the older kind that only the mask makes transparent.
        ImageBuffer out = dib::NewDib24(layout.width, layout.height);
        dib::Layout o;
        if (out.empty() || !dib::ReadLayout(out, o))
            return {};
        for (int y = 0; y < layout.height; ++y)
        {
            const BYTE* in = picture.data() + layout.bitsOffset + layout.rowBytes * y;
            BYTE* row = out.data() + o.bitsOffset + o.rowBytes * y;
            for (int x = 0; x < layout.width; ++x)
            {
                const unsigned a = useAlpha ? in[4 * x + 3] : 255;
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] =
                        static_cast<BYTE>((in[4 * x + c] * a + 255 * (255 - a) + 127) / 255);
                if (!useAlpha && mask && Masked(mask + maskRow * y, x))
                    std::memset(row + 3 * x, 255, 3);
            }
        }
        return out;
    }
    if (!mask)
        return picture;
    ImageBuffer out = dib::ConvertTo24(picture);
    dib::Layout o;
    if (out.empty() || !dib::ReadLayout(out, o))
        return {};
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x)
            if (Masked(mask + maskRow * y, x))
                std::memset(out.data() + o.bitsOffset + o.rowBytes * y + 3 * x, 255, 3);
    return out;
}

// An image stored as a bitmap without file header: its header counts the
// colour rows and the mask rows together in its height.
ImageBuffer ReadBitmapImage(ByteView image, CString* error)
{
    if (image.size() < dib::kInfoHeaderSize || Le32(image.data()) != dib::kInfoHeaderSize)
    {
        Refuse(error, "The icon's image has an unknown header.");
        return {};
    }
    const int stacked = Le32s(image.data() + 8);
    if (stacked <= 0 || stacked % 2 != 0)
    {
        Refuse(error, "The icon's image has a bad height.");
        return {};
    }
    ImageBuffer picture(dib::kFileHeaderSize + image.size(), 0);
    std::memcpy(picture.data() + dib::kFileHeaderSize, image.data(), image.size());
    BYTE* info = picture.data() + dib::kFileHeaderSize;
    Put32(info + 8, static_cast<unsigned long>(stacked / 2));
    // The size field is often left 0 in icons; the rows are taken by the
    // header's own arithmetic.
    Put32(info + 20, 0);
    dib::FillFileHeader(picture);
    dib::Layout layout;
    if (!dib::ReadLayout(picture, layout, error))
        return {};
    if (layout.compression != 0 || layout.topDown)
    {
        Refuse(error, "The icon's image is compressed.");
        return {};
    }
    const std::size_t colourEnd = layout.bitsOffset + layout.pixelBytes;
    const std::size_t maskBytes = dib::RowBytes(layout.width, 1) * layout.height;
    const bool hasMask = maskBytes <= picture.size() - colourEnd;
    ImageBuffer mask;
    if (hasMask)
        mask.assign(picture.begin() + static_cast<std::ptrdiff_t>(colourEnd),
                    picture.begin() + static_cast<std::ptrdiff_t>(colourEnd + maskBytes));
    picture.resize(colourEnd);
    Put32(picture.data() + 2, static_cast<unsigned long>(picture.size()));
    // A mask with nothing set changes nothing, and leaves a colour table as
    // it was.
    bool anyMasked = false;
    for (int y = 0; hasMask && y < layout.height && !anyMasked; ++y)
        for (int x = 0; x < layout.width && !anyMasked; ++x)
            anyMasked = Masked(mask.data() + dib::RowBytes(layout.width, 1) * y, x);
    bool useAlpha = false;
    if (layout.bitCount == 32)
        for (std::size_t y = 0; y < static_cast<std::size_t>(layout.height) && !useAlpha; ++y)
            for (int x = 0; x < layout.width && !useAlpha; ++x)
                useAlpha = picture[layout.bitsOffset + layout.rowBytes * y + 4 * x + 3] != 0;
    return ApplyMask(std::move(picture), layout, anyMasked ? mask.data() : nullptr, useAlpha);
}
} // namespace

namespace iconimport
{
bool IsIcon(ByteView data)
{
    return data.size() >= kDirectoryHeader && Le16(data.data()) == 0 &&
           (Le16(data.data() + 2) == 1 || Le16(data.data() + 2) == 2) && Le16(data.data() + 4) > 0;
}

ImageBuffer Read(ByteView data, CString* error)
{
    if (!IsIcon(data))
    {
        Refuse(error, "The data is not an icon file.");
        return {};
    }
    Entry entry;
    if (!ChooseEntry(data, entry, error))
        return {};
    const ByteView image = data.subspan(entry.offset, entry.size);
    if (IsPng(image))
    {
        CString reason;
        auto decoded = CImageFile::LoadBytes(image.data(), image.size(), reason);
        if (!decoded)
        {
            if (error)
                *error = reason;
            return {};
        }
        return dib::FromDib(*decoded);
    }
    return ReadBitmapImage(image, error);
}
} // namespace iconimport
