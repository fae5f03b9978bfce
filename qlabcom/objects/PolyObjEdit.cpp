// Editing a polygon, polyline or line point by point: its handles, adding
// points, turning and resizing, and hitting it with a rectangle.
#include "objects/PolyObj.h"

#include "gdi/GdiConstants.h"
#include "gdi/Rgn.h"
#include "objects/ArrangeObj.h"

#include <algorithm>
#include <cstdlib>

POINT CPolyObj::MapPoint(POINT p, const CRect& s, const CRect& d)
{
    if (s == d)
        return p;
    return {s.Width() == 0 ? (d.left + d.right) / 2
                           : d.left + MulDiv(p.x - s.left, d.Width(), s.Width()),
            s.Height() == 0 ? (d.top + d.bottom) / 2
                            : d.top + MulDiv(p.y - s.top, d.Height(), s.Height())};
}

namespace
{
// How far an arrow head of `kind` reaches beyond the end of a line of pen
// width `w`.
int ArrowReach(int kind, int w)
{
    const int quarter = w / 4;
    switch (kind)
    {
    case 0:
    case 1:
        return 0;
    case 16:
        return static_cast<int>(quarter * 4.5 + 30);
    case 18:
        return static_cast<int>(quarter * 5.5 + 40);
    case 19:
        return quarter * 7 + 50;
    default:
        return 30;
    }
}

// The quadrilateral around segment a-b, its ends moved by `margin` across
// it; the offset on the axis of the smaller extent shrinks by the ratio.
bool BandMeets(POINT a, POINT b, int margin, const CRect& rect)
{
    const long long dx = static_cast<long long>(b.x) - a.x;
    const long long dy = static_cast<long long>(b.y) - a.y;
    const long long longer = std::max(std::llabs(dx), std::llabs(dy));
    long long ox = 0;
    long long oy = margin;
    if (longer > 0)
    {
        ox = -dy * margin / longer;
        oy = dx * margin / longer;
    }
    const POINT corners[4] = {
        {static_cast<LONG>(a.x + ox), static_cast<LONG>(a.y + oy)},
        {static_cast<LONG>(b.x + ox), static_cast<LONG>(b.y + oy)},
        {static_cast<LONG>(b.x - ox), static_cast<LONG>(b.y - oy)},
        {static_cast<LONG>(a.x - ox), static_cast<LONG>(a.y - oy)},
    };
    if (longer == 0)
    {
        // A point: the square the margin spans around it.
        const CRect square(a.x - margin, a.y - margin, a.x + margin + 1, a.y + margin + 1);
        CRect common;
        return common.IntersectRect(square, rect) != FALSE;
    }
    CRgn band;
    band.CreatePolygonRgn(corners, 4, ALTERNATE);
    return band.RectInRegion(rect) != FALSE;
}
} // namespace

bool CPolyObj::EditsPoints(int mode) const
{
    // Where no mode is given, the state byte 2 of a shape edited point by
    // point stands for it.
    return m_nPolyType == 2 || mode == 2;
}

