#pragma once
// Turns glyph outlines made of straight lines and quadratic splines into
// polygons of device points. The number of points a spline gives follows
// its bend against a tolerance in 1/64 device units, so that large glyphs
// keep smooth curves and small ones cost few points. All polygons of one
// flattening share a buffer of fixed size: a glyph too complex for it is
// cut short rather than overrunning it.

#include "gdi/GdiTypes.h"

#include <cairo.h>

#include <vector>

class COutlineFlattener
{
public:
    static constexpr int kBufferPoints = 10000;

    // One contour: its start point, then segments, all in 1/64 device
    // units. A segment of one point is a line to it; of two or more, a
    // quadratic spline whose implied on-curve points are the midpoints of
    // consecutive control points, ending on its last point.
    struct Contour
    {
        POINT start{0, 0};
        std::vector<std::vector<POINT>> segments;
    };

    explicit COutlineFlattener(int pixelUnit);

    // Adds a contour as one closed polygon; false when the buffer had no
    // room left to start it.
    bool Add(const Contour& contour);

    // The points of every polygon in 1/64 device units, each closed by its
    // start point.
    const std::vector<POINT>& Points() const { return m_points; }
    const std::vector<int>& Counts() const { return m_counts; }

    // Replaces the context's current path (glyph outlines) by its polygons
    // flattened in the device's pixels. The outlines' curves are the
    // splines of the faces, given to the path as cubics.
    static void FlattenPath(cairo_t* cr, int pixelUnit);

    // The number of steps (2^n points) for one spline segment p0, p1, p2.
    static int SplineSteps(POINT p0, POINT p1, POINT p2, int pixelUnit);

private:
    void Spline(POINT p0, POINT p1, POINT p2);
    void Push(double x, double y);
    int Free() const { return kBufferPoints - static_cast<int>(m_points.size()); }

    int m_pixelUnit;
    std::vector<POINT> m_points;
    std::vector<int> m_counts;
    bool m_bStopped = false;
};
