#include "gdi/EllipseStamp.h"

#include "gdi/BrushHandle.h"
#include "gdi/DeviceContext.h"
#include "gdi/PenHandle.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ellipsestamp
{
namespace
{

// Larger ellipses are few and their masks would cost more memory than
// their curves cost time.
constexpr int kLargestSide = 256;
constexpr std::size_t kCachedStamps = 16;

std::atomic<bool> g_enabled{true};
thread_local unsigned long long t_stamped = 0;

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Everything the two masks depend on. The centre is relative to the box's
// top-left corner, which is a whole pixel.
struct Key
{
    int width;
    int height;
    double cx;
    double cy;
    double rx;
    double ry;
    bool stroked;
    double lineWidth;
    cairo_line_cap_t cap;
    cairo_line_join_t join;
    double miterLimit;
    cairo_antialias_t antialias;
    cairo_fill_rule_t fillRule;
    double tolerance;

    bool operator==(const Key&) const = default;
};

struct Stamp
{
    Key key;
    // The masks' top-left corner lies this many pixels up and left of the
    // box: room for the outline's half width and its joins (MarginOf).
    int margin;
    Surface fill;
    Surface outline;
};

// Each thread draws with its own masks; stamps are made on first use.
std::vector<Stamp>& Cache()
{
    thread_local std::vector<Stamp> stamps;
    return stamps;
}

cairo_t* CreateMaskContext(cairo_surface_t* mask, const Key& key)
{
    cairo_t* cr = cairo_create(mask);
    cairo_set_antialias(cr, key.antialias);
    cairo_set_tolerance(cr, key.tolerance);
    cairo_set_fill_rule(cr, key.fillRule);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    return cr;
}

// The outline reaches beyond the path by half the line width, and by no more
// than about 0.71 of it at a join (the flattened curve never turns by more
// than a right angle at once); one pixel more for the antialiased edge.
int MarginOf(const Key& key)
{
    return key.stroked ? static_cast<int>(std::ceil(key.lineWidth)) + 2 : 2;
}

Stamp MakeStamp(const Key& key)
{
    Stamp stamp{key, MarginOf(key), nullptr, nullptr};
    const int width = key.width + 2 * stamp.margin;
    const int height = key.height + 2 * stamp.margin;
    const double cx = key.cx + stamp.margin;
    const double cy = key.cy + stamp.margin;

    stamp.fill.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    cairo_t* cr = CreateMaskContext(stamp.fill.get(), key);
    AddPath(cr, cx, cy, key.rx, key.ry);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(stamp.fill.get());

    if (key.stroked)
    {
        stamp.outline.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
        cr = CreateMaskContext(stamp.outline.get(), key);
        cairo_set_line_width(cr, key.lineWidth);
        cairo_set_line_cap(cr, key.cap);
        cairo_set_line_join(cr, key.join);
        cairo_set_miter_limit(cr, key.miterLimit);
        AddPath(cr, cx, cy, key.rx, key.ry);
        cairo_stroke(cr);
        cairo_destroy(cr);
        cairo_surface_flush(stamp.outline.get());
    }
    return stamp;
}

const Stamp* FindOrMake(const Key& key)
{
    std::vector<Stamp>& stamps = Cache();
    for (std::size_t i = 0; i < stamps.size(); ++i)
    {
        if (stamps[i].key == key)
        {
            // The most recent first: a repaint uses one or two sizes.
            if (i > 0)
                std::swap(stamps[i], stamps[0]);
            return &stamps[0];
        }
    }
    Stamp stamp = MakeStamp(key);
    if (cairo_surface_status(stamp.fill.get()) != CAIRO_STATUS_SUCCESS ||
        (stamp.outline && cairo_surface_status(stamp.outline.get()) != CAIRO_STATUS_SUCCESS))
        return nullptr;
    if (stamps.size() >= kCachedStamps)
        stamps.pop_back();
    stamps.insert(stamps.begin(), std::move(stamp));
    return &stamps[0];
}

bool IsIdentity(const cairo_matrix_t& m)
{
    return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == 0 && m.y0 == 0;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Whether the device draws as the stamps assume, apart from the place.
bool CanStamp(CDeviceContext& device, const RECT& box)
{
    const DCState& state = device.State();
    if (device.GetKind() != CDeviceContext::Kind::Memory || device.PixelSurface() == nullptr ||
        device.IsPathOpen() || state.rop2 != R2_COPYPEN)
        return false;
    if (box.right - box.left > kLargestSide || box.bottom - box.top > kLargestSide)
        return false;
    if (!state.pen->IsNull() && state.pen->IsStyled())
        return false;
    if (!state.brush->IsNull() && state.brush->GetStyle() != BS_SOLID)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(device.PixelSurface());
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_t* cr = device.Cairo();
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    return IsIdentity(matrix) && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER &&
           (!state.clip || state.clip->GetRectCount() <= 1);
}

// The stamp lies wholly on the bitmap and inside the clip, so neither
// cuts into the curves the general way would draw.
bool Unclipped(CDeviceContext& device, const RECT& area)
{
    if (!Contains(device.GetBounds(), area))
        return false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(device.Cairo(), &x1, &y1, &x2, &y2);
    return x1 <= area.left && y1 <= area.top && x2 >= area.right && y2 >= area.bottom;
}

// An opaque solid source as the 32-bit pixel the rasteriser fills with
// (its colour channels taken to 16 bits and back, as it does), or nothing.
std::optional<std::uint32_t> SolidPixel(cairo_t* cr)
{
    double red = 0, green = 0, blue = 0, alpha = 0;
    if (cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha) !=
            CAIRO_STATUS_SUCCESS ||
        alpha != 1.0)
        return std::nullopt;
    const auto channel = [](double value)
    { return static_cast<std::uint32_t>(value * 65535.0 + 0.5) >> 8; };
    return 0xFF000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

// x * a / 255 per byte of the two bytes in 0x00FF00FF, rounded as the
// rasteriser's own span filling does, so that a stamp blends as the curve
// would.
std::uint32_t MultiplyPair(std::uint32_t x, std::uint32_t a)
{
    const std::uint32_t t = (x & 0x00FF00FFu) * a + 0x007F007Fu;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Per byte, at most 0xFF.
std::uint32_t AddPairSaturated(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t t = a + b;
    t |= 0x01000100u - ((t >> 8) & 0x00FF00FFu);
    return t & 0x00FF00FFu;
}

std::uint32_t Blend(std::uint32_t source, std::uint32_t coverage, std::uint32_t destination)
{
    const std::uint32_t rest = 255 - coverage;
    return AddPairSaturated(MultiplyPair(source, coverage), MultiplyPair(destination, rest)) |
           AddPairSaturated(MultiplyPair(source >> 8, coverage),
                            MultiplyPair(destination >> 8, rest))
               << 8;
}

// The colour through the mask onto the target, the mask's top-left corner
// at (left, top); the mask lies wholly on the target.
void Paint(cairo_surface_t* target, cairo_surface_t* mask, int left, int top, std::uint32_t pixel)
{
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const unsigned char* coverage = cairo_image_surface_get_data(mask);
    const int maskStride = cairo_image_surface_get_stride(mask);
    const int width = cairo_image_surface_get_width(mask);
    const int height = cairo_image_surface_get_height(mask);
    for (int y = 0; y < height; ++y)
    {
        const unsigned char* from = coverage + static_cast<std::ptrdiff_t>(y) * maskStride;
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(top + y) * stride) +
            left;
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t a = from[x];
            if (a == 0xFF)
                row[x] = pixel;
            else if (a != 0)
                row[x] = Blend(pixel, a, row[x]);
        }
    }
}

} // namespace

void AddPath(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

bool Draw(CDeviceContext& device, const RECT& box, double cx, double cy, double rx, double ry)
{
    if (!g_enabled.load(std::memory_order_relaxed) || !CanStamp(device, box))
        return false;
    cairo_t* cr = device.Cairo();
    const bool stroked = !device.State().pen->IsNull();
    Key key{box.right - box.left,
            box.bottom - box.top,
            cx - box.left,
            cy - box.top,
            rx,
            ry,
            stroked,
            0.0,
            CAIRO_LINE_CAP_BUTT,
            CAIRO_LINE_JOIN_MITER,
            0.0,
            cairo_get_antialias(cr),
            cairo_get_fill_rule(cr),
            cairo_get_tolerance(cr)};
    std::optional<std::uint32_t> penPixel;
    if (stroked)
    {
        // The pen's settings as the general way strokes with them.
        device.SetPenSource();
        penPixel = SolidPixel(cr);
        key.lineWidth = cairo_get_line_width(cr);
        key.cap = cairo_get_line_cap(cr);
        key.join = cairo_get_line_join(cr);
        key.miterLimit = cairo_get_miter_limit(cr);
        if (!penPixel)
            return false;
    }
    std::optional<std::uint32_t> brushPixel;
    const bool filled = device.SetBrushSource();
    if (filled && !(brushPixel = SolidPixel(cr)))
        return false;
    // The source stays as the general way leaves it: the pen's when there
    // is one.
    if (stroked)
        device.SetPenSource();

    const int margin = MarginOf(key);
    const RECT area{box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
    if (!Unclipped(device, area))
        return false;
    const Stamp* stamp = FindOrMake(key);
    if (stamp == nullptr)
        return false;

    cairo_new_path(cr);
    cairo_surface_t* target = device.PixelSurface();
    cairo_surface_flush(target);
    if (brushPixel)
        Paint(target, stamp->fill.get(), area.left, area.top, *brushPixel);
    if (penPixel)
        Paint(target, stamp->outline.get(), area.left, area.top, *penPixel);
    cairo_surface_mark_dirty_rectangle(target, area.left, area.top, area.right - area.left,
                                       area.bottom - area.top);
    ++t_stamped;
    return true;
}

void SetEnabled(bool enabled)
{
    g_enabled.store(enabled, std::memory_order_relaxed);
}

unsigned long long StampedCount()
{
    return t_stamped;
}

} // namespace ellipsestamp