void CPolyObj::RecalcBounds(bool resize)
{
    const int d = (m_logpen.lopnWidth.x + 1) / 2;
    const CRect rect = GetNormalRect();
    if (resize && m_rcPoints != rect && !m_points.empty())
    {
        CRect from = m_rcPoints;
        from.DeflateRect(d, d);
        CRect to = rect;
        to.DeflateRect(std::min(d, rect.Width() / 2), std::min(d, rect.Height() / 2));
        for (POINT& p : m_points)
            p = MapPoint(p, from, to);
    }
    if (m_points.empty())
        return;
    CRect bounds(m_points.front(), m_points.front());
    for (const POINT& p : m_points)
    {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    bounds.InflateRect(d, d);
    if (bounds != m_rcPoints)
    {
        m_rcPoints = bounds;
        if (resize)
            m_rect = bounds;
    }
    else if (resize && m_points.size() == 2)
    {
        m_rect = m_rcPoints;
    }
}

void CPolyObj::AddPoint(POINT point, ILabelView* view, bool merge)
{
    GrowCapacity();
    // A shape without points yet takes its first one where it is given.
    if (m_points.empty())
        m_rcPoints = GetNormalRect();
    const POINT p = MapPoint(point, GetNormalRect(), m_rcPoints);
    const size_t n = m_points.size();
    if (merge && n >= 2)
    {
        // A point that carries the last stretch straight on replaces its end.
        const POINT a = m_points[n - 2];
        const POINT b = m_points[n - 1];
        const long long ux = b.x - a.x, uy = b.y - a.y;
        const long long vx = p.x - b.x, vy = p.y - b.y;
        if (ux * vy - uy * vx == 0 && ux * vx + uy * vy > 0)
            m_points.pop_back();
    }
    if (!m_points.empty() && m_points.back().x == p.x && m_points.back().y == p.y)
        return;
    m_points.push_back(p);
    RecalcBounds(true);
    if (m_pDoc != nullptr)
    {
        Invalidate(view);
        m_pDoc->SetModifiedFlag();
    }
}

void CPolyObj::Invalidate(ILabelView* view)
{
    if (view == nullptr)
    {
        CTlObj::Invalidate(nullptr);
        return;
    }
    // The heads and a wide pen reach past the rectangle, as far as a hit
    // may lie from the shape.
    const int margin = HitMargin();
    CRect label = GetNormalRect();
    label.InflateRect(margin, margin);
    InvalidateInView(*view, label);
}

int CPolyObj::GetHandleCount(int mode) const
{
    return EditsPoints(mode) ? static_cast<int>(m_points.size()) : 8;
}

POINT CPolyObj::GetHandlePoint(int handle, int mode) const
{
    if (!EditsPoints(mode))
        return CTlObj::GetHandlePoint(handle, mode);
    if (handle < 1 || handle > static_cast<int>(m_points.size()))
        return GetNormalRect().TopLeft();
    return MapPoint(m_points[static_cast<size_t>(handle - 1)], m_rcPoints, GetNormalRect());
}

HandleCursor CPolyObj::GetHandleCursor(int handle) const
{
    const int count = static_cast<int>(m_points.size());
    if (!EditsPoints(m_bState) || handle < 1 || handle > count || count < 2)
        return CTlObj::GetHandleCursor(handle);
    const int i = handle - 1;
    const bool closed = m_nPolyType == 0;
    // The directions as the handles lie on the label.
    const std::vector<POINT> points = MapPoints(m_rcPoints, GetNormalRect());
    const POINT self = points[static_cast<size_t>(i)];
    POINT reference;
    if (!closed && i == 0)
        reference = points[1];
    else if (!closed && i == count - 1)
        reference = points[static_cast<size_t>(count - 2)];
    else
    {
        const POINT before = points[static_cast<size_t>((i + count - 1) % count)];
        const POINT after = points[static_cast<size_t>((i + 1) % count)];
        reference = {(before.x + after.x) / 2, (before.y + after.y) / 2};
    }
    const long long dx = self.x - reference.x;
    const long long dy = self.y - reference.y;
    if (std::llabs(dy) >= 8 * std::llabs(dx))
        return HandleCursor::SizeNs;
    if (std::llabs(dx) >= 8 * std::llabs(dy))
        return HandleCursor::SizeWe;
    return dx * dy >= 0 ? HandleCursor::SizeNwse : HandleCursor::SizeNesw;
}

BOOL CPolyObj::MoveHandleTo(int handle, int x, int y)
{
    if (!EditsPoints(m_bState))
        return CTlObj::MoveHandleTo(handle, x, y);
    if (handle < 1 || handle > static_cast<int>(m_points.size()))
        return FALSE;
    const POINT p = MapPoint({x, y}, GetNormalRect(), m_rcPoints);
    POINT& target = m_points[static_cast<size_t>(handle - 1)];
    if (target.x == p.x && target.y == p.y)
        return FALSE;
    target = p;
    RecalcBounds(true);
    return TRUE;
}

POINT CPolyObj::ConstrainHandlePoint(int handle, POINT point, int mode, const RECT& start)
{
    if (m_nPolyType != 2 || mode != 1 || m_points.size() < 2 || (handle != 1 && handle != 2))
        return CTlObj::ConstrainHandlePoint(handle, point, mode, start);
    // The other end stays; the pen's room is not part of the line's slope.
    const POINT fixed = GetHandlePoint(handle == 1 ? 2 : 1, mode);
    const int pen = m_logpen.lopnWidth.x + 1;
    const long long w = std::max<long long>(0, std::llabs(start.right - start.left) - pen);
    const long long h = std::max<long long>(0, std::llabs(start.bottom - start.top) - pen);
    if (w == 0)
        return {fixed.x, point.y};
    if (h == 0)
        return {point.x, fixed.y};
    const long long dx = point.x - fixed.x;
    const long long dy = point.y - fixed.y;
    POINT result = point;
    const long long wantX = std::llabs(w * dy / h);
    if (std::llabs(dx) < wantX)
        result.x = static_cast<LONG>(fixed.x + (dx < 0 ? -wantX : wantX));
    const long long wantY = std::llabs(dx * h / w);
    if (std::llabs(dy) < wantY)
        result.y = static_cast<LONG>(fixed.y + (dy < 0 ? -wantY : wantY));
    return result;
}

BOOL CPolyObj::SetRect(const RECT& rect)
{
    const BOOL changed = CTlObj::SetRect(rect);
    if (m_points.size() == 2)
        RecalcBounds(true);
    return changed;
}

BOOL CPolyObj::SetRotation(int degrees)
{
    const int difference = degrees - m_nRotation;
    if (!CTlObj::SetRotation(degrees))
        return FALSE;
    // The points turn with the frame, about its centre, so that the mapped
    // shape turns instead of stretching into the turned rectangle.
    const CPoint c = m_rcPoints.CenterPoint();
    for (POINT& p : m_points)
        p = TurnPoint(p, c, difference);
    m_rcPoints = TurnRect(m_rcPoints, c, difference);
    return TRUE;
}

int CPolyObj::HitMargin() const
{
    const int w = m_logpen.lopnWidth.x;
    const int reach = ArrowReach(std::max(m_nArrowBegin, m_nArrowEnd), w);
    return std::max({w, 30, reach});
}

BOOL CPolyObj::Intersects(const RECT& rect) const
{
    const int margin = HitMargin();
    CRect grown = GetNormalRect();
    grown.InflateRect(margin, margin);
    const CRect asked = Normalized(rect);
    CRect common(std::max(grown.left, asked.left), std::max(grown.top, asked.top),
                 std::min(grown.right, asked.right), std::min(grown.bottom, asked.bottom));
    if (common.right < common.left || common.bottom < common.top)
        return FALSE;
    // A rectangle one unit wide or high is a line across the shape.
    if (common.right == common.left)
        ++common.right;
    if (common.bottom == common.top)
        ++common.bottom;
    const POINT from = MapPoint(common.TopLeft(), GetNormalRect(), m_rcPoints);
    const POINT to = MapPoint(common.BottomRight(), GetNormalRect(), m_rcPoints);
    CRect mapped(Normalized(RECT{from.x, from.y, to.x, to.y}));
    if (mapped.right == mapped.left)
        ++mapped.right;
    if (mapped.bottom == mapped.top)
        ++mapped.bottom;
    if (m_nPolyType == 0)
    {
        if (m_points.size() <= 2)
            return TRUE;
        CRgn region;
        region.CreatePolygonRgn(m_points.data(), static_cast<int>(m_points.size()), ALTERNATE);
        return region.RectInRegion(mapped);
    }
    if (m_points.size() < 2)
        return FALSE;
    for (size_t i = 0; i + 1 < m_points.size(); ++i)
        if (BandMeets(m_points[i], m_points[i + 1], margin, mapped))
            return TRUE;
    return FALSE;
}

int CPolyObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 6:
        if (m_points.size() == 2)
            RecalcBounds(true);
        return 1;
    case 33:
        return CTlPanel::s_nApplicationMode == 1 && m_nPolyType != 2 ? 0 : 1;
    default:
        return CTlObj::QueryState(code, arg, out);
    }
}

void CPolyObj::TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out)
{
    // A point mapped to its handle and back can move by a unit.
    const std::vector<POINT> points = m_points;
    const CRect frame = m_rcPoints;
    CTlObj::TrackHandle(dc, handle, x, y, mode, out);
    m_points = points;
    m_rcPoints = frame;
}
