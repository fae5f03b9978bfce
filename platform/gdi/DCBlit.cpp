// CDC: pixels, PatBlt, BitBlt, StretchBlt and the DIB calls.

#include "gdi/DC.h"

#include "gdi/BitmapHandle.h"
#include "gdi/BrushHandle.h"
#include "gdi/DeviceContext.h"
#include "gdi/DibPixels.h"
#include "gdi/GdiColor.h"
#include "gdi/PixelCanvas.h"
#include "gdi/RasterOp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

CBrushHandle::Paint PaintOf(const CDeviceContext& device)
{
    const DCState& state = device.State();
    CBrushHandle::Paint paint;
    paint.textColor = state.textColor;
    paint.bkColor = state.bkColor;
    paint.opaque = state.bkMode == OPAQUE;
    paint.origin = state.brushOrg;
    paint.monochrome = device.IsMonochrome();
    return paint;
}

// A rectangle of the destination in device pixels, possibly mirrored
// (x1 < x0 or y1 < y0).
struct Span
{
    double x0, y0, x1, y1;
    double Width() const { return std::abs(x1 - x0); }
    double Height() const { return std::abs(y1 - y0); }
    RECT Sorted() const
    {
        return {static_cast<LONG>(std::min(x0, x1)), static_cast<LONG>(std::min(y0, y1)),
                static_cast<LONG>(std::max(x0, x1)), static_cast<LONG>(std::max(y0, y1))};
    }
};

Span DeviceSpan(const CMapping& mapping, int x, int y, int width, int height)
{
    const POINT a = mapping.LPtoDP({x, y});
    const POINT b = mapping.LPtoDP({x + width, y + height});
    return {double(a.x), double(a.y), double(b.x), double(b.y)};
}

// The span of a stretch: an extent running backwards on the device mirrors
// the picture and starts at the pixel of its origin, so that (w - 1, -w)
// flips a picture of width w onto 0..w - 1.
Span MirrorSpan(const CMapping& mapping, int x, int y, int width, int height)
{
    Span span = DeviceSpan(mapping, x, y, width, height);
    if (span.x1 < span.x0)
    {
        span.x0 += 1;
        span.x1 += 1;
    }
    if (span.y1 < span.y0)
    {
        span.y0 += 1;
        span.y1 += 1;
    }
    return span;
}

// A source picture stretched (or mirrored) onto the destination rectangle,
// as an image of the destination's size and orientation.
cairo_surface_t* Resample(cairo_surface_t* source, const Span& from, const Span& to, bool smooth)
{
    const RECT target = to.Sorted();
    const int w = target.right - target.left, h = target.bottom - target.top;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(image);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_matrix_t m;
    const double sx = (from.x1 - from.x0) / (to.x1 - to.x0);
    const double sy = (from.y1 - from.y0) / (to.y1 - to.y0);
    cairo_matrix_init(&m, sx, 0, 0, sy, from.x0 - (to.x0 - target.left) * sx,
                      from.y0 - (to.y0 - target.top) * sy);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    return image;
}

std::uint32_t* ImageRow(cairo_surface_t* image, int y)
{
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image) +
                                            static_cast<std::size_t>(y) *
                                                cairo_image_surface_get_stride(image));
}

enum class Conversion
{
    None,
    MonoToColor, // 0 bits in the text colour, 1 bits in the background colour
    ColorToMono  // the source's background colour becomes white, all else black
};

