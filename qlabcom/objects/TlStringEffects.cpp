#include "objects/TlString.h"

#include "gdi/DC.h"
#include "text/OutlineFlattener.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr double kStripeHalfTurn = 3.14159265358979323846;
// The striped face: stripes of 6 device units every 18.
constexpr int kStripeThickness = 6;
constexpr int kStripePeriod = 18;

// Device units to logical units along one axis, at least 1.
int StripeToLogical(int device, int windowExt, int viewportExt)
{
    if (viewportExt == 0)
        return std::max(1, device);
    const long long value = static_cast<long long>(device) * std::llabs(windowExt) /
                            std::llabs(static_cast<long long>(viewportExt));
    return static_cast<int>(std::clamp<long long>(value, 1, 1 << 24));
}
} // namespace

bool CTlString::NeedsOutlines(UINT flags) const
{
    const bool plain = m_font.Effect == 14610 || m_font.Effect == 14617;
    if ((flags & 0x20) != 0 && m_nAspectCorrection != 0)
        return true;
    return (flags & 0x200) != 0 && !(plain && m_nAspectCorrection == 0);
}

void CTlString::ScaleAboutOrigin(cairo_t* cr, double x, double y, double sx, double sy)
{
    cairo_user_to_device(cr, &x, &y);
    cairo_matrix_t current;
    cairo_get_matrix(cr, &current);
    cairo_matrix_t scale;
    cairo_matrix_init(&scale, sx, 0, 0, sy, x * (1 - sx), y * (1 - sy));
    cairo_matrix_t result;
    cairo_matrix_multiply(&result, &current, &scale);
    cairo_set_matrix(cr, &result);
}

void CTlString::DrawStripes(CDC* dc, cairo_t* cr, const std::function<void()>& paint) const
{
    // Stripes along the baseline: across the page for runs at 0 or 180
    // degrees, down the page otherwise.
    const bool across = GetLineAngle() % 1800 == 0;
    const CSize window = dc->GetWindowExt();
    const CSize viewport = dc->GetViewportExt();
    const int thickness = across ? StripeToLogical(kStripeThickness, window.cy, viewport.cy)
                                 : StripeToLogical(kStripeThickness, window.cx, viewport.cx);
    const int period =
        std::max(thickness + 1, across ? StripeToLogical(kStripePeriod, window.cy, viewport.cy)
                                       : StripeToLogical(kStripePeriod, window.cx, viewport.cx));
    // The run's line box, turned with the run, bounds the stripes; they
    // start at its top (or left) edge.
    const double angle = GetLineAngle() * kStripeHalfTurn / 1800.0;
    const double ux = std::cos(angle);
    const double uy = -std::sin(angle);
    double lo[2] = {1e300, 1e300};
    double hi[2] = {-1e300, -1e300};
    for (const double along : {double(m_nLeftOverhang), double(m_nAdvance + m_nRightOverhang)})
        for (const double down : {double(-m_nAscent), double(m_nLineHeight - m_nAscent)})
        {
            const double p[2] = {m_x + along * ux - down * uy, m_y + along * uy + down * ux};
            for (int k = 0; k < 2; ++k)
                lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
        }
    cairo_save(cr);
    cairo_new_path(cr);
    const int axis = across ? 1 : 0;
    const double span = hi[axis] - lo[axis];
    if (span / period < 1e6)
        for (double v = lo[axis]; v < hi[axis]; v += period)
        {
            if (across)
                cairo_rectangle(cr, lo[0], v, hi[0] - lo[0], thickness);
            else
                cairo_rectangle(cr, v, lo[1], thickness, hi[1] - lo[1]);
        }
    cairo_clip(cr);
    paint();
    cairo_restore(cr);
}

void CTlString::AppendFlattenedGlyphs(cairo_t* cr, double dx, double dy, size_t characters) const
{
    if (!m_pLabelFont)
        return;
    const int pixelUnit = FontPixelUnit();
    std::vector<cairo_path_t*> parts;
    ForEachCharGlyphs(
        dx, dy,
        [&](const std::vector<ShapedGlyph>& glyphs, double x, double y)
        {
            cairo_new_path(cr);
            m_pLabelFont->AppendPath(cr, glyphs, x, y);
            COutlineFlattener::FlattenPath(cr, pixelUnit);
            parts.push_back(cairo_copy_path(cr));
        },
        characters);
    cairo_new_path(cr);
    for (cairo_path_t* part : parts)
    {
        cairo_append_path(cr, part);
        cairo_path_destroy(part);
    }
}
