#include "text/GlyphCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The bytes of masks kept for one font before they are all let go: a job's
// characters at a job's places stay far below it; a view scrolled and
// zoomed through many placements does not grow without end.
constexpr size_t kMostBytes = 1u << 20;
// An outline wider or taller on the device than this is filled itself:
// its mask would cost more memory than a label's text is worth.
constexpr double kLargestMask = 1024;
// Glyphs placed farther than this from the device's origin (a damaged
// label's coordinates) are filled themselves; no picture is that large.
constexpr double kFarthestOrigin = 1e6;

bool IsWhole(double v)
{
    return std::floor(v) == v;
}

} // namespace

CGlyphCoverage::~CGlyphCoverage()
{
    for (const Placed& p : m_pending)
        cairo_surface_destroy(p.surface);
    Clear();
}

void CGlyphCoverage::Clear()
{
    for (auto& [key, mask] : m_masks)
        if (mask.surface)
            cairo_surface_destroy(mask.surface);
    m_masks.clear();
    m_bytes = 0;
}

bool CGlyphCoverage::Suits(cairo_t* cr)
{
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return false;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return false;
    double offsetX = 0;
    double offsetY = 0;
    double scaleX = 1;
    double scaleY = 1;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    if (!IsWhole(offsetX) || !IsWhole(offsetY) || scaleX != 1 || scaleY != 1)
        return false;
    // A clip of whole pixels cuts a mask as it cuts a fill; any other
    // clip cuts the outline itself, which a mask cannot repeat.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool whole = clip->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; whole && i < clip->num_rectangles; ++i)
    {
        const cairo_rectangle_t& r = clip->rectangles[i];
        whole = IsWhole(r.x) && IsWhole(r.y) && IsWhole(r.width) && IsWhole(r.height);
    }
    cairo_rectangle_list_destroy(clip);
    return whole;
}

CGlyphCoverage::Mask CGlyphCoverage::Make(cairo_t* cr, const cairo_path_t* path,
                                          const cairo_matrix_t& placed)
{
    // The outline's control points bound it; a pixel more on each side
    // holds what antialiasing spreads.
    double left = HUGE_VAL;
    double top = HUGE_VAL;
    double right = -HUGE_VAL;
    double bottom = -HUGE_VAL;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length)
        for (int j = 1; j < path->data[i].header.length; ++j)
        {
            double x = path->data[i + j].point.x;
            double y = path->data[i + j].point.y;
            cairo_matrix_transform_point(&placed, &x, &y);
            left = std::fmin(left, x);
            right = std::fmax(right, x);
            top = std::fmin(top, y);
            bottom = std::fmax(bottom, y);
        }
    Mask mask;
    if (!(left <= right && top <= bottom))
        return mask; // no outline: nothing to draw
    mask.left = static_cast<int>(std::floor(left)) - 1;
    mask.top = static_cast<int>(std::floor(top)) - 1;
    const int width = static_cast<int>(std::ceil(right)) + 1 - mask.left;
    const int height = static_cast<int>(std::ceil(bottom)) + 1 - mask.top;
    mask.surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* alpha = cairo_create(mask.surface);
    cairo_set_antialias(alpha, cairo_get_antialias(cr));
    cairo_set_fill_rule(alpha, cairo_get_fill_rule(cr));
    cairo_set_tolerance(alpha, cairo_get_tolerance(cr));
    // The same transform moved by whole pixels: the outline's points keep
    // their fractions of a pixel, so the scan converter meets the same
    // edges it would on the picture.
    cairo_matrix_t onMask = placed;
    onMask.x0 -= mask.left;
    onMask.y0 -= mask.top;
    cairo_set_matrix(alpha, &onMask);
    cairo_append_path(alpha, path);
    cairo_fill(alpha);
    cairo_destroy(alpha);
    cairo_surface_flush(mask.surface);
    return mask;
}

bool CGlyphCoverage::Keeps(const cairo_path_t* path, const cairo_matrix_t& placed,
                           double originX, double originY)
{
    cairo_matrix_t inverse = placed;
    if (!std::isfinite(originX) || !std::isfinite(originY) ||
        std::fabs(originX) > kFarthestOrigin || std::fabs(originY) > kFarthestOrigin ||
        cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return false;
    // The outline's size on the device: its font-unit box times the scale.
    const double scale = std::fmax(std::fabs(placed.xx) + std::fabs(placed.xy),
                                   std::fabs(placed.yx) + std::fabs(placed.yy));
    double span = 0;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length)
        for (int j = 1; j < path->data[i].header.length; ++j)
            span = std::fmax(span, std::fmax(std::fabs(path->data[i + j].point.x),
                                             std::fabs(path->data[i + j].point.y)));
    return std::isfinite(scale) && 2 * span * scale <= kLargestMask;
}

