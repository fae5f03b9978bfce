/*
 * Works out filled triangular arrow heads for the two ends of a point list and draws them. Prepare
 * takes each end's direction from the untouched points, builds a head whose length comes from the
 * style and pen width, and pulls the end point back under that head. The heads are kept in the
 * painter until DrawHeads fills them. DrawHeads therefore needs Prepare to have run first.
 */
#include "objects/ArrowPainter.h"

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"

#include <cmath>

namespace
{
constexpr double kShortening = 0.9;

// The point that gives the direction at an end: the neighbour for two
// points, else the average of the next two or three points.
void DirectionPoint(const std::vector<POINT>& points, bool atEnd, double& x, double& y)
{
    const int n = static_cast<int>(points.size());
    // The take is 1 for two points, 2 for three and 3 otherwise. With three points the end takes
    // points[1] and points[0], and the begin takes points[1] and points[2].
    const int take = n == 2 ? 1 : (n == 3 ? 2 : 3);
    x = y = 0;
    for (int i = 1; i <= take; ++i)
    {
        const POINT& p =
            atEnd ? points[static_cast<size_t>(n - 1 - i)] : points[static_cast<size_t>(i)];
        x += p.x;
        y += p.y;
    }
    x /= take;
    y /= take;
}

LONG Truncated(double value)
{
    // The cast truncates toward zero, so 12.9 gives 12 and -12.9 gives -12.
    return static_cast<LONG>(value);
}
} // namespace

CArrowPainter::CArrowPainter(BYTE beginStyle, BYTE endStyle, const LOGPEN& pen)
    : m_beginStyle(beginStyle), m_endStyle(endStyle), m_pen(pen)
{
}

double CArrowPainter::HeadLength(int style, int penWidth)
{
    // Only whole quarters of the width count. For example, width 8 gives quarter 2, and style 16
    // then gives 2*4.5+30 = 39.
    const int quarter = penWidth >> 2;
    switch (style)
    {
    case 16:
        return quarter * 4.5 + 30;
    case 18:
        return quarter * 5.5 + 40;
    case 19:
        return quarter * 7.0 + 50;
    default:
        return 0;
    }
}

bool CArrowPainter::MakeHead(double length, POINT& tip, double fromX, double fromY,
                             Triangle& head) const
{
    double ux = tip.x - fromX;
    double uy = tip.y - fromY;
    const double norm = std::hypot(ux, uy);
    if (norm == 0)
        return false;
    ux /= norm;
    uy /= norm;
    // The base is as wide as the head is long: half of it either side.
    const double half = length / 2;
    // Tip (100,0), from (0,0) and length 40 give unit (1,0) and base (60,0). The corners are then
    // (60,20) and (60,-20), and the tip moves back to 100-0.9*40 = 64.
    const double baseX = tip.x - length * ux;
    const double baseY = tip.y - length * uy;
    head = {tip, POINT{Truncated(baseX - half * uy), Truncated(baseY + half * ux)},
            POINT{Truncated(baseX + half * uy), Truncated(baseY - half * ux)}};
    tip = {Truncated(tip.x - kShortening * length * ux),
           Truncated(tip.y - kShortening * length * uy)};
    return true;
}

void CArrowPainter::Prepare(std::vector<POINT>& points)
{
    m_hasBegin = m_hasEnd = false;
    if (points.size() < 2)
        return;
    const int width = m_pen.lopnWidth.x;
    // Both directions come from the points as given, before either end is
    // pulled back under its head.
    double beginX = 0, beginY = 0, endX = 0, endY = 0;
    // Both directions are taken before either MakeHead moves an end. With two points, the end's
    // direction point is points[0], which the begin head shortens.
    DirectionPoint(points, false, beginX, beginY);
    DirectionPoint(points, true, endX, endY);
    if (const double length = HeadLength(m_beginStyle, width); length > 0)
        m_hasBegin = MakeHead(length, points.front(), beginX, beginY, m_begin);
    if (const double length = HeadLength(m_endStyle, width); length > 0)
        m_hasEnd = MakeHead(length, points.back(), endX, endY, m_end);
}

void CArrowPainter::DrawHeads(CDC* dc) const
{
    if (m_pen.lopnStyle == PS_NULL || (!m_hasBegin && !m_hasEnd))
        return;
    CBrush brush(m_pen.lopnColor);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // The null pen leaves the triangles without an outline, so they are filled only with the
    // pen-coloured brush.
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    if (m_hasBegin)
        dc->Polygon(m_begin.data(), 3);
    if (m_hasEnd)
        dc->Polygon(m_end.data(), 3);
    // The old pen and brush go back before the local brush is destroyed at the end of the scope.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