// Combines a picture already in the destination's size with the target by
// a raster operation. `image` holds the source pixels (may be null when the
// operation has no source).
void Combine(CDeviceContext& device, cairo_surface_t* image, const RECT& target, DWORD rop)
{
    const DCState& state = device.State();
    cairo_surface_t* surface = device.PixelSurface();
    const CBrushHandle::Paint paint = PaintOf(device);
    const bool usesPattern = rasterop::UsesPattern(rop);
    if (surface != nullptr)
    {
        CPixelCanvas canvas(surface, state.clip ? &*state.clip : nullptr);
        for (const RECT& r : canvas.VisibleRects(target))
            for (int y = r.top; y < r.bottom; ++y)
            {
                std::uint32_t* row = canvas.Row(y);
                const std::uint32_t* source =
                    image ? ImageRow(image, y - target.top) - target.left : nullptr;
                for (int x = r.left; x < r.right; ++x)
                {
                    std::uint32_t pattern = 0;
                    if (usesPattern && !state.brush->PixelAt(x, y, paint, pattern))
                        continue;
                    row[x] = rasterop::Apply(rop, pattern, source ? source[x] : 0, row[x]);
                }
                cairo_surface_mark_dirty_rectangle(surface, r.left, y, r.right - r.left, 1);
            }
        return;
    }
    // Pages and windows cannot be read back: the operations that mask and
    // merge pictures are done with Cairo's blend modes, which give the
    // same result for black-and-white masks.
    cairo_t* cr = device.Cairo();
    cairo_save(cr);
    cairo_rectangle(cr, target.left, target.top, target.right - target.left,
                    target.bottom - target.top);
    cairo_clip(cr);
    switch (rop)
    {
    case SRCAND:
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        break;
    case SRCPAINT:
        cairo_set_operator(cr, CAIRO_OPERATOR_LIGHTEN);
        break;
    case SRCINVERT:
    case PATINVERT:
    case DSTINVERT:
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        break;
    default:
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        break;
    }
    if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT)
        cairo_set_source_rgb(cr, rop == BLACKNESS ? 0 : 1, rop == BLACKNESS ? 0 : 1,
                             rop == BLACKNESS ? 0 : 1);
    else if (image == nullptr)
    {
        if (!device.SetBrushSource())
        {
            cairo_restore(cr);
            return;
        }
    }
    else
    {
        if (rop == NOTSRCCOPY)
        {
            // The inverted source.
            for (int y = 0; y < cairo_image_surface_get_height(image); ++y)
            {
                std::uint32_t* row = ImageRow(image, y);
                for (int x = 0; x < cairo_image_surface_get_width(image); ++x)
                    row[x] = ~row[x] | 0xFF000000u;
            }
            cairo_surface_mark_dirty(image);
        }
        cairo_set_source_surface(cr, image, target.left, target.top);
    }
    cairo_paint(cr);
    cairo_restore(cr);
}

bool SupportedOnVectors(DWORD rop)
{
    switch (rop)
    {
    case SRCCOPY:
    case NOTSRCCOPY:
    case SRCAND:
    case SRCPAINT:
    case SRCINVERT:
    case PATCOPY:
    case PATINVERT:
    case DSTINVERT:
    case BLACKNESS:
    case WHITENESS:
        return true;
    default:
        return false;
    }
}

