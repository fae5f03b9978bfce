/*
 * Flattens glyph outlines into closed polygons of straight lines, in 1/64 device units.
 * FlattenPath reads a Cairo path, turns each cubic back into a quadratic, gathers the pieces into
 * contours and hands each to Add. Add writes the start point, the line ends and the points Spline
 * computes into one shared buffer, then repeats the start point to close the polygon. Points holds
 * the polygons back to back and Counts gives each one's length, which FlattenPath replays into the
 * context as its new path. A contour that runs out of room is closed where it stopped; one with
 * too little room to begin ends the flattening.
 */
#include "text/OutlineFlattener.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// A polygon is not begun with less room than the largest spline needs.
constexpr int kRoomToStart = 260;
constexpr int kMostSplinePoints = 257;

// Integer halves truncate toward zero, so an implied on-curve point may sit one unit off the exact
// middle.
POINT Midpoint(POINT a, POINT b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}
} // namespace

// The tolerance is clamped to 1..64 sixty-fourths of a pixel: never zero, and never coarser than a
// whole device pixel.
COutlineFlattener::COutlineFlattener(int pixelUnit) : m_pixelUnit(std::clamp(pixelUnit, 1, 64))
{
    m_points.reserve(kBufferPoints);
}

int COutlineFlattener::SplineSteps(POINT p0, POINT p1, POINT p2, int pixelUnit)
{
    // d and e are the second difference of the control polygon; the curve's midpoint lies a
    // quarter of that vector away from its chord's midpoint.
    const long long d = std::llabs(static_cast<long long>(p0.x) + p2.x - 2LL * p1.x);
    const long long e = std::llabs(static_cast<long long>(p0.y) + p2.y - 2LL * p1.y);
    // 2 max + min is about twice the vector's length, slightly over, without a square root.
    long long g = 2 * std::max(d, e) + std::min(d, e);
    int n = 1;
    // Halving a quadratic quarters its second difference, so g drops by 4 per level until within
    // twice the tolerance; n stays in 1..8. Example: p0 (0, 0), p1 (640, 640), p2 (1280, 0),
    // pixelUnit 64 give e 1280 and g 2560, then 640, 160, 40 against 128, so n is 4 and there are
    // 16 points.
    while (g > 2LL * pixelUnit && n < 8)
    {
        g /= 4;
        ++n;
    }
    return n;
}

void COutlineFlattener::Push(double x, double y)
{
    // Kept in 1/64 units: a printer's page keeps the curves finer than its
    // pixels.
    m_points.push_back({static_cast<LONG>(std::llround(x)), static_cast<LONG>(std::llround(y))});
}

void COutlineFlattener::Spline(POINT p0, POINT p1, POINT p2)
{
    const int n = SplineSteps(p0, p1, p2, m_pixelUnit);
    const int steps = 1 << n;
    // One point is held back beyond the spline's own so Add can always close the polygon; the flag
    // makes Add drop the rest of the contour.
    if (steps > kMostSplinePoints || steps > Free() - 1)
    {
        m_bStopped = true;
        return;
    }
    // Forward differences gather rounding error as steps grow, so 64 steps and more use the
    // recursive split.
    if (n < 6)
    {
        // Forward differences of the quadratic at t = k / steps.
        const double h = 1.0 / steps;
        double x = p0.x;
        double y = p0.y;
        // The first difference at t = 0 of p0 + 2(p1 - p0)t + (p0 - 2p1 + p2)t²; the second
        // difference below is constant.
        double dx = 2.0 * (p1.x - p0.x) * h + (p0.x - 2.0 * p1.x + p2.x) * h * h;
        double dy = 2.0 * (p1.y - p0.y) * h + (p0.y - 2.0 * p1.y + p2.y) * h * h;
        const double ddx = 2.0 * (p0.x - 2.0 * p1.x + p2.x) * h * h;
        const double ddy = 2.0 * (p0.y - 2.0 * p1.y + p2.y) * h * h;
        for (int k = 1; k <= steps; ++k)
        {
            x += dx, y += dy;
            dx += ddx, dy += ddy;
            // The last point is set to p2 exactly so accumulated error leaves no gap before the
            // next segment.
            Push(k == steps ? p2.x : x, k == steps ? p2.y : y);
        }
        return;
    }
    // Recursive halving for the finest steps.
    struct Half
    {
        // Splits at t = 1/2 into two quadratics; after depth levels, 2^depth end points are pushed
        // in order along the curve.
        static void Split(COutlineFlattener& f, double x0, double y0, double x1, double y1,
                          double x2, double y2, int depth)
        {
            if (depth == 0)
            {
                f.Push(x2, y2);
                return;
            }
            const double ax = (x0 + x1) / 2, ay = (y0 + y1) / 2;
            const double bx = (x1 + x2) / 2, by = (y1 + y2) / 2;
            const double mx = (ax + bx) / 2, my = (ay + by) / 2;
            Split(f, x0, y0, ax, ay, mx, my, depth - 1);
            Split(f, mx, my, bx, by, x2, y2, depth - 1);
        }
    };
    Half::Split(*this, p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, n);
}

