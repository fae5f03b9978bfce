/*
 * Splits straight lines and cubic Bezier curves into dashes by walking a pattern of dash and gap
 * lengths in logical units, drawing each dash on the device context and only moving it over each
 * gap. MoveTo starts the pattern again, LineTo steps one unit at a time along a Bresenham walk,
 * and PolyBezierTo hands each cubic to CurveTo, which measures arc length and splits the curve
 * wherever a pattern entry runs out. m_index, m_remaining and m_current carry the place in the
 * pattern and along the path between calls, so a dash runs on across a joint.
 */
#include "objects/DashWalker.h"

#include "gdi/DC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
using Bezier = CDashWalker::Bezier;

double Distance(const std::pair<double, double>& a, const std::pair<double, double>& b)
{
    return std::hypot(b.first - a.first, b.second - a.second);
}

// The true length lies between the chord and the control polygon, so their mean is taken once they
// differ by at most half a unit; otherwise the halves are measured apart, with depth 16 capping
// the recursion.
double ArcLengthOf(const Bezier& c, int depth)
{
    const double polygon = Distance(c[0], c[1]) + Distance(c[1], c[2]) + Distance(c[2], c[3]);
    const double chord = Distance(c[0], c[3]);
    if (polygon - chord <= 0.5 || depth >= 16)
        return (polygon + chord) / 2;
    const auto [first, second] = CDashWalker::Split(c, 0.5);
    return ArcLengthOf(first, depth + 1) + ArcLengthOf(second, depth + 1);
}

POINT Rounded(const std::pair<double, double>& p)
{
    return {static_cast<LONG>(std::lround(p.first)), static_cast<LONG>(std::lround(p.second))};
}
} // namespace

CDashWalker::CDashWalker(CDC* dc, std::vector<DWORD> pattern)
    : m_pDC(dc), m_pattern(std::move(pattern))
{
    // An entry of 0 would never end; every dash and gap is at least a unit.
    for (DWORD& entry : m_pattern)
        entry = std::max<DWORD>(entry, 1);
    if (!m_pattern.empty())
        m_remaining = m_pattern[0];
}

// Lengths scale with the width, for example width 3 gives dash 18, gap 6, dot 6, or with round
// caps dash 12, gap 12, dot 2. A negative width gives zero entries, which the constructor raises
// to 1.
std::vector<DWORD> CDashWalker::PatternFor(int style, int width, bool roundCaps)
{
    const DWORD w = static_cast<DWORD>(std::max(width, 0));
    const DWORD dash = roundCaps ? 4 * w : 6 * w;
    const DWORD gap = roundCaps ? 4 * w : 2 * w;
    const DWORD dot = roundCaps ? 2 : 2 * w;
    switch (style)
    {
    case 1:
        return {dash, gap};
    case 2:
        return {dot, gap};
    case 3:
        return {dash, gap, dot, gap};
    case 4:
        return {dash, gap, dot, gap, dot, gap};
    default:
        return {};
    }
}

void CDashWalker::MoveTo(POINT point)
{
    m_pDC->MoveTo(point);
    m_current = point;
    m_index = 0;
    if (!m_pattern.empty())
        m_remaining = m_pattern[0];
}

void CDashWalker::NextEntry()
{
    // The modulo needs a non-empty pattern; every caller checks that first.
    m_index = (m_index + 1) % m_pattern.size();
    m_remaining = m_pattern[m_index];
}

