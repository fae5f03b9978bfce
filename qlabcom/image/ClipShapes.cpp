/*
 * Builds the polygons for clipping shapes 2 to 7. Each shape starts as a unit outline from
 * OutlineOf; Outline turns it and stretches its bounding box onto the target rectangle.
 * HandlePoints picks from that result the points that carry handles. EdgeHandleAt works on the
 * rectangle alone, mapping a point to one of the eight rectangle handles by thirds of width and
 * height.
 */
#include "image/ClipShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
struct OutlinePoint
{
    double x;
    double y;
};

constexpr double kOutlinePi = 3.14159265358979323846;

// Each outline in a box from -1 to 1 (y down).
std::vector<OutlinePoint> RoundedRectangleOutline()
{
    // Corners of a third of the half side, eight steps each.
    constexpr double r = 1.0 / 3.0;
    // Nine points a corner (i from 0 to 8) give 36 points in all; with y down, corner 0 at the top
    // right runs from -90 to 0 degrees, from its top end to its right end, and each following
    // corner starts 90 degrees further on.
    constexpr int steps = 8;
    const OutlinePoint centres[4] = {
        {1 - r, -1 + r}, {1 - r, 1 - r}, {-1 + r, 1 - r}, {-1 + r, -1 + r}};
    std::vector<OutlinePoint> points;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= steps; ++i)
        {
            const double a = (-90.0 + 90.0 * corner + 90.0 * i / steps) * kOutlinePi / 180.0;
            points.push_back(
                {centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
        }
    return points;
}

// Point i sits at startDegrees + 360 * i / corners on the unit circle; with y down, -90 puts the
// first corner at the top, so RegularPolygon(4, -90) is a diamond and RegularPolygon(6, 0) a
// hexagon with corners at left and right and flat top and bottom.
std::vector<OutlinePoint> RegularPolygon(int corners, double startDegrees)
{
    std::vector<OutlinePoint> points;
    for (int i = 0; i < corners; ++i)
    {
        const double a = (startDegrees + 360.0 * i / corners) * kOutlinePi / 180.0;
        points.push_back({std::cos(a), std::sin(a)});
    }
    return points;
}

// Ten points 36 degrees apart starting at the top, alternating outer tips at radius 1 with inner
// corners at radius 0.382.
std::vector<OutlinePoint> FivePointStar()
{
    std::vector<OutlinePoint> points;
    for (int i = 0; i < 10; ++i)
    {
        const double radius = i % 2 == 0 ? 1.0 : 0.382;
        const double a = (-90.0 + 36.0 * i) * kOutlinePi / 180.0;
        points.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return points;
}

// The curve spans about -16 to 16 across rather than -1 to 1, which Outline's fitting absorbs. The
// y term is negated for y down: t = 0 gives (0, -5), the notch between the lobes, and t = pi gives
// (0, 17), the bottom tip.
std::vector<OutlinePoint> HeartOutline()
{
    std::vector<OutlinePoint> points;
    constexpr int steps = 64;
    for (int i = 0; i < steps; ++i)
    {
        const double t = 2 * kOutlinePi * i / steps;
        const double s = std::sin(t);
        points.push_back({16 * s * s * s, -(13 * std::cos(t) - 5 * std::cos(2 * t) -
                                            2 * std::cos(3 * t) - std::cos(4 * t))});
    }
    return points;
}

std::vector<OutlinePoint> OutlineOf(int shape)
{
    switch (shape)
    {
    case 2:
        return RoundedRectangleOutline();
    case 3:
        return RegularPolygon(4, -90);
    case 4:
        // A triangle with its apex at the top centre and its base along the bottom.
        return {{0, -1}, {1, 1}, {-1, 1}};
    case 5:
        return RegularPolygon(6, 0);
    case 6:
        return FivePointStar();
    case 7:
        return HeartOutline();
    // Shapes 0, 1 and any other number have no outline here, so Outline answers empty for them.
    default:
        return {};
    }
}
} // namespace

namespace clipshape
{
std::vector<POINT> Outline(int shape, const RECT& rect, int degrees)
{
    std::vector<OutlinePoint> points = OutlineOf(shape);
    const double width = static_cast<double>(rect.right) - rect.left;
    const double height = static_cast<double>(rect.bottom) - rect.top;
    if (points.empty() || width == 0 || height == 0)
        return {};
    // Turned as the label turns an object's corners about its centre.
    const double a = degrees * kOutlinePi / 180.0;
    const double cs = std::cos(a);
    const double sn = std::sin(a);
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    for (OutlinePoint& p : points)
    {
        // At 90 degrees the point (1, 0) goes to (0, -1), from the right to the top, which is
        // counter-clockwise on a y-down screen.
        p = {p.x * cs + p.y * sn, -p.x * sn + p.y * cs};
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    std::vector<POINT> out;
    out.reserve(points.size());
    // Points are mapped by the box of the turned outline, so the shape touches all four sides of
    // rect, stretched separately in x and y: a diamond turned 45 degrees becomes a square with its
    // corners on rect's corners.
    for (const OutlinePoint& p : points)
        out.push_back(
            {static_cast<LONG>(std::lround(rect.left + (p.x - minX) * width / (maxX - minX))),
             static_cast<LONG>(std::lround(rect.top + (p.y - minY) * height / (maxY - minY)))});
    return out;
}
} // namespace clipshape

namespace clipshape
{
std::vector<POINT> HandlePoints(int shape, const RECT& rect, int degrees)
{
    const std::vector<POINT> outline = Outline(shape, rect, degrees);
    if (outline.empty())
        return {};
    std::vector<POINT> points;
    // The rounded rectangle yields 8 handles, two a corner, where the arcs meet the sides; the
    // heart yields every eighth of its 64 points (i = 0, 8, ..., 56, starting at the notch); the
    // straight shapes keep every corner (4, 3, 6 or 10 points).
    if (shape == 2)
    {
        // Nine points an arc: the first and last of each meet the sides.
        for (std::size_t corner = 0; corner + 9 <= outline.size(); corner += 9)
        {
            points.push_back(outline[corner]);
            points.push_back(outline[corner + 8]);
        }
    }
    else if (shape == 7)
    {
        for (std::size_t i = 0; i < outline.size();
             i += std::max<std::size_t>(outline.size() / 8, 1))
            points.push_back(outline[i]);
    }
    else
        points = outline;
    return points;
}

int EdgeHandleAt(POINT point, const RECT& rect)
{
    const double width = static_cast<double>(rect.right) - rect.left;
    const double height = static_cast<double>(rect.bottom) - rect.top;
    if (width <= 0 || height <= 0)
        return 0;
    // -1, 0 or 1 for the near, middle and far third; the middle third
    // leans by the sign of its offset from the centre.
    const double fx = (point.x - rect.left) / width - 0.5;
    const double fy = (point.y - rect.top) / height - 0.5;
    const auto third = [](double f) { return f < -1.0 / 6 ? -1 : f > 1.0 / 6 ? 1 : 0; };
    int sx = third(fx);
    int sy = third(fy);
    // Example: fx = 0.1 and fy = -0.05 both fall in the middle third; |fx| is larger, so sx
    // becomes 1 and the answer is handle 5, the right edge. A point at fx = fy = -0.4 needs no
    // leaning and gives handle 1.
    if (sx == 0 && sy == 0)
    {
        if (fx == 0 && fy == 0)
            return 0;
        if (std::abs(fx) >= std::abs(fy))
            sx = fx < 0 ? -1 : 1;
        else
            sy = fy < 0 ? -1 : 1;
    }
    // Handles 1 2 3 / 4 _ 5 / 6 7 8.
    static constexpr int kHandles[3][3] = {{1, 2, 3}, {4, 0, 5}, {6, 7, 8}};
    // Rows are chosen by sy and columns by sx, each shifted by 1 to index from 0.
    return kHandles[sy + 1][sx + 1];
}
} // namespace clipshape
