/*
 * Wraps a cairo_region_t as a GDI-style region. Each CRegion owns one Cairo region; copies
 * duplicate it, and moves leave the source holding a valid region. Rectangles convert between
 * GDI's left, top, right, bottom and Cairo's x, y, width, height, with reversed corners put in
 * order. Ellipses, rounded rectangles and polygons are filled without antialiasing into a one-bit
 * mask over their bounds. Each row's runs of set pixels are then united into the region. Boolean
 * operations and queries pass straight to Cairo's region functions.
 */
#include "gdi/Region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace
{

// Largest side rasterised for an elliptic or polygonal region; a larger one
// is cut to this, so that a wild coordinate cannot ask for a huge mask.
constexpr int kMaxRasterSide = 16384;

cairo_rectangle_int_t ToCairo(const RECT& rect)
{
    // Reversed corners are put in order: {10, 5, 2, 1} becomes x 2, y 1, width 8, height 4.
    const int left = std::min(rect.left, rect.right);
    const int top = std::min(rect.top, rect.bottom);
    return {left, top, std::max(rect.left, rect.right) - left,
            std::max(rect.top, rect.bottom) - top};
}

RECT FromCairo(const cairo_rectangle_int_t& rect)
{
    // Right and bottom come out one past the last pixel, as GDI rectangles have them.
    return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

// Rows of set pixels of an A1 mask, as rectangles offset by (x0, y0).
cairo_region_t* RegionFromMask(cairo_surface_t* mask, int x0, int y0)
{
    cairo_region_t* region = cairo_region_create();
    // Flushing makes sure the fill has reached the mask's memory before its bits are read.
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    const int width = cairo_image_surface_get_width(mask);
    const int height = cairo_image_surface_get_height(mask);
    for (int y = 0; y < height; ++y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        int x = 0;
        while (x < width)
        {
            // A1 pixels are bits of 32-bit words, lowest bit first on a
            // little-endian machine.
            auto bit = [&](int i) { return (row[i >> 5] >> (i & 31)) & 1u; };
            // Skips unset bits to the start of a run, then extends the run over set bits. Each run
            // becomes a rectangle one row high.
            while (x < width && !bit(x))
                ++x;
            const int start = x;
            while (x < width && bit(x))
                ++x;
            if (x > start)
            {
                const cairo_rectangle_int_t run{x0 + start, y0 + y, x - start, 1};
                cairo_region_union_rectangle(region, &run);
            }
        }
    }
    return region;
}

} // namespace

CRegion::CRegion() : m_region(cairo_region_create()) {}

CRegion::CRegion(const RECT& rect)
{
    const cairo_rectangle_int_t r = ToCairo(rect);
    m_region = cairo_region_create_rectangle(&r);
}

CRegion::CRegion(const CRegion& other) : m_region(cairo_region_copy(other.m_region)) {}

// The moved-from object gets a fresh empty region, so its destructor and any later use stay valid.
CRegion::CRegion(CRegion&& other) noexcept
    : m_region(std::exchange(other.m_region, cairo_region_create()))
{
}

CRegion& CRegion::operator=(const CRegion& other)
{
    if (this != &other)
    {
        cairo_region_t* copy = cairo_region_copy(other.m_region);
        cairo_region_destroy(m_region);
        m_region = copy;
    }
    return *this;
}

CRegion& CRegion::operator=(CRegion&& other) noexcept
{
    // The source takes over this object's old region and frees it when it is destroyed.
    std::swap(m_region, other.m_region);
    return *this;
}

CRegion::~CRegion()
{
    cairo_region_destroy(m_region);
}

CRegion CRegion::FromRect(int left, int top, int right, int bottom)
{
    return CRegion(RECT{left, top, right, bottom});
}

CRegion CRegion::FromPath(const std::function<void(cairo_t*)>& build, int fillMode,
                          const RECT& bounds)
{
    // The mask covers the bounds, cut to kMaxRasterSide on each side from the top-left corner.
    // Bounds 20000 wide give a mask 16384 wide, and the shape beyond that is left out.
    cairo_rectangle_int_t box = ToCairo(bounds);
    box.width = std::min(box.width, kMaxRasterSide);
    box.height = std::min(box.height, kMaxRasterSide);
    // Empty bounds give an empty region without rasterising anything.
    if (box.width <= 0 || box.height <= 0)
        return CRegion();
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, box.width, box.height);
    cairo_t* cr = cairo_create(mask);
    // Without antialiasing, every mask pixel is either wholly in or out.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Moves the bounds' top-left corner to mask pixel (0,0); RegionFromMask adds the offset back.
    cairo_translate(cr, -box.x, -box.y);
    build(cr);
    // WINDING selects Cairo's winding rule, and any other mode selects even-odd.
    cairo_set_fill_rule(cr,
                        fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_destroy(cr);
    CRegion result(RegionFromMask(mask, box.x, box.y));
    cairo_surface_destroy(mask);
    return result;
}

CRegion CRegion::FromEllipse(const RECT& box)
{
    const cairo_rectangle_int_t r = ToCairo(box);
    if (r.width <= 0 || r.height <= 0)
        return CRegion();
    return FromPath(
        [&](cairo_t* cr)
        {
            cairo_save(cr);
            // The unit circle is scaled to the box's half-sizes around its centre. Box 0,0,10,6
            // gives centre (5,3) and radii 5 and 3. The restore drops the scale, but the path
            // already added keeps its shape.
            cairo_translate(cr, r.x + r.width / 2.0, r.y + r.height / 2.0);
            cairo_scale(cr, r.width / 2.0, r.height / 2.0);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
        },
        WINDING, box);
}

CRegion CRegion::FromRoundRect(const RECT& box, int cornerWidth, int cornerHeight)
{
    const cairo_rectangle_int_t r = ToCairo(box);
    if (r.width <= 0 || r.height <= 0)
        return CRegion();
    // Corner sizes are the corner ellipse's full width and height, capped at the box and halved to
    // radii. A box 10 wide with corner width 30 gives rx 5.
    const double rx = std::min(std::abs(cornerWidth), r.width) / 2.0;
    const double ry = std::min(std::abs(cornerHeight), r.height) / 2.0;
    return FromPath(
        [&](cairo_t* cr)
        {
            auto corner = [&](double cx, double cy, double from)
            {
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                // A zero radius is raised to 0.001 so the scale can still be inverted; such a
                // corner is practically a point.
                cairo_scale(cr, std::max(rx, 0.001), std::max(ry, 0.001));
                cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
                cairo_restore(cr);
            };
            // Corners go clockwise from the top-right, each a quarter arc. Cairo joins each arc to
            // the previous point with a straight line, which forms the sides.
            corner(r.x + r.width - rx, r.y + ry, -M_PI / 2);
            corner(r.x + r.width - rx, r.y + r.height - ry, 0);
            corner(r.x + rx, r.y + r.height - ry, M_PI / 2);
            corner(r.x + rx, r.y + ry, M_PI);
            cairo_close_path(cr);
        },
        WINDING, box);
}

CRegion CRegion::FromPolygons(const POINT* points, const int* counts, int polygons, int fillMode)
{
    if (points == nullptr || counts == nullptr || polygons <= 0)
        return CRegion();
    RECT bounds{0, 0, 0, 0};
    bool first = true;
    int total = 0;
    for (int p = 0; p < polygons; ++p)
        for (int i = 0; i < counts[p]; ++i, ++total)
        {
            const POINT& pt = points[total];
            if (first)
            {
                bounds = {pt.x, pt.y, pt.x, pt.y};
                first = false;
            }
            bounds.left = std::min(bounds.left, pt.x);
            bounds.top = std::min(bounds.top, pt.y);
            bounds.right = std::max(bounds.right, pt.x);
            bounds.bottom = std::max(bounds.bottom, pt.y);
        }
    return FromPath(
        [&](cairo_t* cr)
        {
            int index = 0;
            for (int p = 0; p < polygons; ++p)
            {
                for (int i = 0; i < counts[p]; ++i, ++index)
                {
                    if (i == 0)
                        cairo_move_to(cr, points[index].x, points[index].y);
                    else
                        cairo_line_to(cr, points[index].x, points[index].y);
                }
                // Each polygon is closed on its own before the next starts.
                cairo_close_path(cr);
            }
        },
        fillMode, bounds);
}

bool CRegion::IsEmpty() const
{
    return cairo_region_is_empty(m_region);
}

int CRegion::GetType() const
{
    if (IsEmpty())
        return NULLREGION;
    // One rectangle makes a SIMPLEREGION, and more make a COMPLEXREGION.
    return cairo_region_num_rectangles(m_region) == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT CRegion::GetBounds() const
{
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(m_region, &extents);
    return FromCairo(extents);
}

int CRegion::GetRectCount() const
{
    return cairo_region_num_rectangles(m_region);
}

RECT CRegion::GetRect(int index) const
{
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(m_region, index, &r);
    return FromCairo(r);
}

bool CRegion::Contains(int x, int y) const
{
    return cairo_region_contains_point(m_region, x, y);
}

bool CRegion::Intersects(const RECT& rect) const
{
    const cairo_rectangle_int_t r = ToCairo(rect);
    // Any overlap counts, partial or whole.
    return cairo_region_contains_rectangle(m_region, &r) != CAIRO_REGION_OVERLAP_OUT;
}

bool CRegion::operator==(const CRegion& other) const
{
    return cairo_region_equal(m_region, other.m_region);
}

void CRegion::Offset(int dx, int dy)
{
    cairo_region_translate(m_region, dx, dy);
}
void CRegion::Intersect(const CRegion& other)
{
    cairo_region_intersect(m_region, other.m_region);
}
void CRegion::Unite(const CRegion& other)
{
    cairo_region_union(m_region, other.m_region);
}
void CRegion::Subtract(const CRegion& other)
{
    cairo_region_subtract(m_region, other.m_region);
}
void CRegion::Xor(const CRegion& other)
{
    cairo_region_xor(m_region, other.m_region);
}

int CRegion::Combine(const CRegion& a, const CRegion& b, int mode)
{
    // Works on a copy of a, so a or b may be this region itself.
    CRegion result(a);
    switch (mode)
    {
    case RGN_AND:
        result.Intersect(b);
        break;
    case RGN_OR:
        result.Unite(b);
        break;
    case RGN_XOR:
        result.Xor(b);
        break;
    case RGN_DIFF:
        result.Subtract(b);
        break;
    case RGN_COPY:
        break;
    default:
        // An unknown mode leaves this region unchanged.
        return ERROR;
    }
    *this = std::move(result);
    // Reports the new region's type: NULLREGION, SIMPLEREGION or COMPLEXREGION.
    return GetType();
}
