/*
 * Reads, builds and transforms Windows bitmap files held in byte buffers, and recognises the two
 * metafile kinds by their first bytes. ReadLayout is the gate most functions pass first: it checks
 * the file and info headers against the buffer's size and fills a Layout with the offsets, depth
 * and row size that the pixel loops index by. ConvertTo24 and RotateDib move pixels themselves and
 * only take plain bottom-up uncompressed layouts; other pictures go through CDib, by ToDib and
 * FromDib. The files NewDib24 and FromDib write have a 40-byte info header after the 14-byte file
 * header, hence the colour table at byte 54.
 */
#include "image/DibBuffer.h"

#include "image/Bytes.h"
#include "image/DibPalette.h"

#include "base/MessageBox.h"

#include "gdi/Bitmap.h"
#include "gdi/Dib.h"
#include "gdi/ImageFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace imagebytes;

namespace
{
// Compression codes of the info header; bit fields carry three colour masks in place of a palette.
constexpr DWORD kRle8 = 1;
constexpr DWORD kRle4 = 2;
constexpr DWORD kBitFields = 3;

// The colour-table index or 24-bit value of pixel x in a stored row.
unsigned ReadPixel(const BYTE* row, int x, int bitCount)
{
    // Packed pixels are read from the most significant end: at 1 bit, pixel 10 is bit 5 of byte 1;
    // at 4 bits an even x takes the high nibble. Any depth other than 1, 4 or 8 is read as 24
    // bits, three bytes low first.
    switch (bitCount)
    {
    case 1:
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    case 8:
        return row[x];
    default:
        return static_cast<unsigned>(row[3 * x]) | (static_cast<unsigned>(row[3 * x + 1]) << 8) |
               (static_cast<unsigned>(row[3 * x + 2]) << 16);
    }
}

void WritePixel(BYTE* row, int x, int bitCount, unsigned value)
{
    // Only the bits of pixel x change and its neighbours in the same byte are kept, so a zeroed
    // row can be filled pixel by pixel in any order.
    switch (bitCount)
    {
    case 1:
    {
        const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
        row[x / 8] = static_cast<BYTE>(value ? (row[x / 8] | bit) : (row[x / 8] & ~bit));
        break;
    }
    case 4:
        row[x / 2] = static_cast<BYTE>((x % 2 == 0) ? ((row[x / 2] & 0x0F) | (value << 4))
                                                    : ((row[x / 2] & 0xF0) | (value & 0x0F)));
        break;
    case 8:
        row[x] = static_cast<BYTE>(value);
        break;
    default:
        row[3 * x] = static_cast<BYTE>(value);
        row[3 * x + 1] = static_cast<BYTE>(value >> 8);
        row[3 * x + 2] = static_cast<BYTE>(value >> 16);
        break;
    }
}
} // namespace