bool CGlyphCoverage::Fill(cairo_t* cr, unsigned glyph, const cairo_path_t* path,
                          const cairo_matrix_t& toDevice)
{
    const double originX = std::floor(toDevice.x0);
    const double originY = std::floor(toDevice.y0);
    cairo_matrix_t placed = toDevice;
    placed.x0 -= originX;
    placed.y0 -= originY;
    const Key key{glyph,
                  placed.xx,
                  placed.yx,
                  placed.xy,
                  placed.yy,
                  placed.x0,
                  placed.y0,
                  static_cast<int>(cairo_get_antialias(cr)),
                  static_cast<int>(cairo_get_fill_rule(cr)),
                  cairo_get_tolerance(cr)};
    auto found = m_masks.find(key);
    if (found == m_masks.end())
    {
        if (!Keeps(path, placed, originX, originY))
        {
            // Filled by the caller, after what came before it.
            Flush(cr);
            return false;
        }
        if (m_bytes >= kMostBytes)
            Clear();
        found = m_masks.emplace(key, Make(cr, path, placed)).first;
        if (cairo_surface_t* made = found->second.surface)
            m_bytes += static_cast<size_t>(cairo_image_surface_get_stride(made)) *
                       static_cast<size_t>(cairo_image_surface_get_height(made));
    }
    const Mask& mask = found->second;
    if (mask.surface != nullptr)
        m_pending.push_back({cairo_surface_reference(mask.surface),
                             static_cast<int>(originX) + mask.left,
                             static_cast<int>(originY) + mask.top});
    return true;
}

bool CGlyphCoverage::Disjoint(const std::vector<Placed>& masks)
{
    for (size_t i = 0; i < masks.size(); ++i)
    {
        const Placed& a = masks[i];
        const int aw = cairo_image_surface_get_width(a.surface);
        const int ah = cairo_image_surface_get_height(a.surface);
        for (size_t j = i + 1; j < masks.size(); ++j)
        {
            const Placed& b = masks[j];
            if (a.x < b.x + cairo_image_surface_get_width(b.surface) && b.x < a.x + aw &&
                a.y < b.y + cairo_image_surface_get_height(b.surface) && b.y < a.y + ah)
                return false;
        }
    }
    return true;
}

void CGlyphCoverage::Flush(cairo_t* cr)
{
    if (m_pending.empty())
        return;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    int left = m_pending[0].x;
    int top = m_pending[0].y;
    int right = left;
    int bottom = top;
    for (const Placed& p : m_pending)
    {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x + cairo_image_surface_get_width(p.surface));
        bottom = std::max(bottom, p.y + cairo_image_surface_get_height(p.surface));
    }
    cairo_surface_t* all = nullptr;
    // Where no two masks share a pixel, a mask of them all composites each
    // pixel from the one mask that covers it, and leaves the others (a
    // coverage of nothing) as they are: the same pixels, one composite.
    if (m_pending.size() > 1 && Disjoint(m_pending) &&
        static_cast<double>(right - left) * (bottom - top) <= kLargestMask * kLargestMask)
        all = cairo_image_surface_create(CAIRO_FORMAT_A8, right - left, bottom - top);
    if (all != nullptr && cairo_surface_status(all) == CAIRO_STATUS_SUCCESS)
    {
        unsigned char* to = cairo_image_surface_get_data(all);
        const int toStride = cairo_image_surface_get_stride(all);
        for (const Placed& p : m_pending)
        {
            const unsigned char* from = cairo_image_surface_get_data(p.surface);
            const int fromStride = cairo_image_surface_get_stride(p.surface);
            const int width = cairo_image_surface_get_width(p.surface);
            const int height = cairo_image_surface_get_height(p.surface);
            for (int y = 0; y < height; ++y)
                std::memcpy(to + static_cast<size_t>(p.y - top + y) * toStride + (p.x - left),
                            from + static_cast<size_t>(y) * fromStride, static_cast<size_t>(width));
        }
        cairo_surface_mark_dirty(all);
        cairo_mask_surface(cr, all, left, top);
    }
    else
    {
        for (const Placed& p : m_pending)
            cairo_mask_surface(cr, p.surface, p.x, p.y);
    }
    if (all != nullptr)
        cairo_surface_destroy(all);
    cairo_restore(cr);
    for (const Placed& p : m_pending)
        cairo_surface_destroy(p.surface);
    m_pending.clear();
}
