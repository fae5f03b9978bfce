/*
 * Decodes TIFF data held in memory into a bottom-up bitmap file with libtiff. Read opens the bytes
 * through callbacks over a Source cursor, with a cap on single allocations and an error handler
 * that keeps libtiff's first message, then checks the size. Single-channel 1, 4 or 8-bit strip
 * pictures stored top-left go to ReadIndexed, which copies rows under a colour table built from
 * the colour map or a grey ramp. Any other picture goes to ReadColour, which lets libtiff decode
 * to RGBA and lays it on white. A resolution stated in inches or centimetres is then written into
 * the bitmap's header.
 */
#include "image/TiffImport.h"

#include "image/Bytes.h"

#include "gdi/Dib.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

using imagebytes::Put16;
using imagebytes::Put32;
using imagebytes::Refuse;

namespace
{
// libtiff reads through these callbacks from the bytes in memory; it never
// writes, since the picture is opened for reading only.
struct Source
{
    ByteView data;
    toff_t at = 0;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size)
{
    // handle is the Source given to TIFFClientOpenExt; a read at or past the end gives 0, and one
    // crossing it gives only the bytes left.
    Source& s = *static_cast<Source*>(handle);
    if (size <= 0 || s.at >= s.data.size())
        return 0;
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(size), s.data.size() - s.at);
    std::memcpy(buffer, s.data.data() + s.at, n);
    s.at += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    Source& s = *static_cast<Source*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = s.at;
    else if (whence == SEEK_END)
        base = s.data.size();
    // An offset that would wrap past toff_t's maximum is refused with -1; a position beyond the
    // data is allowed and then reads nothing.
    if (offset > static_cast<toff_t>(-1) - base)
        return static_cast<toff_t>(-1);
    s.at = base + offset;
    return s.at;
}

int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return static_cast<Source*>(handle)->data.size();
}

int MapProc(thandle_t, void**, toff_t*)
{
    // Returning 0 declines mapping, so libtiff reads through ReadProc.
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// libtiff's messages are kept for the caller instead of going to stderr.
int KeepMessage(TIFF*, void* user, const char*, const char* format, va_list args)
{
    if (user)
    {
        char text[256];
        // A longer message is cut to 255 characters, and later errors do not replace the first one
        // kept.
        std::vsnprintf(text, sizeof text, format, args);
        std::string& kept = *static_cast<std::string*>(user);
        if (kept.empty())
            kept = text;
    }
    // Returning 1 keeps libtiff from passing the message on to its global handlers.
    return 1;
}

int IgnoreMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffCloser
{
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// The headers of a bottom-up bitmap file of that size and depth with room
// for `entries` colours; the rows are left zero.
ImageBuffer NewBitmap(int width, int height, int bits, int entries)
{
    const std::size_t rowBytes = dib::RowBytes(width, bits);
    const std::size_t table = static_cast<std::size_t>(entries) * 4;
    // 54 bytes of file and info header; the zero fill leaves compression and the unset fields
    // zero.
    ImageBuffer out(54 + table + rowBytes * static_cast<std::size_t>(height), 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out.data() + 2, static_cast<unsigned long>(out.size()));
    Put32(out.data() + 10, static_cast<unsigned long>(54 + table));
    BYTE* info = out.data() + dib::kFileHeaderSize;
    Put32(info, dib::kInfoHeaderSize);
    Put32(info + 4, static_cast<unsigned long>(width));
    Put32(info + 8, static_cast<unsigned long>(height));
    Put16(info + 12, 1);
    Put16(info + 14, static_cast<unsigned>(bits));
    Put32(info + 20, static_cast<unsigned long>(rowBytes * height));
    // Offset 32 of the info header counts the table entries used.
    Put32(info + 32, static_cast<unsigned long>(entries));
    return out;
}

// Resolution in pixels a metre, when the picture states it in inches or
// centimetres.
void PutResolution(TIFF* tiff, ImageBuffer& out)
{
    float x = 0;
    float y = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) ||
        !TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y))
        return;
    const double perMetre = unit == RESUNIT_CENTIMETER ? 100.0
                            : unit == RESUNIT_INCH     ? 39.37007874
                                                       : 0;
    // The tests are negated so that a NaN resolution also leaves the header's zero.
    if (perMetre == 0 || !(x > 0 && x < 1e6) || !(y > 0 && y < 1e6))
        return;
    // Offsets 24 and 28 are pixels per metre across and down: 300 an inch gives 300 * 39.37 + 0.5,
    // stored as 11811.
    Put32(out.data() + 14 + 24, static_cast<unsigned long>(x * perMetre + 0.5));
    Put32(out.data() + 14 + 28, static_cast<unsigned long>(y * perMetre + 0.5));
}