namespace dib
{

std::size_t RowBytes(int width, int bitCount)
{
    // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, and (240 + 31) /
    // 32 * 4 = 32 bytes.
    return (static_cast<std::size_t>(bitCount) * static_cast<std::size_t>(width) + 31) / 32 * 4;
}

int ColorTableEntries(int bitCount, DWORD usedColors)
{
    // A stated number of colours wins, capped at INT_MAX so the cast cannot overflow; otherwise
    // depths up to 8 have 2 to the depth entries and deeper pictures none.
    if (usedColors != 0)
        return static_cast<int>(std::min<DWORD>(usedColors, INT_MAX));
    return bitCount <= 8 && bitCount > 0 ? (1 << bitCount) : 0;
}

int ColorTableBytes(int bitCount, DWORD usedColors, DWORD compression)
{
    // Four bytes an entry, and the cap at INT_MAX / 4 keeps the product within int. Without a
    // count, 1, 4 and 8 bits give 4 << bits (1024 bytes for 8 bits), and bit fields give their 12
    // bytes of masks.
    if (usedColors != 0)
        return static_cast<int>(std::min<DWORD>(usedColors, INT_MAX / 4)) * 4;
    if (bitCount == 1 || bitCount == 4 || bitCount == 8)
        return 4 << bitCount;
    return compression == kBitFields ? 12 : 0;
}

bool ReadLayout(ByteView buffer, Layout& layout, CString* error)
{
    // The layout is reset first, so a refused buffer leaves no values from an earlier call.
    layout = Layout();
    const std::size_t size = buffer.size();
    const BYTE* p = buffer.data();
    if (size < kFileHeaderSize + 4 || p[0] != 'B' || p[1] != 'M')
        return Refuse(error, "The data is not a bitmap file.");
    const DWORD infoSize = Le32(p + kFileHeaderSize);
    // Only the core header's size, or a size from the info header's up to 1024, is taken.
    if (infoSize != kCoreHeaderSize && (infoSize < kInfoHeaderSize || infoSize > 1024))
        return Refuse(error, "The bitmap's header has an unknown size.");
    if (kFileHeaderSize + infoSize > size)
        return Refuse(error, "The bitmap's header is cut short.");
    const BYTE* info = p + kFileHeaderSize;
    layout.infoSize = static_cast<int>(infoSize);
    long long width = 0;
    long long height = 0;
    int planes = 0;
    DWORD usedColors = 0;
    // The core header holds 16-bit width and height and 3-byte colour entries; the longer headers
    // hold signed 32-bit sizes, compression, resolution and colour count, which the core branch
    // leaves as the reset Layout has them.
    if (infoSize == kCoreHeaderSize)
    {
        width = Le16(info + 4);
        height = Le16(info + 6);
        planes = Le16(info + 8);
        layout.bitCount = Le16(info + 10);
        layout.entryBytes = 3;
    }
    else
    {
        width = Le32s(info + 4);
        height = Le32s(info + 8);
        planes = Le16(info + 12);
        layout.bitCount = Le16(info + 14);
        layout.compression = Le32(info + 16);
        layout.xPelsPerMeter = Le32s(info + 24);
        layout.yPelsPerMeter = Le32s(info + 28);
        usedColors = Le32(info + 32);
    }
    if (planes != 1)
        return Refuse(error, "The bitmap has more than one plane.");
    const int bits = layout.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Refuse(error, "The bitmap's bits a pixel are not supported.");
    // A negative height marks rows stored top-down; the height is made positive so the size check
    // and loops see a size.
    if (height < 0)
    {
        layout.topDown = true;
        height = -height;
    }
    if (!CDib::CheckSize(width, height, error))
        return false;
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    const DWORD c = layout.compression;
    // Each compression fits only its depths: bit fields 16 or 32, RLE8 with 8 and RLE4 with 4;
    // run-length rows cannot be top-down.
    const bool compressionFits = c == 0 || (c == kBitFields && (bits == 16 || bits == 32)) ||
                                 (c == kRle8 && bits == 8) || (c == kRle4 && bits == 4);
    if (!compressionFits || (layout.topDown && (c == kRle8 || c == kRle4)))
        return Refuse(error, "The bitmap's compression is not supported.");
    if (usedColors > 256)
        return Refuse(error, "The bitmap's colour table is too large.");
    layout.tableEntries = ColorTableEntries(bits, usedColors);
    // Example: a core header at 8 bits with no count gives 256 entries of 3 bytes, 768 bytes.
    std::size_t tableBytes = static_cast<std::size_t>(layout.tableEntries) * layout.entryBytes;
    // The three masks of bit fields follow a 40-byte header; larger headers
    // hold them inside.
    if (c == kBitFields && infoSize == kInfoHeaderSize)
        tableBytes += 12;
    layout.tableOffset = kFileHeaderSize + infoSize;
    if (layout.tableOffset + tableBytes > size)
        return Refuse(error, "The bitmap's colour table is cut short.");
    // The file header's pixel offset sits at byte 10.
    layout.bitsOffset = Le32(p + 10);
    // The pixels follow the colour table; they never share its bytes.
    if (layout.bitsOffset < layout.tableOffset + tableBytes || layout.bitsOffset > size)
        return Refuse(error, "The bitmap's pixel offset lies outside the data.");
    layout.rowBytes = RowBytes(layout.width, bits);
    // Run-length pixels have no fixed row size to check, so pixelBytes is not worked out for them;
    // IsPlain keeps such layouts out of the row-indexing code.
    if (c == kRle8 || c == kRle4)
        return true;
    layout.pixelBytes = layout.rowBytes * static_cast<std::size_t>(layout.height);
    // bitsOffset was checked against size above, so the subtraction cannot wrap.
    if (layout.pixelBytes > size - layout.bitsOffset)
        return Refuse(error, "The bitmap's pixels are cut short.");
    return true;
}

bool IsPlain(const Layout& layout)
{
    const int bits = layout.bitCount;
    // Plain means what the pixel loops here index directly: at least the info header, bottom-up
    // rows, no compression and a depth of 1, 4, 8 or 24.
    return layout.infoSize >= kInfoHeaderSize && !layout.topDown && layout.compression == 0 &&
           (bits == 1 || bits == 4 || bits == 8 || bits == 24);
}

bool IsBitmapFile(ByteView buffer)
{
    return buffer.size() >= 2 && buffer[0] == 'B' && buffer[1] == 'M';
}

bool IsPlaceableMetafile(ByteView buffer)
{
    return buffer.size() >= 4 && Le32(buffer.data()) == kPlaceableKey;
}

bool IsEnhancedMetafile(ByteView buffer)
{
    // An enhanced metafile is recognised only by a first 32-bit word of 1; nothing more is
    // checked.
    return buffer.size() >= 4 && Le32(buffer.data()) == 1;
}

PictureKind KindOf(ByteView buffer)
{
    if (IsBitmapFile(buffer))
        return kBitmap;
    if (IsPlaceableMetafile(buffer))
        return kPlaceable;
    if (IsEnhancedMetafile(buffer))
        return kEnhanced;
    return kNone;
}

std::size_t StoredSize(ByteView buffer)
{
    const std::size_t size = buffer.size();
    const BYTE* p = buffer.data();
    std::size_t stated = 0;
    // Each kind states its own length in its header; the answer is 0 when the header is too short
    // to hold it, the stated length is 0 or it exceeds the buffer, so a non-zero answer always
    // lies within the buffer.
    switch (KindOf(buffer))
    {
    case kBitmap:
        if (size >= kFileHeaderSize)
            stated = Le32(p + 2);
        break;
    case kPlaceable:
        // The metafile's own header states its size in 16-bit words.
        if (size >= kPlaceableHeaderSize + 10)
            stated = kPlaceableHeaderSize + 2 * static_cast<std::size_t>(Le32(p + 28));
        break;
    case kEnhanced:
        // 52 bytes cover the 32-bit size stated at byte 48.
        if (size >= 52)
            stated = Le32(p + 48);
        break;
    default:
        break;
    }
    return stated > 0 && stated <= size ? stated : 0;
}

void FillFileHeader(ImageBuffer& buffer)
{
    // The info header must already sit after the 14-byte file header: the file size and pixel
    // offset come from its depth, width, height, compression and colour count, not from the
    // buffer's length, taking the info header as 40 bytes (54 = 14 + 40).
    if (buffer.size() < kFileHeaderSize + kInfoHeaderSize)
        return;
    BYTE* info = buffer.data() + kFileHeaderSize;
    const int bits = Le16(info + 14);
    const int width = Le32s(info + 4);
    const int height = std::abs(Le32s(info + 8));
    const std::size_t table = ColorTableBytes(bits, Le32(info + 32), Le32(info + 16));
    // Example: 10 by 10 at 8 bits with no colour count gives 54 + 1024 + 12 * 10 = 1198 bytes,
    // with the pixels at 1078.
    const std::size_t total = 54 + table + RowBytes(width, bits) * static_cast<std::size_t>(height);
    buffer[0] = 'B';
    buffer[1] = 'M';
    Put32(buffer.data() + 2, static_cast<unsigned long>(total));
    Put32(buffer.data() + 6, 0);
    Put32(buffer.data() + 10, static_cast<unsigned long>(54 + table));
}

ImageBuffer NewDib24(int width, int height)
{
    // A size CDib refuses gives an empty buffer; the pixels start zeroed, so the picture is black.
    if (!CDib::CheckSize(width, height, nullptr))
        return {};
    const std::size_t pixels = RowBytes(width, 24) * static_cast<std::size_t>(height);
    ImageBuffer out(54 + pixels, 0);
    BYTE* info = out.data() + kFileHeaderSize;
    Put32(info, kInfoHeaderSize);
    Put32(info + 4, static_cast<unsigned long>(width));
    Put32(info + 8, static_cast<unsigned long>(height));
    Put16(info + 12, 1);
    Put16(info + 14, 24);
    Put32(info + 20, static_cast<unsigned long>(pixels));
    FillFileHeader(out);
    return out;
}

ImageBuffer ConvertTo24(ByteView buffer)
{
    Layout in;
    if (!ReadLayout(buffer, in) || !IsPlain(in))
        return {};
    if (in.bitCount == 24)
        return ImageBuffer(buffer.begin(), buffer.end());
    ImageBuffer out = NewDib24(in.width, in.height);
    if (out.size() < 54)
        return {};
    // Only the size, planes and depth are set: the image size and the
    // resolution stay 0.
    Put32(out.data() + kFileHeaderSize + 20, 0);
    const BYTE* table = buffer.data() + in.tableOffset;
    const std::size_t outRow = RowBytes(in.width, 24);
    for (int y = 0; y < in.height; ++y)
    {
        const BYTE* row = buffer.data() + in.bitsOffset + in.rowBytes * y;
        BYTE* target = out.data() + 54 + outRow * y;
        for (int x = 0; x < in.width; ++x)
        {
            // Each index is looked up in the 4-byte table, and its first three bytes (blue, green,
            // red) are copied; an index beyond the table leaves the pixel black.
            const unsigned index = ReadPixel(row, x, in.bitCount);
            if (index < static_cast<unsigned>(in.tableEntries))
                std::memcpy(target + 3 * x, table + 4 * index, 3);
        }
    }
    return out;
}

ImageBuffer FromDib(const CDib& picture)
{
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    if (picture.IsEmpty() || !CDib::CheckSize(width, height, nullptr))
        return {};
    // 32-bit pictures are written at 24 bits and blended below; other depths keep theirs, and only
    // depths up to 8 write a colour table.
    const int bits = picture.GetBitCount() == 32 ? 24 : picture.GetBitCount();
    const std::vector<RGBQUAD>& colors = picture.GetColors();
    const std::size_t table = bits <= 8 ? colors.size() * 4 : 0;
    const std::size_t rowBytes = RowBytes(width, bits);
    ImageBuffer out(54 + table + rowBytes * static_cast<std::size_t>(height), 0);
    if (out.size() < 54)
        return {};
    BYTE* info = out.data() + kFileHeaderSize;
    Put32(info, kInfoHeaderSize);
    Put32(info + 4, static_cast<unsigned long>(width));
    Put32(info + 8, static_cast<unsigned long>(height));
    Put16(info + 12, 1);
    Put16(info + 14, static_cast<unsigned>(bits));
    Put32(info + 20, static_cast<unsigned long>(rowBytes * height));
    Put32(info + 24, static_cast<unsigned long>(picture.m_xPelsPerMeter));
    Put32(info + 28, static_cast<unsigned long>(picture.m_yPelsPerMeter));
    Put32(info + 32, bits <= 8 ? static_cast<unsigned long>(colors.size()) : 0);
    if (bits <= 8)
        std::memcpy(out.data() + 54, colors.data(), table);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out.data() + 2, static_cast<unsigned long>(out.size()));
    Put32(out.data() + 10, static_cast<unsigned long>(54 + table));
    BYTE* bitsStart = out.data() + 54 + table;
    // Row y of the picture goes to stored row height - 1 - y, reversing the order for the
    // bottom-up file, with at most rowBytes of it copied.
    if (picture.GetBitCount() != 32)
    {
        const std::size_t copy = std::min<std::size_t>(rowBytes, picture.GetStride());
        for (int y = 0; y < height; ++y)
            std::memcpy(bitsStart + rowBytes * (height - 1 - y), picture.GetRow(y), copy);
        return out;
    }
    // Pictures with alpha are laid on white paper.
    std::vector<std::uint32_t> pixels;
    picture.ReadPixels(pixels);
    const bool alpha = picture.HasAlpha();
    for (int y = 0; y < height; ++y)
    {
        BYTE* row = bitsStart + rowBytes * (height - 1 - y);
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            const unsigned a = alpha ? (p >> 24) : 255;
            for (int c = 0; c < 3; ++c)
            {
                const unsigned v = (p >> (8 * c)) & 0xFF;
                // Each channel is blended with white by alpha, rounded: value 0 at alpha 128 gives
                // (0 + 255 * 127 + 127) / 255 = 127; without alpha a is 255 and the value is kept.
                row[3 * x + c] = static_cast<BYTE>((v * a + 255 * (255 - a) + 127) / 255);
            }
        }
    }
    return out;
}