void CDashWalker::LineTo(POINT target)
{
    if (m_pattern.empty())
    {
        m_pDC->LineTo(target);
        m_current = target;
        return;
    }
    // Bresenham's walk along the major axis, one logical unit a step.
    const int dx = std::abs(target.x - m_current.x);
    const int dy = std::abs(target.y - m_current.y);
    const int sx = target.x >= m_current.x ? 1 : -1;
    const int sy = target.y >= m_current.y ? 1 : -1;
    const bool alongX = dx >= dy;
    const int steps = alongX ? dx : dy;
    const int minor = alongX ? dy : dx;
    // Starting the error at half the major count puts minor steps midway: dx 4, dy 2 steps y after
    // the second and fourth x steps, ending at the target.
    int error = steps / 2;
    POINT point = m_current;
    for (int i = 0; i < steps; ++i)
    {
        if (alongX)
            point.x += sx;
        else
            point.y += sy;
        error -= minor;
        if (error < 0)
        {
            if (alongX)
                point.y += sy;
            else
                point.x += sx;
            error += steps;
        }
        // A diagonal step still counts as one unit, so lengths are measured along the major axis.
        m_remaining -= 1;
        if (m_remaining <= 0)
        {
            NextEntry();
            if (InDash())
                m_pDC->MoveTo(point); // a gap ends
            else
                m_pDC->LineTo(point); // a dash ends
        }
    }
    // A segment ending in a dash is finished to its end; one ending in a gap leaves the device's
    // point at the gap's start until the next dash begins.
    if (steps > 0 && InDash())
        m_pDC->LineTo(target);
    m_current = target;
}

void CDashWalker::PolyBezierTo(const POINT* points, int count)
{
    if (m_pattern.empty())
    {
        m_pDC->PolyBezierTo(points, count);
        // The current point is the end of the last whole triple: count 7 gives points[5]; leftover
        // points are ignored.
        if (count >= 3)
            m_current = points[count / 3 * 3 - 1];
        return;
    }
    for (int i = 0; i + 3 <= count; i += 3)
    {
        const Bezier curve{
            {{static_cast<double>(m_current.x), static_cast<double>(m_current.y)},
             {static_cast<double>(points[i].x), static_cast<double>(points[i].y)},
             {static_cast<double>(points[i + 1].x), static_cast<double>(points[i + 1].y)},
             {static_cast<double>(points[i + 2].x), static_cast<double>(points[i + 2].y)}}};
        CurveTo(curve);
        m_current = points[i + 2];
    }
}

void CDashWalker::CurveTo(Bezier curve)
{
    auto emit = [&](const Bezier& part)
    {
        if (InDash())
        {
            const POINT controls[3] = {Rounded(part[1]), Rounded(part[2]), Rounded(part[3])};
            m_pDC->PolyBezierTo(controls, 3);
        }
        else
        {
            m_pDC->MoveTo(Rounded(part[3]));
        }
    };
    // The guard bounds the number of splits on any one curve.
    for (int guard = 0; guard < 100000; ++guard)
    {
        const double length = ArcLength(curve);
        if (length <= m_remaining)
        {
            emit(curve);
            m_remaining -= length;
            if (m_remaining <= 0)
                NextEntry();
            return;
        }
        // The parameter at which the arc reaches the end of the entry.
        double low = 0;
        double high = 1;
        for (int i = 0; i < 30; ++i)
        {
            const double mid = (low + high) / 2;
            if (ArcLength(Split(curve, mid).first) < m_remaining)
                low = mid;
            else
                high = mid;
        }
        // The remainder carries on with the next entry's full length.
        const auto [first, rest] = Split(curve, (low + high) / 2);
        emit(first);
        NextEntry();
        curve = rest;
    }
}

double CDashWalker::ArcLength(const Bezier& curve)
{
    return ArcLengthOf(curve, 0);
}

std::pair<Bezier, Bezier> CDashWalker::Split(const Bezier& c, double t)
{
    auto lerp = [t](const std::pair<double, double>& a, const std::pair<double, double>& b)
    {
        return std::pair<double, double>{a.first + (b.first - a.first) * t,
                                         a.second + (b.second - a.second) * t};
    };
    const auto p01 = lerp(c[0], c[1]);
    const auto p12 = lerp(c[1], c[2]);
    const auto p23 = lerp(c[2], c[3]);
    const auto p012 = lerp(p01, p12);
    const auto p123 = lerp(p12, p23);
    const auto middle = lerp(p012, p123);
    return {Bezier{c[0], p01, p012, middle}, Bezier{middle, p123, p23, c[3]}};
}