// A strip-organised picture of one channel with 1, 4 or 8 bits: its rows
// are copied as they are under a colour table of the picture's own.
ImageBuffer ReadIndexed(TIFF* tiff, int width, int height, int bits, uint16_t photometric,
                        CString* error)
{
    // A 4-bit picture gets 16 entries, an 8-bit one 256.
    const int entries = 1 << bits;
    ImageBuffer out = NewBitmap(width, height, bits, entries);
    BYTE* table = out.data() + 54;
    if (photometric == PHOTOMETRIC_PALETTE)
    {
        uint16_t* red = nullptr;
        uint16_t* green = nullptr;
        uint16_t* blue = nullptr;
        if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue))
        {
            Refuse(error, "The TIFF picture has no colour map.");
            return {};
        }
        // Some writers store the map in 8 bits instead of 16.
        bool eightBit = true;
        // When every entry is below 256 the map is taken as 8-bit and used as is; otherwise each
        // 16-bit value keeps its high byte, so 65535 becomes 255.
        for (int i = 0; i < entries && eightBit; ++i)
            eightBit = red[i] < 256 && green[i] < 256 && blue[i] < 256;
        const int shift = eightBit ? 0 : 8;
        for (int i = 0; i < entries; ++i)
        {
            table[4 * i] = static_cast<BYTE>(blue[i] >> shift);
            table[4 * i + 1] = static_cast<BYTE>(green[i] >> shift);
            table[4 * i + 2] = static_cast<BYTE>(red[i] >> shift);
        }
    }
    else
    {
        for (int i = 0; i < entries; ++i)
        {
            // A grey ramp from 0 to 255: with 4 bits, entry 5 is 5 * 255 / 15 = 85; MINISWHITE
            // reverses it so entry 0 is white.
            int level = i * 255 / (entries - 1);
            if (photometric == PHOTOMETRIC_MINISWHITE)
                level = 255 - level;
            std::memset(table + 4 * i, level, 3);
        }
    }
    const std::size_t rowBytes = dib::RowBytes(width, bits);
    const tmsize_t scanline = TIFFScanlineSize(tiff);
    const std::size_t used = (static_cast<std::size_t>(width) * bits + 7) / 8;
    // Each row copies `used` bytes out of a line of `scanline` bytes, so the line must hold at
    // least that many.
    if (scanline <= 0 || static_cast<std::size_t>(scanline) < used)
    {
        Refuse(error, "The TIFF picture's rows are damaged.");
        return {};
    }
    std::vector<BYTE> line(static_cast<std::size_t>(scanline));
    BYTE* rows = out.data() + 54 + 4 * entries;
    for (int y = 0; y < height; ++y)
    {
        if (TIFFReadScanline(tiff, line.data(), static_cast<uint32_t>(y), 0) < 0)
        {
            Refuse(error, "The TIFF picture's rows cannot be read.");
            return {};
        }
        // TIFF rows run from the top, as bits most significant first, the
        // same packing a bitmap's rows use.
        std::memcpy(rows + rowBytes * (height - 1 - y), line.data(), used);
    }
    return out;
}

