/*
 * Reads and writes BMP files. Read checks for "BM", and ReadHeader parses either a 12-byte core
 * header or an info header of 40 to 124 bytes with any masks that follow. CheckFormat then refuses
 * what cannot be decoded. Read next takes the colour table and pixel offset and fills a CDib:
 * through DecodeRle for RLE data, by raw row copies for layouts matching the CDib's, or through
 * dibpixels::ReadRow into 24 bits (32 with alpha) for other masked layouts. Write emits a 40-byte
 * uncompressed header with the CDib's colours and bits. Failures return null or false with a
 * sentence in error.
 */
#include "gdi/BmpFile.h"

#include "gdi/Dib.h"
#include "gdi/DibPixels.h"

#include <climits>
#include <cstring>

namespace
{

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr DWORD kAlphaBitFields = 6;

// Little-endian. The top byte is widened to DWORD before the shift by 24.
DWORD U32(const BYTE* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (DWORD(p[3]) << 24);
}
WORD U16(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

void Put16(std::vector<BYTE>& out, WORD v)
{
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

void Put32(std::vector<BYTE>& out, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

struct Header
{
    bool core = false;
    DWORD size = 0;
    LONG width = 0;
    LONG height = 0;
    WORD planes = 0;
    WORD bitCount = 0;
    DWORD compression = 0;
    LONG xPels = 0;
    LONG yPels = 0;
    DWORD colorsUsed = 0;
    DWORD masks[4] = {0, 0, 0, 0};
};

bool ReadHeader(const BYTE* data, std::size_t size, Header& h, std::size_t& tableStart,
                CString& error)
{
    // Read's minimum length of 26 bytes keeps every core-header field readable here.
    h.size = U32(data + kFileHeaderSize);
    // Core headers hold 16-bit unsigned sizes, so the height is never negative, and they carry no
    // compression.
    if (h.size == kCoreHeaderSize)
    {
        h.core = true;
        h.width = U16(data + 18);
        h.height = U16(data + 20);
        h.planes = U16(data + 22);
        h.bitCount = U16(data + 24);
        tableStart = kFileHeaderSize + kCoreHeaderSize;
        return true;
    }
    // Only headers of 40, 52, 56, 108 or 124 bytes are read.
    if (h.size != 40 && h.size != 52 && h.size != 56 && h.size != 108 && h.size != 124)
    {
        error.Format("The bitmap's header is of a kind this program does not read (%u bytes).",
                     h.size);
        return false;
    }
    if (kFileHeaderSize + h.size > size)
    {
        error = "The bitmap file is cut short inside its header.";
        return false;
    }
    const BYTE* p = data + kFileHeaderSize;
    h.width = static_cast<LONG>(U32(p + 4));
    h.height = static_cast<LONG>(U32(p + 8));
    h.planes = U16(p + 12);
    h.bitCount = U16(p + 14);
    h.compression = U32(p + 16);
    h.xPels = static_cast<LONG>(U32(p + 24));
    h.yPels = static_cast<LONG>(U32(p + 28));
    h.colorsUsed = U32(p + 32);
    tableStart = kFileHeaderSize + h.size;
    if (h.compression == BI_BITFIELDS || h.compression == kAlphaBitFields)
    {
        // The masks follow a 40-byte header; the longer headers hold the
        // colour masks (and from 56 bytes the alpha mask) themselves.
        const std::size_t count = h.compression == kAlphaBitFields ? 4 : 3;
        // A 52-byte header holds 3 masks, and one of 56 bytes or more holds all 4.
        const std::size_t inHeader = h.size >= 56 ? 4 : (h.size >= 52 ? 3 : 0);
        // For example, a 40-byte header with BI_BITFIELDS gives 12 extra bytes, and a 108-byte
        // header gives none.
        const std::size_t extra = count > inHeader ? 4 * (count - inHeader) : 0;
        if (tableStart + extra > size)
        {
            error = "The bitmap file is cut short inside its colour masks.";
            return false;
        }
        tableStart += extra;
        // The masks sit at offset 40 of the header, whether they follow a 40-byte header or lie
        // inside a longer one.
        for (std::size_t i = 0; i < 3; ++i)
            h.masks[i] = U32(p + 40 + 4 * i);
        if (count == 4 || inHeader == 4)
            h.masks[3] = U32(p + 52);
    }
    return true;
}

bool CheckFormat(const Header& h, CString& error)
{
    if (h.planes != 1)
    {
        error.Format("The bitmap has %u planes; only one is supported.", h.planes);
        return false;
    }
    switch (h.bitCount)
    {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        error.Format("The bitmap has %u bits a pixel, which this program does not read.",
                     h.bitCount);
        return false;
    }
    switch (h.compression)
    {
    case BI_RGB:
        break;
    case BI_RLE8:
    case BI_RLE4:
        // RLE8 is accepted only at 8 bits, and RLE4 only at 4 bits.
        if (h.bitCount != (h.compression == BI_RLE8 ? 8 : 4))
        {
            error = "The bitmap's compression does not match its bits a pixel.";
            return false;
        }
        if (h.height < 0)
        {
            error = "A compressed bitmap cannot be stored top-down.";
            return false;
        }
        break;
    case BI_BITFIELDS:
    case kAlphaBitFields:
        if (h.bitCount != 16 && h.bitCount != 32)
        {
            error = "The bitmap's colour masks do not match its bits a pixel.";
            return false;
        }
        break;
    case BI_JPEG:
    case BI_PNG:
        error = "The bitmap holds a JPEG or PNG picture inside, which this program does not read.";
        return false;
    default:
        error.Format("The bitmap's compression (%u) is not supported.", h.compression);
        return false;
    }
    // INT_MIN is refused because it cannot be negated.
    if (h.width <= 0 || h.height == 0 || h.height == INT_MIN)
    {
        error.Format("The bitmap has no size (%d x %d pixels).", h.width, h.height);
        return false;
    }
    // The height's magnitude is taken in long long, so it cannot overflow.
    return CDib::CheckSize(h.width, h.height < 0 ? -static_cast<long long>(h.height) : h.height,
                           &error);
}

// Run-length compressed rows (bottom-up) into an 8- or 4-bit picture.
bool DecodeRle(const BYTE* data, std::size_t size, bool fourBits, CDib& dib, CString& error)
{
    const int width = dib.GetWidth(), height = dib.GetHeight();
    // RLE rows are stored bottom-up, so put flips y when it stores a pixel.
    int x = 0, y = 0; // y counts stored rows from the bottom
    std::size_t i = 0;
    auto put = [&](int value)
    {
        // Pixels past the picture are dropped while x still advances.
        if (x < width && y < height)
            dib.SetIndex(x, height - 1 - y, value);
        ++x;
    };
    while (y < height)
    {
        if (i + 2 > size)
        {
            // A file that ends where a row or the picture ends has lost only
            // its end mark; one that ends inside a command is damaged.
            if (i == size)
                return true;
            error = "The compressed bitmap is cut short.";
            return false;
        }
        const int count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0)
        {
            // A run longer than the rest of the row is clipped. For example, width 10, x 8 and
            // count 5 write 2 pixels and leave x at 13.
            const int n = std::min(count, std::max(0, width - x));
            for (int k = 0; k < n; ++k)
                put(fourBits ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
            x += count - n;
            continue;
        }
        switch (value)
        {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return true;
        case 2: // move
            if (i + 2 > size)
            {
                error = "The compressed bitmap is cut short.";
                return false;
            }
            // A move shifts right and up, because y counts rows from the bottom.
            x += data[i];
            y += data[i + 1];
            i += 2;
            break;
        default: // literal pixels, padded to a 2-byte boundary
        {
            const std::size_t bytes = fourBits ? (value + 1) / 2 : value;
            // Literal runs are padded to 2 bytes. For example, 5 pixels at 4 bits take 3 bytes,
            // padded to 4.
            const std::size_t padded = (bytes + 1) & ~std::size_t(1);
            if (i + padded > size)
            {
                error = "The compressed bitmap is cut short.";
                return false;
            }
            for (int k = 0; k < value; ++k)
            {
                const BYTE b = data[i + (fourBits ? k / 2 : k)];
                put(fourBits ? ((k & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            i += padded;
            break;
        }
        }
    }
    // The loop ends once y reaches the height, including after a move past the top.
    return true;
}

} // namespace

std::unique_ptr<CDib> CBmpFile::Read(const BYTE* data, std::size_t size, CString& error)
{
    // 26 bytes is the smallest file that holds the core header's fields.
    if (data == nullptr || size < kFileHeaderSize + kCoreHeaderSize)
    {
        error = "The file is too short to be a bitmap.";
        return nullptr;
    }
    if (data[0] != 'B' || data[1] != 'M')
    {
        error = "The file is not a bitmap (it does not start with \"BM\").";
        return nullptr;
    }
    Header h;
    std::size_t tableStart = 0;
    if (!ReadHeader(data, size, h, tableStart, error) || !CheckFormat(h, error))
        return nullptr;
    const bool topDown = h.height < 0;
    const int width = h.width;
    const int height = topDown ? -h.height : h.height;

    std::vector<RGBQUAD> colors;
    std::size_t tableEnd = tableStart;
    if (h.bitCount <= 8)
    {
        const DWORD maxColors = 1u << h.bitCount;
        if (h.colorsUsed > 256 || (h.core && h.colorsUsed != 0))
        {
            error.Format("The bitmap's colour table claims %u colours.", h.colorsUsed);
            return nullptr;
        }
        const DWORD count = h.colorsUsed ? h.colorsUsed : maxColors;
        // Core entries are 3 bytes (blue, green, red); info entries are 4.
        const std::size_t entry = h.core ? 3 : 4;
        tableEnd = tableStart + count * entry;
        if (tableEnd > size)
        {
            error = "The bitmap file is cut short inside its colour table.";
            return nullptr;
        }
        // A table may list more entries than the depth uses (for example 256 at 4 bits). The extra
        // entries count toward tableEnd but are not kept.
        for (DWORD c = 0; c < std::min(count, maxColors); ++c)
        {
            const BYTE* q = data + tableStart + c * entry;
            colors.push_back(RGBQUAD{q[0], q[1], q[2], 0});
        }
    }
    else if (h.colorsUsed != 0 && !h.core)
    {
        // A palette for displays of few colours may follow; it is skipped.
        tableEnd = tableStart + std::min<std::size_t>(h.colorsUsed, 256) * 4;
    }

    std::size_t offset = U32(data + 10);
    // An offset of zero puts the pixels straight after the table.
    if (offset == 0)
        offset = tableEnd;
    // The offset must lie past the headers and within the file.
    if (offset < kFileHeaderSize + (h.core ? kCoreHeaderSize : kInfoHeaderSize) || offset > size)
    {
        error = "The bitmap's pixels lie outside the file.";
        return nullptr;
    }
    const BYTE* pixels = data + offset;
    const std::size_t available = size - offset;

    auto dib = std::make_unique<CDib>();
    if (h.compression == BI_RLE8 || h.compression == BI_RLE4)
    {
        if (!dib->Create(width, height, h.bitCount, colors) ||
            !DecodeRle(pixels, available, h.compression == BI_RLE4, *dib, error))
            return nullptr;
    }
    else
    {
        DibFormat format;
        format.width = width;
        format.height = height;
        format.bitCount = h.bitCount;
        format.topDown = topDown;
        if (h.bitCount == 16 || h.bitCount == 32)
        {
            const bool masked = h.compression != BI_RGB;
            // Without masks, 16 bits means 5-5-5, and 32 bits means 8-8-8 with the top byte
            // unused.
            format.masks[0] = masked ? h.masks[0] : (h.bitCount == 16 ? 0x7C00 : 0x00FF0000);
            format.masks[1] = masked ? h.masks[1] : (h.bitCount == 16 ? 0x03E0 : 0x0000FF00);
            format.masks[2] = masked ? h.masks[2] : (h.bitCount == 16 ? 0x001F : 0x000000FF);
        }
        const std::size_t needed = format.ImageBytes();
        if (needed > available)
        {
            error.Format("The bitmap's pixels are cut short (%zu of %zu bytes).", available,
                         needed);
            return nullptr;
        }
        // Alpha is used only for masked 32-bit data with a nonzero alpha mask.
        const bool alpha = h.bitCount == 32 && h.compression != BI_RGB && h.masks[3] != 0;
        // In the direct case the stored rows already have the CDib's layout and are copied raw.
        const bool direct = h.bitCount <= 8 || h.bitCount == 24 ||
                            (h.bitCount == 32 && format.masks[0] == 0x00FF0000 &&
                             format.masks[1] == 0x0000FF00 && format.masks[2] == 0x000000FF);
        // For example, 16-bit 5-6-5 becomes 24 bits, and masked 32-bit data with alpha stays 32.
        const int outBits = h.bitCount <= 8 ? h.bitCount : (direct || alpha ? h.bitCount : 24);
        if (!dib->Create(width, height, outBits, colors))
            return nullptr;
        std::vector<std::uint32_t> row(width);
        for (int y = 0; y < height; ++y)
        {
            // RowOffset gives the stored offset of picture row y, whichever way the file orders
            // its rows.
            const BYTE* source = pixels + format.RowOffset(y);
            if (direct)
                std::memcpy(dib->GetRow(y), source, dib->GetStride());
            else
            {
                dibpixels::ReadRow(format, source, row.data());
                BYTE* out = dib->GetRow(y);
                const int step = outBits / 8;
                for (int x = 0; x < width; ++x)
                {
                    out[step * x] = static_cast<BYTE>(row[x]);
                    out[step * x + 1] = static_cast<BYTE>(row[x] >> 8);
                    out[step * x + 2] = static_cast<BYTE>(row[x] >> 16);
                    if (alpha)
                    {
                        std::uint32_t v;
                        std::memcpy(&v, source + 4 * x, 4);
                        const DWORD mask = h.masks[3];
                        int shift = 0;
                        // Finds the lowest set bit of the alpha mask; the mask is known to be
                        // nonzero here.
                        while (!((mask >> shift) & 1))
                            ++shift;
                        const std::uint64_t field = (v & mask) >> shift;
                        const std::uint64_t max = mask >> shift;
                        // Scales the field to 0 to 255 with rounding. For example, field 2 of a
                        // 2-bit mask (max 3) gives (510 + 1) / 3 = 170.
                        out[4 * x + 3] = static_cast<BYTE>((field * 255 + max / 2) / max);
                    }
                }
            }
        }
        dib->SetHasAlpha(alpha);
    }
    // The resolution is kept, so Write stores it again.
    dib->m_xPelsPerMeter = h.xPels;
    dib->m_yPelsPerMeter = h.yPels;
    return dib;
}

bool CBmpFile::Write(const CDib& dib, std::vector<BYTE>& file, CString& error)
{
    file.clear();
    if (dib.IsEmpty())
    {
        error = "There is no picture to write.";
        return false;
    }
    // The table is written as 4-byte entries.
    const DWORD tableBytes = static_cast<DWORD>(dib.GetColors().size() * 4);
    const DWORD offset = static_cast<DWORD>(kFileHeaderSize + kInfoHeaderSize) + tableBytes;
    const DWORD imageBytes = static_cast<DWORD>(dib.GetBitsSize());
    file.reserve(offset + imageBytes);
    file.push_back('B');
    file.push_back('M');
    // The file size is the pixel offset plus the image bytes.
    Put32(file, offset + imageBytes);
    Put16(file, 0);
    Put16(file, 0);
    Put32(file, offset);
    Put32(file, static_cast<DWORD>(kInfoHeaderSize));
    Put32(file, static_cast<DWORD>(dib.GetWidth()));
    Put32(file, static_cast<DWORD>(dib.GetHeight()));
    Put16(file, 1);
    Put16(file, static_cast<WORD>(dib.GetBitCount()));
    Put32(file, BI_RGB);
    Put32(file, imageBytes);
    Put32(file, static_cast<DWORD>(dib.m_xPelsPerMeter));
    Put32(file, static_cast<DWORD>(dib.m_yPelsPerMeter));
    Put32(file, 0); // every colour of the depth is in the table
    // Zero important colours means all colours count.
    Put32(file, 0);
    for (const RGBQUAD& q : dib.GetColors())
    {
        // BMP table entries are in blue, green, red, reserved order.
        file.push_back(q.rgbBlue);
        file.push_back(q.rgbGreen);
        file.push_back(q.rgbRed);
        file.push_back(0);
    }
    file.insert(file.end(), dib.GetBits(), dib.GetBits() + dib.GetBitsSize());
    return true;
}
