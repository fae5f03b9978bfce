// The arranged text's handles: in the shape-editing mode the shapes' own
// points, levels and corners; and the hit test by the base path.

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "objects/ArrangeObj.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/SineObj.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// The mode number of shape editing; MoveHandleTo compares the object's m_bState with it, so handle
// moves go to the shapes only for the object the view marked this way.
constexpr int kShapeEditing = 2;

// Brings any whole number of degrees into 0..359, negatives included: -30 gives ((-30 % 360) +
// 360) % 360 = 330.
int Turn(int degrees)
{
    return ((degrees % 360) + 360) % 360;
}

// Moves point `own` of a line or polyline to (x, y) on the label; the
// points' frame and the rectangle become the points' bounds again, with
// some extent kept in both directions.
BOOL MovePoint(CPolyObj& poly, int own, int x, int y)
{
    // The points are mapped from their own frame onto the shape's rectangle, so they and (x, y)
    // are all in label coordinates; `own` counts from 1.
    std::vector<POINT> points = poly.MapPoints(poly.m_rcPoints, poly.GetNormalRect());
    if (own < 1 || own > static_cast<int>(points.size()))
        return FALSE;
    POINT& moved = points[static_cast<size_t>(own - 1)];
    // An unchanged point answers FALSE, so the caller marks nothing as changed.
    if (moved.x == x && moved.y == y)
        return FALSE;
    moved = POINT{x, y};
    CRect bounds(x, y, x, y);
    for (const POINT& p : points)
    {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    // The least extent comes from the pen width: a pen 3 wide gives 7, so a horizontal line still
    // has a height of 7.
    const int least = 2 * poly.m_logpen.lopnWidth.x + 1;
    bounds.right = std::max<LONG>(bounds.right, bounds.left + least);
    bounds.bottom = std::max<LONG>(bounds.bottom, bounds.top + least);
    // Points, their frame and the rectangle are all the same label bounds afterwards, so mapping
    // m_rcPoints onto m_rect leaves the points where they were put.
    poly.m_points = points;
    poly.m_rcPoints = bounds;
    poly.m_rect = bounds;
    return TRUE;
}

// The corner that stands for a rectangle or ellipse shape's own handle.
int CornerOf(int own)
{
    // Own handles 1, 2 and 3 become the shape's handles 1, 8 and 3; any other number is clamped
    // into 1..3 first.
    static constexpr int kCorners[] = {1, 8, 3};
    return kCorners[std::clamp(own, 1, 3) - 1];
}

} // namespace

int CArrangeObj::ShapeHandleCount() const
{
    // Handles per shape: kinds 0, 4 and 5 have two (the line's end points, or the wave's two
    // levels), kinds 2 and 3 one corner, and any other kind, such as the three-point arch, has
    // three.
    switch (m_nKind)
    {
    case 0:
    case 4:
    case 5:
        return 2;
    case 2:
    case 3:
        return 1;
    default:
        return 3;
    }
}

CTlObj* CArrangeObj::ShapeOfHandle(int handle, int& own) const
{
    // Handles 1..per belong to the base shape and per+1..2*per to the top shape. For example, kind
    // 0 has per 2, so handle 3 is the top shape's own handle 1.
    const int per = ShapeHandleCount();
    own = handle;
    if (handle >= 1 && handle <= per)
        return m_pBaseShape.get();
    own = handle - per;
    if (m_pTopShape && own >= 1 && own <= per)
        return m_pTopShape.get();
    return nullptr;
}

int CArrangeObj::GetHandleCount(int mode) const
{
    if (mode != kShapeEditing)
        return CFontObj::GetHandleCount(mode);
    if (!m_pBaseShape)
        return 0;
    // There are no shape handles without a base shape; a top shape doubles the count.
    return ShapeHandleCount() * (m_pTopShape ? 2 : 1);
}

POINT CArrangeObj::GetHandlePoint(int handle, int mode) const
{
    if (mode != kShapeEditing)
        return CFontObj::GetHandlePoint(handle, mode);
    int own = 0;
    const CTlObj* shape = ShapeOfHandle(handle, own);
    if (shape == nullptr)
        return CFontObj::GetHandlePoint(handle, mode);
    if (const auto* poly = dynamic_cast<const CPolyObj*>(shape))
    {
        const std::vector<POINT> points = poly->MapPoints(poly->m_rcPoints, poly->GetNormalRect());
        // A polyline's own handle indexes its mapped points; a number past the last point falls
        // back to the shape's first handle.
        if (own <= static_cast<int>(points.size()))
            return points[static_cast<size_t>(own - 1)];
        return shape->GetHandlePoint(1, 0);
    }
    if (const auto* sine = dynamic_cast<const CSineObj*>(shape))
        return sine->GetLevelHandle(std::min(own, 2));
    return shape->GetHandlePoint(CornerOf(own), 0);
}