std::unique_ptr<CDib> ToDib(ByteView buffer, CString* error)
{
    Layout layout;
    if (!ReadLayout(buffer, layout, error))
        return nullptr;
    // ReadLayout runs first, so a malformed header is refused with its own reason; CDib's reason
    // fills error only when its load fails.
    CString reason;
    auto picture = CImageFile::LoadBytes(buffer.data(), buffer.size(), reason);
    if (!picture && error)
        *error = reason;
    return picture;
}

ImageBuffer CreateDibFromBitmap(const CBitmap& bitmap)
{
    std::unique_ptr<CDib> picture = bitmap.ToDib();
    // Depths other than 1 and 24 are converted to 24 bits, so the file written has a depth of 1 or
    // 24.
    if (picture && picture->GetBitCount() != 1 && picture->GetBitCount() != 24)
        picture = picture->ConvertTo(24);
    if (!picture)
        return {};
    ImageBuffer out = FromDib(*picture);
    if (out.empty())
        return out;
    // The dimension is in 0.1 mm: pixels over it, times 10 000, are pixels
    // a metre.
    const CSize dimension = bitmap.GetBitmapDimension();
    // Example: 100 pixels across a dimension of 254 (25.4 mm) give 100 * 10000 / 254 = 3937 pixels
    // a metre; a dimension of 0 leaves the field 0.
    const auto perMetre = [](int pixels, int tenthsOfMm)
    { return tenthsOfMm > 0 ? static_cast<long long>(pixels) * 10000 / tenthsOfMm : 0; };
    Put32(out.data() + kFileHeaderSize + 24,
          static_cast<unsigned long>(perMetre(picture->GetWidth(), dimension.cx)));
    Put32(out.data() + kFileHeaderSize + 28,
          static_cast<unsigned long>(perMetre(picture->GetHeight(), dimension.cy)));
    return out;
}

