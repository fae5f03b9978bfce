/*
 * Builds brush objects and answers, for a device pixel, what each one paints. The factories set
 * the style and keep the colour, the hatch index or a copied pattern. PixelAt serves the raster
 * operations, and CreateCairoPattern turns the same answers into a repeating Cairo tile. Both
 * place hatches and patterns relative to the paint's brush origin and pass colours through Snap.
 */
#include "gdi/BrushHandle.h"

#include "gdi/GdiColor.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr int kHatchSide = 8;

// A monochrome target snaps the colour to black or white; otherwise the colour is made plain
// before it becomes a pixel.
std::uint32_t Snap(COLORREF color, bool monochrome)
{
    return gdicolor::ToPixel(monochrome ? gdicolor::ToMonochrome(color) : gdicolor::Plain(color));
}

// This modulo never goes negative, so positions left of or above the origin still tile: Wrap(-3,
// 8) is -3 % 8 = -3, plus 8 gives 5.
int Wrap(int value, int size)
{
    const int m = value % size;
    return m < 0 ? m + size : m;
}

} // namespace

std::shared_ptr<CBrushHandle> CBrushHandle::CreateSolid(COLORREF color)
{
    std::shared_ptr<CBrushHandle> brush(new CBrushHandle);
    brush->m_style = BS_SOLID;
    brush->m_color = gdicolor::Plain(color);
    return brush;
}

std::shared_ptr<CBrushHandle> CBrushHandle::CreateNull()
{
    std::shared_ptr<CBrushHandle> brush(new CBrushHandle);
    brush->m_style = BS_NULL;
    return brush;
}

std::shared_ptr<CBrushHandle> CBrushHandle::CreateHatch(int hatch, COLORREF color)
{
    // Only the six indices from HS_HORIZONTAL to HS_DIAGCROSS are accepted; anything else gives no
    // handle.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    std::shared_ptr<CBrushHandle> brush(new CBrushHandle);
    brush->m_style = BS_HATCHED;
    brush->m_color = gdicolor::Plain(color);
    brush->m_hatch = hatch;
    return brush;
}

std::shared_ptr<CBrushHandle> CBrushHandle::CreatePattern(int width, int height,
                                                          std::vector<std::uint32_t> pixels,
                                                          bool monochrome)
{
    if (width < 1 || height < 1 || pixels.size() != static_cast<std::size_t>(width) * height)
        return nullptr;
    std::shared_ptr<CBrushHandle> brush(new CBrushHandle);
    brush->m_style = BS_PATTERN;
    brush->m_patternWidth = width;
    brush->m_patternHeight = height;
    brush->m_monochrome = monochrome;
    // Bits come from the low 24 bits only, so 0xFF000000 becomes 0 and 0x00000001 becomes 1.
    if (monochrome)
        for (auto& p : pixels)
            p = (p & 0x00FFFFFF) ? 1u : 0u;
    brush->m_pattern = std::move(pixels);
    return brush;
}

bool CBrushHandle::HatchBit(int x, int y) const
{
    x = Wrap(x, kHatchSide);
    y = Wrap(y, kHatchSide);
    // Within the 8 x 8 cell, horizontal sets row 7 and vertical sets column 7. The forward
    // diagonal sets cells where x equals y, and the backward one sets cells where x + y is 7.
    switch (m_hatch)
    {
    case HS_HORIZONTAL:
        return y == kHatchSide - 1;
    case HS_VERTICAL:
        return x == kHatchSide - 1;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x + y == kHatchSide - 1;
    case HS_CROSS:
        return x == kHatchSide - 1 || y == kHatchSide - 1;
    default:
        // The remaining index is HS_DIAGCROSS, since CreateHatch admits no others, so both
        // diagonals are set.
        return x == y || x + y == kHatchSide - 1;
    }
}

bool CBrushHandle::PixelAt(int x, int y, const Paint& paint, std::uint32_t& pixel) const
{
    switch (m_style)
    {
    case BS_NULL:
        return false;
    case BS_HATCHED:
        if (HatchBit(x - paint.origin.x, y - paint.origin.y))
        {
            pixel = Snap(m_color, paint.monochrome);
            return true;
        }
        // A hatch gap paints the background colour only in opaque mode.
        if (!paint.opaque)
            return false;
        pixel = Snap(paint.bkColor, paint.monochrome);
        return true;
    case BS_PATTERN:
    {
        const std::uint32_t p =
            m_pattern[static_cast<std::size_t>(Wrap(y - paint.origin.y, m_patternHeight)) *
                          m_patternWidth +
                      Wrap(x - paint.origin.x, m_patternWidth)];
        // Bit 1 takes the background colour and bit 0 the text colour, both read from the context
        // at paint time.
        if (m_monochrome)
            pixel = Snap(p ? paint.bkColor : paint.textColor, paint.monochrome);
        else
            pixel = Snap(gdicolor::FromPixel(p), paint.monochrome);
        return true;
    }
    default:
        pixel = Snap(m_color, paint.monochrome);
        return true;
    }
}

cairo_pattern_t* CBrushHandle::CreateCairoPattern(const Paint& paint) const
{
    if (m_style == BS_NULL)
        return nullptr;
    if (m_style == BS_SOLID)
    {
        const COLORREF c = paint.monochrome ? gdicolor::ToMonochrome(m_color) : m_color;
        return cairo_pattern_create_rgb(GetRValue(c) / 255.0, GetGValue(c) / 255.0,
                                        GetBValue(c) / 255.0);
    }
    // Solid and hollow brushes have already returned; hatches use one 8 x 8 cell, and patterns use
    // their own size.
    const int w = m_style == BS_HATCHED ? kHatchSide : m_patternWidth;
    const int h = m_style == BS_HATCHED ? kHatchSide : m_patternHeight;
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Cairo needs the flush before the surface's data is written directly, and mark_dirty after.
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    const int stride = cairo_image_surface_get_stride(tile);
    for (int y = 0; y < h; ++y)
    {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
        {
            // The tile starts at the brush origin, so it is read unshifted.
            std::uint32_t pixel = 0;
            const Paint unshifted{
                paint.textColor, paint.bkColor, paint.opaque, {0, 0}, paint.monochrome};
            // Pixels the brush does not paint stay fully transparent, so a transparent-mode hatch
            // leaves the destination showing; painted pixels get full alpha.
            row[x] = PixelAt(x, y, unshifted, pixel) ? (pixel | 0xFF000000u) : 0u;
        }
    }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t matrix;
    // The pattern matrix maps user space to tile space, so translating by minus the origin puts
    // tile pixel (0, 0) at the brush origin. With origin (3, 2), device pixel (3, 2) reads tile
    // (0, 0).
    cairo_matrix_init_translate(&matrix, -paint.origin.x, -paint.origin.y);
    cairo_pattern_set_matrix(pattern, &matrix);
    return pattern;
}

int CBrushHandle::GetObjectData(int size, void* buffer) const
{
    LOGBRUSH brush{m_style == BS_PATTERN ? BS_PATTERN : m_style, m_color,
                   static_cast<ULONG_PTR>(m_hatch)};
    // With no buffer, the size of a LOGBRUSH is returned; otherwise at most size bytes are copied
    // and the count copied is returned.
    if (buffer == nullptr)
        return sizeof brush;
    const int n = std::min<int>(size, sizeof brush);
    std::memcpy(buffer, &brush, n);
    return n;
}