BOOL CArrangeObj::MoveHandleTo(int handle, int x, int y)
{
    if (m_bState != kShapeEditing)
        return CFontObj::MoveHandleTo(handle, x, y);
    int own = 0;
    CTlObj* shape = ShapeOfHandle(handle, own);
    if (shape == nullptr)
        return FALSE;
    BOOL moved = FALSE;
    if (auto* poly = dynamic_cast<CPolyObj*>(shape))
        moved = MovePoint(*poly, own, x, y);
    else if (auto* sine = dynamic_cast<CSineObj*>(shape))
        moved = sine->MoveLevelHandle(std::min(own, 2), x, y);
    else
    {
        // The rectangle before the move is compared with the normalized one after it, because the
        // shape's MoveHandleTo gives no answer here; m_rect is kept normalized so the frame below
        // is computed from it.
        const CRect before = shape->GetNormalRect();
        shape->MoveHandleTo(CornerOf(own), x, y);
        shape->m_rect = shape->GetNormalRect();
        moved = shape->m_rect != before ? TRUE : FALSE;
    }
    if (!moved)
        return FALSE;
    // The shape keeps its new place when the object is resized or turned.
    (shape == m_pBaseShape.get() ? m_baseFrame : m_topFrame) = RectToFrame(shape->m_rect);
    // Set only when a shape really moved.
    m_bChanged = 1;
    return TRUE;
}

CRect CArrangeObj::GetPathBounds() const
{
    if (!m_pBaseShape)
        return GetNormalRect();
    std::vector<POINT> points;
    // For an ellipse the bounds come from the carried arc alone. An end at or before the start
    // goes round once more: start 300 and end 60 run from 300 to 420 in steps of 2, and the last
    // point is clamped to the end exactly.
    if (m_nKind == 2)
    {
        // Only the arc that carries the text, every 2 degrees.
        const int start = Turn(m_nStart);
        int end = Turn(m_nEnd);
        if (end <= start)
            end += 360;
        for (int d = start;; d += 2)
        {
            const int at = std::min(d, end);
            // PointOn measures degrees from the top of the unturned shape, so the object's
            // rotation is added.
            const PathPoint p = PointOn(m_pBaseShape.get(), at + Turn(m_nRotation));
            points.push_back(
                POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))});
            if (at == end)
                break;
        }
    }
    else
        points = Outline(m_pBaseShape.get());
    // Without outline points, the object's rectangle stands in.
    if (points.empty())
        return GetNormalRect();
    CRect bounds(points.front().x, points.front().y, points.front().x, points.front().y);
    for (const POINT& p : points)
    {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    return bounds;
}

BOOL CArrangeObj::Intersects(const RECT& rect) const
{
    // The path's bounds hold its end points: a straight line is still hit.
    CRect bounds = GetPathBounds();
    // One unit is added on the right and bottom because the overlap test below is strict, so a
    // zero-width line still has an inside.
    bounds.right += 1;
    bounds.bottom += 1;
    const CRect other(Normalized(rect));
    return std::max(bounds.left, other.left) < std::min(bounds.right, other.right) &&
           std::max(bounds.top, other.top) < std::min(bounds.bottom, other.bottom);
}

void CArrangeObj::DrawHandles(CDC* dc, int mode) const
{
    if (dc == nullptr || (mode != 1 && mode != kShapeEditing))
        return;
    // The shapes' handles stand out from the object's own.
    DrawHandleSquares(dc, mode, mode == kShapeEditing ? 0 : 8);
}

void CArrangeObj::TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out)
{
    // A shape's handle moves the shape itself: both shapes and their frames
    // come back as they were.
    std::unique_ptr<CTlObj> base(m_pBaseShape ? m_pBaseShape->Clone() : nullptr);
    std::unique_ptr<CTlObj> top(m_pTopShape ? m_pTopShape->Clone() : nullptr);
    const CRect baseFrame = m_baseFrame;
    const CRect topFrame = m_topFrame;
    // Whatever the base tracking does to the members, the saved clones and frames replace them
    // afterwards; the shapes held before are released by the assignments.
    CFontObj::TrackHandle(dc, handle, x, y, mode, out);
    m_pBaseShape = std::move(base);
    m_pTopShape = std::move(top);
    m_baseFrame = baseFrame;
    m_topFrame = topFrame;
}

void CArrangeObj::DrawShape(CDC* dc, const RECT& rect)
{
    if (!m_pBaseShape)
    {
        CFontObj::DrawShape(dc, rect);
        return;
    }
    const CRect own = GetNormalRect();
    const CRect to(Normalized(rect));
    // Each coordinate is scaled from the object's rectangle onto `rect`. For example, with the
    // object 0..200 wide onto 0..100, a shape edge at 50 lands at 25; a zero-size axis maps to the
    // start of `rect`.
    const auto map = [&](LONG v, LONG from, LONG fromSize, LONG onto, LONG ontoSize)
    { return fromSize == 0 ? onto : onto + MulDiv(v - from, ontoSize, fromSize); };
    for (CTlObj* shape : {m_pBaseShape.get(), m_pTopShape.get()})
    {
        if (shape == nullptr)
            continue;
        const CRect r = shape->GetNormalRect();
        const CRect placed(map(r.left, own.left, own.Width(), to.left, to.Width()),
                           map(r.top, own.top, own.Height(), to.top, to.Height()),
                           map(r.right, own.left, own.Width(), to.left, to.Width()),
                           map(r.bottom, own.top, own.Height(), to.top, to.Height()));
        shape->DrawShape(dc, placed);
    }
}