bool RotateBitmap(CBitmap& bitmap, int newAngle, int oldAngle)
{
    // Equal angles leave the bitmap untouched; the bitmap is only replaced at the end, so any
    // failure on the way returns false with it as it was.
    if (newAngle == oldAngle)
        return true;
    const ImageBuffer turned = RotateDib(CreateDibFromBitmap(bitmap), newAngle, oldAngle);
    const std::unique_ptr<CDib> picture = turned.empty() ? nullptr : ToDib(turned);
    CBitmap replacement;
    if (!picture || !replacement.CreateFromDib(*picture, false))
        return false;
    bitmap.DeleteObject();
    return bitmap.Attach(replacement.Detach());
}

ImageBuffer Normalise(ImageBuffer buffer)
{
    Layout layout;
    if (!ReadLayout(buffer, layout))
        return {};
    if (IsPlain(layout))
    {
        // Trailing bytes beyond the stated pixels are dropped.
        buffer.resize(std::max<std::size_t>(layout.bitsOffset + layout.pixelBytes, 54));
        Put32(buffer.data() + 2, static_cast<unsigned long>(buffer.size()));
        return buffer;
    }
    // 32-bit pictures are refused; uncompressed and bit-field 16-bit pictures go through CDib and
    // FromDib at the end.
    if (layout.bitCount == 32)
        return {};
    if (layout.compression != kBitFields && layout.compression != 0)
    {
        // Run-length and other compressed pictures are brought to 24 bits
        // through the format change, which judges their palette first.
        CString warning;
        ImageBuffer wide = dibpalette::ChangeFormat(buffer, 24, 0, &warning);
        // Only the palette maker's warning is shown; a refusal is silent.
        if (warning == dibpalette::kStrangeMasks)
            MessageBox(nullptr, warning.GetString(), "Problem?", MB_OK);
        return wide;
    }
    auto picture = ToDib(buffer);
    return picture ? FromDib(*picture) : ImageBuffer();
}

