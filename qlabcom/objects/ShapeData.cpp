/*
 * CShapeData holds the outline sets of one decorative shape, taken from outlinelibrary for a
 * normalised rectangle. Load clears the old sets, records the rectangle and disables the data for
 * an empty one. Bounds and UnionBounds measure the sets, FitToRect rescales them, and DrawSet
 * sends one set to the device context. DrawPatternFrame loads a pattern into a square of the
 * frame's cross side. It then stretches the outline onto the full rectangle axis by axis with
 * MapAxis, drawing as it goes, so the sets are left in their mapped state.
 */
#include "objects/ShapeData.h"

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"

#include <algorithm>

namespace
{
CRect CTlRectNormal(const RECT& rect)
{
    CRect r(rect);
    r.NormalizeRect();
    return r;
}
} // namespace

BOOL CShapeData::Load(int shape, const RECT& rect, int rotation)
{
    // The sets are cleared first, so a failed or empty load never leaves the previous shape's sets
    // behind.
    m_sets.clear();
    m_rect = CTlRectNormal(rect);
    if (m_rect.IsRectEmpty())
    {
        m_bEnabled = false;
        return FALSE;
    }
    m_bEnabled = true;
    m_sets = outlinelibrary::Outlines(shape, m_rect, rotation);
    return m_sets.empty() ? FALSE : TRUE;
}

const COutlinePolygons* CShapeData::GetPolygonSet(int index) const
{
    // A disabled shape or an index out of range gives null rather than a set.
    if (!m_bEnabled || index < 0 || index >= GetSetCount())
        return nullptr;
    return &m_sets[static_cast<size_t>(index)];
}

CRect CShapeData::Bounds(const COutlinePolygons& set)
{
    if (set.points.empty())
        return CRect();
    // The box is seeded from the first point, not from the origin, so a shape lying far from (0,
    // 0) gets a tight box.
    CRect box(set.points[0].x, set.points[0].y, set.points[0].x, set.points[0].y);
    for (const POINT& p : set.points)
    {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

CRect CShapeData::UnionBounds() const
{
    CRect all;
    bool first = true;
    for (const COutlinePolygons& set : m_sets)
    {
        // Sets without points are skipped; when every set is empty the union stays a
        // default-constructed CRect.
        if (set.points.empty())
            continue;
        const CRect box = Bounds(set);
        all = first ? box
                    : CRect(std::min(all.left, box.left), std::min(all.top, box.top),
                            std::max(all.right, box.right), std::max(all.bottom, box.bottom));
        first = false;
    }
    return all;
}

void CShapeData::FitToRect()
{
    const CRect from = UnionBounds();
    // A union with no width or no height, such as a single straight stroke, would divide by zero,
    // so the points are left untouched.
    if (from.Width() == 0 || from.Height() == 0)
        return;
    const double sx = static_cast<double>(m_rect.Width()) / from.Width();
    const double sy = static_cast<double>(m_rect.Height()) / from.Height();
    for (COutlinePolygons& set : m_sets)
        for (POINT& p : set.points)
            p = {m_rect.left + static_cast<LONG>((p.x - from.left) * sx),
                 m_rect.top + static_cast<LONG>((p.y - from.top) * sy)};
}

void CShapeData::DrawSet(CDC* dc, const COutlinePolygons& set)
{
    if (set.counts.empty())
        return;
    // A single polygon goes through Polygon, while several go through PolyPolygon with their point
    // counts.
    if (set.counts.size() == 1)
        dc->Polygon(set.points.data(), set.counts[0]);
    else
        dc->PolyPolygon(set.points.data(), set.counts.data(), static_cast<int>(set.counts.size()));
}

namespace
{
// Maps a coordinate of the outline box [0, extent] onto [near, far]; with
// `keep`, the outer 5/11 at each end keep `scale` and only the middle
// stretches.
LONG MapAxis(LONG value, LONG origin, LONG extent, LONG nearEdge, LONG farEdge, bool keep,
             double scale)
{
    // A degenerate outline box sends every coordinate to the near edge.
    if (extent <= 0)
        return nearEdge;
    const double t = static_cast<double>(value - origin);
    const double length = farEdge - nearEdge;
    // When the proportional ends would fill the axis anyway, the whole axis is stretched linearly.
    // Otherwise, with extent 110 (split 50), scale 1 and length 300, t = 55 lies in the middle
    // band and maps to near + 50 + 5 * 200 / 10 = near + 150.
    if (!keep || scale * extent >= length)
        return nearEdge + static_cast<LONG>(t * length / extent);
    const double split = extent * 5.0 / 11.0;
    if (t <= split)
        return nearEdge + static_cast<LONG>(t * scale);
    if (t >= extent - split)
        return farEdge - static_cast<LONG>((extent - t) * scale);
    const double middle = length - 2 * split * scale;
    return nearEdge +
           static_cast<LONG>(split * scale + (t - split) * middle / (extent - 2 * split));
}
} // namespace

void CShapeData::DrawPatternFrame(CDC* dc, int pattern, const RECT& rect, int rotation,
                                  bool keepCorners)
{
    const CRect r = CTlRectNormal(rect);
    // The frame's cross side by its turn: its height upright, its width
    // turned a quarter.
    const int side = ((rotation % 180) + 180) % 180 > 44 ? r.Width() : r.Height();
    // The shape is loaded into a square of the cross side, so the outline's own proportions match
    // the frame's thickness before it is stretched.
    if (!Load(pattern, CRect(r.left, r.top, r.left + side, r.top + side), rotation))
        return;
    const CRect box = UnionBounds();
    // The scale is the outline units per pixel of the cross side; a zero-width box falls back to
    // 1.0.
    const double scale = box.Width() > 0 ? static_cast<double>(side) / box.Width() : 1.0;
    for (COutlinePolygons& set : m_sets)
    {
        for (POINT& p : set.points)
            p = {MapAxis(p.x, box.left, box.Width(), r.left, r.right,
                         keepCorners && r.Width() > r.Height(), scale),
                 MapAxis(p.y, box.top, box.Height(), r.top, r.bottom,
                         keepCorners && r.Height() > r.Width(), scale)};
        DrawSet(dc, set);
    }
}