bool COutlineFlattener::Add(const Contour& contour)
{
    // kRoomToStart covers the start point, the largest spline and the closing point.
    if (Free() < kRoomToStart)
        return false;
    // The flag is per contour, so an earlier cut-short contour does not stop this one.
    m_bStopped = false;
    const size_t first = m_points.size();
    Push(contour.start.x, contour.start.y);
    POINT current = contour.start;
    for (const std::vector<POINT>& segment : contour.segments)
    {
        if (m_bStopped || segment.empty())
            break;
        if (segment.size() == 1)
        {
            // Two free points: the line end and the slot kept for the closing point.
            if (Free() < 2)
                break;
            Push(segment[0].x, segment[0].y);
            current = segment[0];
            continue;
        }
        // Consecutive control points imply an on-curve point between them.
        POINT from = current;
        // Control points [c0, c1, end] make the splines current, c0, mid(c0, c1) and mid(c0, c1),
        // c1, end; [c, end] makes one spline.
        for (size_t k = 0; k + 1 < segment.size() && !m_bStopped; ++k)
        {
            const POINT to =
                k + 2 == segment.size() ? segment[k + 1] : Midpoint(segment[k], segment[k + 1]);
            Spline(from, segment[k], to);
            from = to;
        }
        current = segment.back();
    }
    // Closed by its start point.
    m_points.push_back(m_points[first]);
    m_counts.push_back(static_cast<int>(m_points.size() - first));
    // True even when cut short; only a contour that could not begin returns false.
    return true;
}

void COutlineFlattener::FlattenPath(cairo_t* cr, int pixelUnit)
{
    cairo_path_t* path = cairo_copy_path(cr);
    if (path == nullptr || path->status != CAIRO_STATUS_SUCCESS)
    {
        cairo_path_destroy(path);
        return;
    }
    const auto toDevice = [cr](double x, double y)
    {
        cairo_user_to_device(cr, &x, &y);
        // Device coordinates times 64, clamped to ±1e9 before rounding, so huge or infinite values
        // still give bounded points.
        return POINT{static_cast<LONG>(std::llround(std::clamp(x * 64, -1e9, 1e9))),
                     static_cast<LONG>(std::llround(std::clamp(y * 64, -1e9, 1e9)))};
    };
    std::vector<Contour> contours;
    POINT current{0, 0};
    // A header's length counts itself and its points, so this steps from command to command.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length)
    {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type)
        {
        case CAIRO_PATH_MOVE_TO:
            current = toDevice(d[1].point.x, d[1].point.y);
            contours.push_back({current, {}});
            break;
        case CAIRO_PATH_LINE_TO:
            // A line or curve with no move before it starts a contour at the current point, (0, 0)
            // at first.
            if (contours.empty())
                contours.push_back({current, {}});
            current = toDevice(d[1].point.x, d[1].point.y);
            contours.back().segments.push_back({current});
            break;
        case CAIRO_PATH_CURVE_TO:
        {
            if (contours.empty())
                contours.push_back({current, {}});
            const POINT c1 = toDevice(d[1].point.x, d[1].point.y);
            const POINT c2 = toDevice(d[2].point.x, d[2].point.y);
            const POINT end = toDevice(d[3].point.x, d[3].point.y);
            // The quadratic a cubic was raised from (exact for the splines
            // of TrueType faces, close for the cubics of others).
            const POINT control{static_cast<LONG>((3LL * (c1.x + c2.x) - current.x - end.x) / 4),
                                static_cast<LONG>((3LL * (c1.y + c2.y) - current.y - end.y) / 4)};
            // This undoes degree elevation, q = (3(c1 + c2) - p0 - p3) / 4. Example: p0 (0, 0), q
            // (64, 128) and p3 (128, 0) elevate to c1 (42.67, 85.33) and c2 (85.33, 85.33), which
            // give back (64, 128).
            contours.back().segments.push_back({control, end});
            current = end;
            break;
        }
        // Add closes every contour itself.
        case CAIRO_PATH_CLOSE_PATH:
            break;
        }
    }
    cairo_path_destroy(path);
    COutlineFlattener flattener(pixelUnit);
    // A contour with only its move is skipped; once Add refuses a contour, every later one is
    // dropped.
    for (const Contour& contour : contours)
        if (!contour.segments.empty() && !flattener.Add(contour))
            break;
    // Each point goes back from 1/64 device units to user space, and each polygon becomes a move,
    // lines and a close.
    cairo_new_path(cr);
    const std::vector<POINT>& points = flattener.Points();
    size_t at = 0;
    for (const int count : flattener.Counts())
    {
        for (int k = 0; k < count; ++k, ++at)
        {
            double x = points[at].x / 64.0;
            double y = points[at].y / 64.0;
            cairo_device_to_user(cr, &x, &y);
            if (k == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
    }
}