ImageBuffer RotateDib(ByteView given, int newAngle, int oldAngle)
{
    // The difference is counted in quarter turns and brought into 1 to 3: from 90 to 0 is -1,
    // which becomes 3; a difference of 0 or of a full turn answers empty.
    int turns = (newAngle - oldAngle) / 90;
    if (turns < 0)
        turns += 4;
    Layout in;
    if (turns < 1 || turns > 3 || !ReadLayout(given, in))
        return {};
    // Run-length rows are decoded into plain rows of the same depth first.
    ImageBuffer decompressed;
    ByteView buffer = given;
    // Decoded run-length rows are written back as a plain file by FromDib, and the layout is read
    // again from that copy; buffer then views decompressed, which lives until the function
    // returns.
    if (in.compression == kRle8 || in.compression == kRle4)
    {
        const std::unique_ptr<CDib> decoded = ToDib(given);
        decompressed = decoded ? FromDib(*decoded) : ImageBuffer();
        buffer = decompressed;
        if (!ReadLayout(buffer, in))
            return {};
    }
    if (!IsPlain(in))
        return {};
    const int w = in.width;
    const int h = in.height;
    const int nw = turns == 2 ? w : h;
    const int nh = turns == 2 ? h : w;
    const std::size_t newRow = RowBytes(nw, in.bitCount);
    // The headers and colour table up to bitsOffset are copied unchanged; width, height and image
    // size, and for quarter turns the swapped resolutions, are then overwritten.
    ImageBuffer out(in.bitsOffset + newRow * static_cast<std::size_t>(nh), 0);
    std::memcpy(out.data(), buffer.data(), in.bitsOffset);
    BYTE* info = out.data() + kFileHeaderSize;
    Put32(info + 4, static_cast<unsigned long>(nw));
    Put32(info + 8, static_cast<unsigned long>(nh));
    Put32(info + 20, static_cast<unsigned long>(newRow * nh));
    if (turns != 2)
    {
        Put32(info + 24, static_cast<unsigned long>(in.yPelsPerMeter));
        Put32(info + 28, static_cast<unsigned long>(in.xPelsPerMeter));
    }
    Put32(out.data() + 2, static_cast<unsigned long>(out.size()));
    // Coordinates from the top left; stored rows count from the bottom.
    for (int y = 0; y < nh; ++y)
    {
        BYTE* target = out.data() + in.bitsOffset + newRow * (nh - 1 - y);
        for (int x = 0; x < nw; ++x)
        {
            int sx = 0;
            int sy = 0;
            // With y down, turns == 1 takes new pixel (x, y) from source (y, h - 1 - x): the
            // source's bottom-left pixel becomes the new top-left, a clockwise quarter turn. turns
            // == 3 turns the other way, and 2 mirrors both axes.
            if (turns == 1)
                sx = y, sy = h - 1 - x;
            else if (turns == 2)
                sx = w - 1 - x, sy = h - 1 - y;
            else
                sx = w - 1 - y, sy = x;
            // Source rows are stored bottom-up as well, hence h - 1 - sy.
            const BYTE* row = buffer.data() + in.bitsOffset + in.rowBytes * (h - 1 - sy);
            WritePixel(target, x, in.bitCount, ReadPixel(row, sx, in.bitCount));
        }
    }
    return out;
}

