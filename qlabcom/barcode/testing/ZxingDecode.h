/*
 * Test helpers that turn a Cairo image surface or a grey buffer into an 8-bit luminance view and
 * run zxing-cpp on it. GreyOf does the conversion and Hints sets the shared reading options. The
 * decode functions return either the library's Result or a flat Decoded copy, and DecodeAll reads
 * every symbol and can merge structured-append parts.
 */
#pragma once
// Reads barcodes back with zxing-cpp, a decoder that is not ours, from a
// grey picture or from a Cairo image surface.

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zxingtest
{
struct Decoded
{
    bool ok = false;
    std::string text;
    std::string bytes; // the raw content (GS1 separators, binary data)
    std::string format;
    std::string symbology;
    int sequenceSize = -1;
    int sequenceIndex = -1;
};

inline Decoded FromResult(const ZXing::Result& r)
{
    Decoded d;
    // An invalid result returns the defaults: empty strings and sequence values of -1.
    d.ok = r.isValid();
    if (!d.ok)
        return d;
    d.text = r.text();
    d.bytes.assign(r.bytes().begin(), r.bytes().end());
    d.format = ZXing::ToString(r.format());
    d.symbology = r.symbologyIdentifier();
    d.sequenceSize = r.sequenceSize();
    d.sequenceIndex = r.sequenceIndex();
    return d;
}

inline ZXing::DecodeHints Hints(ZXing::BarcodeFormats formats)
{
    ZXing::DecodeHints hints;
    // Try-harder mode spends more time on each picture. Codabar start and end characters are kept
    // in the text, and EAN add-on symbols are read.
    hints.setTryHarder(true);
    hints.setFormats(formats);
    hints.setReturnCodabarStartEnd(true);
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    return hints;
}

inline Decoded DecodeGrey(const std::vector<uint8_t>& grey, int width, int height,
                          ZXing::BarcodeFormats formats = {})
{
    ZXing::ImageView view(grey.data(), width, height, ZXing::ImageFormat::Lum);
    return FromResult(ZXing::ReadBarcode(view, Hints(formats)));
}

inline std::vector<uint8_t> GreyOf(cairo_surface_t* surface, int& width, int& height)
{
    // Flushing makes sure any drawing still pending on the surface is in the pixel memory read
    // below.
    cairo_surface_flush(surface);
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> grey(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Rows are stride bytes apart, which can exceed width * 4. Each pixel takes four
            // bytes, and the fourth is ignored.
            const auto* p = data + y * stride + x * 4;
            // A weighted average of the first three bytes, with the second counted twice: 255,
            // 255, 255 gives 255, and 0, 0, 0 gives 0.
            grey[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>((p[0] + p[1] * 2 + p[2]) / 4);
        }
    return grey;
}

inline ZXing::Result ReadGrey(const std::vector<uint8_t>& grey, int width, int height)
{
    ZXing::ImageView view(grey.data(), width, height, ZXing::ImageFormat::Lum);
    return ZXing::ReadBarcode(view, Hints({}));
}

// The part of a grey picture inside a rectangle (white outside it).
inline std::vector<uint8_t> Crop(const std::vector<uint8_t>& grey, int width, int left, int top,
                                 int right, int bottom)
{
    const int w = right - left;
    const int h = bottom - top;
    std::vector<uint8_t> part(static_cast<size_t>(w) * h, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            part[static_cast<size_t>(y) * w + x] =
                grey[static_cast<size_t>(top + y) * width + left + x];
    return part;
}

// Does the same conversion as DecodeSurface but returns zxing's Result itself rather than a
// Decoded.
inline ZXing::Result ReadSurface(cairo_surface_t* surface)
{
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> grey = GreyOf(surface, width, height);
    ZXing::ImageView view(grey.data(), width, height, ZXing::ImageFormat::Lum);
    return ZXing::ReadBarcode(view, Hints({}));
}

inline Decoded DecodeSurface(cairo_surface_t* surface, ZXing::BarcodeFormats formats = {})
{
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> grey = GreyOf(surface, width, height);
    return DecodeGrey(grey, width, height, formats);
}

// Every symbol of the picture, structured-append parts merged.
inline std::vector<Decoded> DecodeAll(cairo_surface_t* surface, bool merge)
{
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> grey = GreyOf(surface, width, height);
    ZXing::ImageView view(grey.data(), width, height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints = Hints({});
    ZXing::Results results = ZXing::ReadBarcodes(view, hints);
    // With merge, the parts of a structured-append sequence come back as one result; without it,
    // there is one result per symbol.
    if (merge)
        results = ZXing::MergeStructuredAppendSequences(results);
    std::vector<Decoded> all;
    for (const auto& r : results)
        all.push_back(FromResult(r));
    return all;
}
} // namespace zxingtest