// Copies a source picture onto the target by a raster operation: the source
// area `from` (source pixels) onto `to` (device pixels of the target).
bool Transfer(CDeviceContext& device, cairo_surface_t* source, const Span& from, const Span& to,
              DWORD rop, Conversion conversion, COLORREF sourceBk)
{
    const RECT target = to.Sorted();
    if (target.right <= target.left || target.bottom <= target.top)
        return true;
    if (device.PixelSurface() == nullptr && !SupportedOnVectors(rop))
        return false;
    const DCState& state = device.State();
    const bool smooth = state.stretchMode == HALFTONE && conversion == Conversion::None;
    device.BeginDraw();
    if (rop == SRCCOPY && conversion == Conversion::None && source != device.PixelSurface())
    {
        // Straight copies are drawn by Cairo, which also serves pages.
        cairo_t* cr = device.Cairo();
        cairo_save(cr);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
        cairo_matrix_t m;
        const double sx = (from.x1 - from.x0) / (to.x1 - to.x0);
        const double sy = (from.y1 - from.y0) / (to.y1 - to.y0);
        cairo_matrix_init(&m, sx, 0, 0, sy, from.x0 - to.x0 * sx, from.y0 - to.y0 * sy);
        cairo_pattern_set_matrix(pattern, &m);
        cairo_pattern_set_filter(pattern, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_set_source(cr, pattern);
        // Pictures are opaque: OVER copies them too, and pages handle it
        // without falling back to pixels.
        cairo_set_operator(cr, device.PixelSurface() ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
        cairo_rectangle(cr, target.left, target.top, target.right - target.left,
                        target.bottom - target.top);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
        cairo_restore(cr);
        return true;
    }
    cairo_surface_t* image = Resample(source, from, to, smooth);
    if (conversion != Conversion::None)
    {
        const std::uint32_t text = gdicolor::ToPixel(device.MapColor(state.textColor));
        const std::uint32_t bk = gdicolor::ToPixel(device.MapColor(state.bkColor));
        const std::uint32_t key = gdicolor::ToPixel(gdicolor::Plain(sourceBk)) & 0x00FFFFFF;
        for (int y = 0; y < cairo_image_surface_get_height(image); ++y)
        {
            std::uint32_t* row = ImageRow(image, y);
            for (int x = 0; x < cairo_image_surface_get_width(image); ++x)
            {
                if (conversion == Conversion::MonoToColor)
                    row[x] = (row[x] & 0x00FFFFFF) ? bk : text;
                else
                    row[x] = (row[x] & 0x00FFFFFF) == key ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
        cairo_surface_mark_dirty(image);
    }
    Combine(device, image, target, rop);
    cairo_surface_destroy(image);
    return true;
}

} // namespace

COLORREF CDC::GetPixel(int x, int y) const
{
    if (!Has())
        return CLR_INVALID;
    CDeviceContext& device = Device();
    cairo_surface_t* surface = device.PixelSurface();
    if (surface == nullptr)
        return CLR_INVALID;
    const DCState& state = device.State();
    const POINT p = state.mapping.LPtoDP({x, y});
    CPixelCanvas canvas(surface, state.clip ? &*state.clip : nullptr);
    if (p.x < 0 || p.y < 0 || p.x >= canvas.GetWidth() || p.y >= canvas.GetHeight() ||
        !canvas.IsVisible(p.x, p.y))
        return CLR_INVALID;
    return gdicolor::FromPixel(canvas.Get(p.x, p.y));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    if (!Has())
        return CLR_INVALID;
    CDeviceContext& device = Device();
    const DCState& state = device.State();
    const POINT p = state.mapping.LPtoDP({x, y});
    const COLORREF mapped = device.MapColor(color);
    device.BeginDraw();
    if (cairo_surface_t* surface = device.PixelSurface())
    {
        CPixelCanvas canvas(surface, state.clip ? &*state.clip : nullptr);
        canvas.Set(p.x, p.y, gdicolor::ToPixel(mapped), R2_COPYPEN);
        return mapped;
    }
    cairo_t* cr = device.Cairo();
    cairo_rectangle(cr, p.x, p.y, 1, 1);
    cairo_set_source_rgb(cr, GetRValue(mapped) / 255.0, GetGValue(mapped) / 255.0,
                         GetBValue(mapped) / 255.0);
    cairo_fill(cr);
    return mapped;
}

BOOL CDC::SetPixelV(int x, int y, COLORREF color)
{
    return SetPixel(x, y, color) != CLR_INVALID;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    if (!Has())
        return FALSE;
    if (rasterop::UsesSource(rop))
        return FALSE;
    CDeviceContext& device = Device();
    const RECT target = DeviceSpan(device.State().mapping, x, y, width, height).Sorted();
    if (target.right <= target.left || target.bottom <= target.top)
        return TRUE;
    if (device.PixelSurface() == nullptr && !SupportedOnVectors(rop))
        return FALSE;
    device.BeginDraw();
    Combine(device, nullptr, target, rop);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc,
                     int srcWidth, int srcHeight, DWORD rop)
{
    if (!Has())
        return FALSE;
    if (!rasterop::UsesSource(rop))
        return PatBlt(x, y, width, height, rop);
    if (source == nullptr || !source->Has())
        return FALSE;
    CDeviceContext& from = source->Device();
    cairo_surface_t* pixels = from.PixelSurface();
    if (pixels == nullptr)
        return FALSE;
    if (from.GetKind() == CDeviceContext::Kind::Memory && from.State().bitmap)
    {
        from.State().bitmap->AcquireSurface();
        cairo_surface_flush(pixels);
    }
    CDeviceContext& device = Device();
    const Span to = MirrorSpan(device.State().mapping, x, y, width, height);
    const Span span = MirrorSpan(from.State().mapping, xSrc, ySrc, srcWidth, srcHeight);
    if (to.Width() == 0 || to.Height() == 0 || span.Width() == 0 || span.Height() == 0)
        return TRUE;
    Conversion conversion = Conversion::None;
    if (from.IsMonochrome() && !device.IsMonochrome())
        conversion = Conversion::MonoToColor;
    else if (!from.IsMonochrome() && device.IsMonochrome())
        conversion = Conversion::ColorToMono;
    // A copy within one surface reads from a snapshot.
    cairo_surface_t* copy = nullptr;
    if (pixels == device.PixelSurface())
    {
        copy = cairo_surface_create_similar_image(pixels, CAIRO_FORMAT_RGB24,
                                                  cairo_image_surface_get_width(pixels),
                                                  cairo_image_surface_get_height(pixels));
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, pixels, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        pixels = copy;
    }
    const bool done = Transfer(device, pixels, span, to, rop, conversion, from.State().bkColor);
    if (copy)
        cairo_surface_destroy(copy);
    return done;
}

int CDC::StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                       int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                       DWORD rop)
{
    if (!Has() || bits == nullptr)
        return 0;
    DibFormat format;
    if (!dibpixels::ReadFormat(info, usage, format))
        return 0;
    if (!rasterop::UsesSource(rop))
        return PatBlt(x, y, width, height, rop) ? std::abs(srcHeight) : 0;
    // The source rectangle in rows from the top: a bottom-up bitmap counts
    // its source y from its bottom row.
    const int left = std::min(xSrc, xSrc + srcWidth);
    const int right = std::max(xSrc, xSrc + srcWidth);
    int top = std::min(ySrc, ySrc + srcHeight);
    int bottom = std::max(ySrc, ySrc + srcHeight);
    if (!format.topDown)
    {
        const int t = format.height - bottom;
        bottom = format.height - top;
        top = t;
    }
    const int cl = std::max(0, left), cr = std::min(format.width, right);
    const int ct = std::max(0, top), cb = std::min(format.height, bottom);
    if (cl >= cr || ct >= cb)
        return 0;
    // The visible part of the source, as an image.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cr - cl, cb - ct);
    // Cairo refuses images wider or taller than it can address (and any it
    // has no memory for); such a picture draws nothing rather than being
    // written through a null pixel pointer.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(image);
        return 0;
    }
    cairo_surface_flush(image);
    std::vector<std::uint32_t> row(format.width);
    const BYTE* data = static_cast<const BYTE*>(bits);
    for (int r = ct; r < cb; ++r)
    {
        dibpixels::ReadRow(format, data + format.RowOffset(r), row.data());
        std::memcpy(ImageRow(image, r - ct), row.data() + cl, (cr - cl) * sizeof(std::uint32_t));
    }
    cairo_surface_mark_dirty(image);

    CDeviceContext& device = Device();
    const Span to = MirrorSpan(device.State().mapping, x, y, width, height);
    // The source span in the image's pixels; a negative source extent
    // mirrors. The picture stands upright however its rows are stored.
    const double sx0 = (srcWidth >= 0 ? left : right) - cl;
    const double sx1 = (srcWidth >= 0 ? right : left) - cl;
    const double sy0 = (srcHeight >= 0 ? top : bottom) - ct;
    const double sy1 = (srcHeight >= 0 ? bottom : top) - ct;
    // Source rows that are missing (beyond the bitmap) are drawn from the
    // nearest ones; the destination keeps its size.
    const Span from{sx0, sy0, sx1, sy1};
    bool done = false;
    if (to.Width() > 0 && to.Height() > 0)
    {
        Conversion conversion = Conversion::None;
        if (device.IsMonochrome())
        {
            // Colours of the bitmap go to black or white on a monochrome
            // target.
            for (int r = 0; r < cb - ct; ++r)
            {
                std::uint32_t* p = ImageRow(image, r);
                for (int c = 0; c < cr - cl; ++c)
                    p[c] = gdicolor::ToPixel(gdicolor::ToMonochrome(gdicolor::FromPixel(p[c])));
            }
            cairo_surface_mark_dirty(image);
        }
        done = Transfer(device, image, from, to, rop, conversion, 0);
    }
    cairo_surface_destroy(image);
    return done ? std::abs(srcHeight) : 0;
}

int CDC::SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int xSrc, int ySrc,
                           UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                           UINT usage)
{
    if (!Has() || info == nullptr || bits == nullptr)
        return 0;
    // The bits hold scan lines startScan.. of the whole bitmap: describe
    // just those lines.
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int fullHeight = std::abs(h.biHeight);
    if (startScan >= static_cast<UINT>(fullHeight) || scanLines == 0)
        return 0;
    const int lines = static_cast<int>(std::min<UINT>(scanLines, fullHeight - startScan));
    const std::size_t tableBytes =
        h.biBitCount <= 8
            ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) * (usage == DIB_PAL_COLORS ? 2 : 4)
        : h.biCompression == BI_BITFIELDS ? 12
                                          : 0;
    std::vector<BYTE> copy(h.biSize + tableBytes);
    std::memcpy(copy.data(), info, copy.size());
    auto* band = reinterpret_cast<BITMAPINFOHEADER*>(copy.data());
    band->biHeight = h.biHeight < 0 ? -lines : lines;
    // Scan lines count from the bitmap's first stored row (the bottom one of
    // a bottom-up bitmap), like the source y.
    const int bandY = ySrc - static_cast<int>(startScan);
    return StretchDIBits(x, y, static_cast<int>(width), static_cast<int>(height), xSrc, bandY,
                         static_cast<int>(width), static_cast<int>(height), bits,
                         reinterpret_cast<const BITMAPINFO*>(copy.data()), usage, SRCCOPY)
               ? lines
               : 0;
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    CDC dc;
    if (!dc.Attach(hdc))
        return 0;
    const int lines = dc.StretchDIBits(x, y, width, height, xSrc, ySrc, srcWidth, srcHeight, bits,
                                       info, usage, rop);
    dc.Detach();
    return lines;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage)
{
    CDC dc;
    if (!dc.Attach(hdc))
        return 0;
    const int lines = dc.SetDIBitsToDevice(x, y, width, height, xSrc, ySrc, startScan, scanLines,
                                           bits, info, usage);
    dc.Detach();
    return lines;
}