ImageBuffer BuildPlaceableHeader(int width, int height)
{
    return BuildPlaceableHeader(RECT{0, 0, width, height});
}

ImageBuffer BuildPlaceableHeader(const RECT& bounds)
{
    // Four 16-bit bounds go from byte 6, 1000 units an inch at byte 14 (as PictureExtent reads
    // it), and at byte 20 the XOR of the ten 16-bit words before it.
    ImageBuffer header(kPlaceableHeaderSize, 0);
    Put32(header.data(), kPlaceableKey);
    Put16(header.data() + 6, static_cast<unsigned>(bounds.left) & 0xFFFF);
    Put16(header.data() + 8, static_cast<unsigned>(bounds.top) & 0xFFFF);
    Put16(header.data() + 10, static_cast<unsigned>(bounds.right) & 0xFFFF);
    Put16(header.data() + 12, static_cast<unsigned>(bounds.bottom) & 0xFFFF);
    Put16(header.data() + 14, 1000);
    WORD sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= Le16(header.data() + 2 * i);
    Put16(header.data() + 20, sum);
    return header;
}

bool GetPlaceableBounds(ByteView buffer, RECT& bounds)
{
    if (buffer.size() < kPlaceableHeaderSize || !IsPlaceableMetafile(buffer))
        return false;
    const BYTE* p = buffer.data();
    // Bounds are read back as signed 16-bit values, matching the masking in BuildPlaceableHeader.
    bounds = {static_cast<SHORT>(Le16(p + 6)), static_cast<SHORT>(Le16(p + 8)),
              static_cast<SHORT>(Le16(p + 10)), static_cast<SHORT>(Le16(p + 12))};
    return true;
}

