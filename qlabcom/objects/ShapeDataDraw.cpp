/*
 * These CShapeData drawing methods work in device pixels. LoadInDevice converts the logical
 * rectangle with the context's current mapping and loads the outlines there. A PixelMapping is
 * then created to switch the context to identity pixel mapping until it goes out of scope, so it
 * must come after any LPtoDP conversion. DrawFilled centres the union of the sets and picks a
 * brush and pen per set. DrawCentered centres each set on its own, and DrawPair maps up to two
 * shapes onto the rectangle through MapRotated.
 */
#include "objects/ShapeData.h"

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"

#include <algorithm>

namespace
{
// Outlines are drawn in device pixels: the mapping is reset while they are
// drawn and given back afterwards.
class PixelMapping
{
public:
    // SaveDC runs before anything is changed, and RestoreDC in the destructor gives back the
    // mapping, the origins and any objects selected in between.
    explicit PixelMapping(CDC* dc) : m_dc(dc), m_saved(dc->SaveDC())
    {
        m_dc->SetMapMode(MM_TEXT);
        m_dc->SetWindowOrg(0, 0);
        m_dc->SetViewportOrg(0, 0);
    }
    ~PixelMapping() { m_dc->RestoreDC(m_saved); }
    PixelMapping(const PixelMapping&) = delete;
    PixelMapping& operator=(const PixelMapping&) = delete;

private:
    CDC* m_dc;
    int m_saved;
};

void Offset(COutlinePolygons& set, LONG dx, LONG dy)
{
    for (POINT& p : set.points)
        p = {p.x + dx, p.y + dy};
}

// Moves `box` so that its centre is the centre of `target`.
void Centre(COutlinePolygons& set, const CRect& box, const CRect& target)
{
    // Centres are taken as integer midpoints, so an odd-sized box or target can sit one pixel off.
    Offset(set, (target.left + target.right) / 2 - (box.left + box.right) / 2,
           (target.top + target.bottom) / 2 - (box.top + box.bottom) / 2);
}
} // namespace

BOOL CShapeData::LoadInDevice(CDC* dc, int shape, const RECT& rect, int rotation, CRect& device)
{
    device = rect;
    // This conversion must use the caller's mapping, which is why it runs before any PixelMapping
    // exists.
    dc->LPtoDP(&device);
    device.NormalizeRect();
    return Load(shape, device, rotation);
}

void CShapeData::DrawFilled(CDC* dc, int shape, const RECT& rect, int rotation, int colourMode,
                            COLORREF first, COLORREF second)
{
    CRect device;
    if (!LoadInDevice(dc, shape, rect, rotation, device))
        return;
    // The union of all sets is centred, so every set moves by the same offset and the sets keep
    // their places relative to each other.
    const CRect all = UnionBounds();
    for (COutlinePolygons& set : m_sets)
        Centre(set, all, device);
    PixelMapping pixels(dc);
    // WINDING fills overlapping and self-crossing subpaths completely instead of leaving alternate
    // holes.
    dc->SetPolyFillMode(WINDING);
    for (size_t i = 0; i < m_sets.size(); ++i)
    {
        const COutlinePolygons& set = m_sets[i];
        COLORREF fill = set.colourRole == 0 ? first : second;
        int penWidth = 0;
        COLORREF penColour = fill;
        if (colourMode == 1)
        {
            const COLORREF role = static_cast<COLORREF>(set.colourRole);
            // The set's role is read as a colour and called light when its channels sum above 383,
            // half of 765. For example 0x808080 gives 128 * 3 = 384, which counts as light.
            const bool light = GetRValue(role) + GetGValue(role) + GetBValue(role) > 383;
            fill = light ? dc->GetBkColor() : dc->GetTextColor();
            penColour = fill;
            // Light sets after the first, for shapes whose flags have any of the low three bits,
            // get a one-pixel outline in the text colour so they stay visible against the
            // background.
            if (light && i > 0 && (outlinelibrary::ShapeFlags(shape) & 7))
            {
                penWidth = 1;
                penColour = dc->GetTextColor();
            }
        }
        CBrush brush(fill);
        CPen pen(PS_SOLID, penWidth, penColour);
        CBrush* oldBrush = dc->SelectObject(&brush);
        CPen* oldPen = dc->SelectObject(&pen);
        DrawSet(dc, set);
        // The old pen and brush are put back before this iteration's brush and pen are destroyed.
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }
}

void CShapeData::DrawCentered(CDC* dc, int shape, const RECT& rect, int rotation)
{
    CRect device;
    if (!LoadInDevice(dc, shape, rect, rotation, device))
        return;
    PixelMapping pixels(dc);
    for (COutlinePolygons& set : m_sets)
    {
        // Each set is centred on its own box, so the offsets between sets are not kept.
        Centre(set, Bounds(set), device);
        DrawSet(dc, set);
    }
}

void CShapeData::MapRotated(std::vector<POINT>& points, const CRect& box, const RECT& target,
                            int rotation)
{
    const LONG W = box.Width();
    const LONG H = box.Height();
    // With a degenerate box the points are returned unmapped.
    if (W == 0 || H == 0)
        return;
    const LONG w = target.right - target.left;
    const LONG h = target.bottom - target.top;
    LONG x0 = target.left;
    LONG y0 = target.top;
    switch (rotation)
    {
    case 0:
        break;
    case 90:
        x0 = target.left + static_cast<LONG>(0.12 * w);
        y0 = target.bottom;
        break;
    case 180:
        // For a half turn the origin lies one height below the bottom: top 10 and bottom 50 give
        // y0 = 90.
        y0 = 2 * target.bottom - target.top;
        break;
    case 270:
        x0 = target.left - static_cast<LONG>(0.12 * w);
        y0 = target.bottom;
        break;
    default:
        x0 = 0;
        y0 = 0;
        break;
    }
    // Wide products: a large outline times a large label cannot overflow.
    for (POINT& p : points)
        p = {static_cast<LONG>(x0 + static_cast<long long>(p.x) * w / W),
             static_cast<LONG>(y0 + static_cast<long long>(p.y) * h / H)};
}

void CShapeData::DrawPair(CDC* dc, int first, int second, const RECT& rect, int rotation)
{
    CRect device(rect);
    dc->LPtoDP(&device);
    device.NormalizeRect();
    // Both shapes are loaded into a square of the larger side, and MapRotated then scales them
    // onto the real rectangle.
    const int side = std::max(device.Width(), device.Height());
    const CRect square(device.left, device.top, device.left + side, device.top + side);
    PixelMapping pixels(dc);
    for (const int shape : {first, second})
    {
        // Shape 0 means none. Each Load replaces the sets, so the first shape is fully drawn
        // before the second is loaded.
        if (shape == 0 || !Load(shape, square, rotation))
            continue;
        const CRect box = UnionBounds();
        for (COutlinePolygons& set : m_sets)
        {
            MapRotated(set.points, box, device, rotation);
            DrawSet(dc, set);
        }
    }
}