// Any other picture, decoded to colour by libtiff and laid on white.
ImageBuffer ReadColour(TIFF* tiff, int width, int height, CString* error)
{
    std::vector<uint32_t> raster(static_cast<std::size_t>(width) * height);
    // ORIENTATION_BOTLEFT has libtiff put the bottom row first, the bitmap's own order, so raster
    // row y copies to bitmap row y.
    if (!TIFFReadRGBAImageOriented(tiff, static_cast<uint32_t>(width),
                                   static_cast<uint32_t>(height), raster.data(),
                                   ORIENTATION_BOTLEFT, 0))
    {
        Refuse(error, "The TIFF picture cannot be decoded.");
        return {};
    }
    ImageBuffer out = NewBitmap(width, height, 24, 0);
    const std::size_t rowBytes = dib::RowBytes(width, 24);
    for (int y = 0; y < height; ++y)
    {
        BYTE* row = out.data() + 54 + rowBytes * y;
        const uint32_t* in = raster.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
        {
            // The raster holds premultiplied colour: white shows through.
            const unsigned a = TIFFGetA(in[x]);
            const unsigned paper = 255 - a;
            row[3 * x] = static_cast<BYTE>(std::min(255u, TIFFGetB(in[x]) + paper));
            row[3 * x + 1] = static_cast<BYTE>(std::min(255u, TIFFGetG(in[x]) + paper));
            row[3 * x + 2] = static_cast<BYTE>(std::min(255u, TIFFGetR(in[x]) + paper));
        }
    }
    return out;
}
} // namespace

namespace tiffimport
{
bool IsTiff(ByteView data)
{
    // The byte-order marks "II" and "MM", each followed by 42 in that byte order.
    return data.size() >= 4 &&
           ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
            (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42));
}

ImageBuffer Read(ByteView data, CString* error)
{
    if (!IsTiff(data))
    {
        Refuse(error, "The data is not a TIFF picture.");
        return {};
    }
    Source source{data};
    std::string message;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return {};
    // No single allocation beyond what the largest allowed picture needs.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options,
                                        static_cast<tmsize_t>(CDib::kMaxPixels) * 4 + 4096);
    // message must outlive the TIFF handle; it is declared before tiff, so it is destroyed after
    // tiff closes.
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepMessage, &message);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreMessage, nullptr);
    TiffPtr tiff(TIFFClientOpenExt("picture", "rm", &source, ReadProc, WriteProc, SeekProc,
                                   CloseProc, SizeProc, MapProc, UnmapProc, options));
    TIFFOpenOptionsFree(options);
    if (!tiff)
    {
        Refuse(error, "The TIFF picture is damaged.");
        return {};
    }
    uint32_t width = 0;
    uint32_t height = 0;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) ||
        !CDib::CheckSize(width, height, error) || width == 0 || height == 0)
    {
        // CheckSize may have set a reason already; the generic one fills only an empty error.
        if (error && error->IsEmpty())
            *error = "The TIFF picture has no size.";
        return {};
    }
    uint16_t bits = 1;
    uint16_t samples = 1;
    uint16_t photometric = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planar);
    // Photometric is read without a default, so a picture lacking it is never taken as indexed.
    const bool hasPhotometric = TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    // Tiled pictures and other orientations go to ReadColour, as ReadIndexed reads scanlines from
    // the top.
    const bool indexed =
        hasPhotometric && samples == 1 && (bits == 1 || bits == 4 || bits == 8) &&
        (photometric == PHOTOMETRIC_PALETTE || photometric == PHOTOMETRIC_MINISBLACK ||
         photometric == PHOTOMETRIC_MINISWHITE) &&
        !TIFFIsTiled(tiff.get()) && orientation == ORIENTATION_TOPLEFT;
    ImageBuffer out =
        indexed ? ReadIndexed(tiff.get(), static_cast<int>(width), static_cast<int>(height), bits,
                              photometric, error)
                : ReadColour(tiff.get(), static_cast<int>(width), static_cast<int>(height), error);
    if (out.empty())
    {
        // libtiff's first error, when there is one, replaces the reader's reason.
        if (error && !message.empty())
            *error = CString("The TIFF picture cannot be read: ") + message.c_str();
        return {};
    }
    PutResolution(tiff.get(), out);
    return out;
}
} // namespace tiffimport