SIZE PictureExtent(ByteView buffer)
{
    switch (KindOf(buffer))
    {
    case kBitmap:
    {
        Layout layout;
        if (ReadLayout(buffer, layout))
            return {layout.width, layout.height};
        break;
    }
    case kPlaceable:
    {
        RECT box{};
        if (!GetPlaceableBounds(buffer, box))
            break;
        const int inch = Le16(buffer.data() + 14);
        if (inch == 0)
            return {0, 0};
        // Extents come in 1/720 inch: bounds from 0 to 1000 at 1000 units an inch give 720.
        return {static_cast<LONG>((box.right - box.left) * 720LL / inch),
                static_cast<LONG>((box.bottom - box.top) * 720LL / inch)};
    }
    case kEnhanced:
        if (buffer.size() >= 40)
        {
            // The frame in hundredths of a millimetre.
            const BYTE* frame = buffer.data() + 24;
            // The frame at byte 24 holds left, top, right and bottom; 2540 hundredths of a
            // millimetre, one inch, give 720.
            const double scale = 720.0 / 2540.0;
            return {
                static_cast<LONG>((static_cast<double>(Le32s(frame + 8)) - Le32s(frame)) * scale),
                static_cast<LONG>((static_cast<double>(Le32s(frame + 12)) - Le32s(frame + 4)) *
                                  scale)};
        }
        break;
    default:
        break;
    }
    // Any picture whose size cannot be read answers 48 by 48.
    return {48, 48};
}

} // namespace dib
