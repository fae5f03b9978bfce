/*
 * Computes, draws and hit-tests a wave line inside the object's normalised rectangle. WavePoints
 * turns the two levels and the style into 100 points. Level 1 sets the base line as a percentage
 * across the rectangle, and the difference of the levels sets the amplitude of one sine period or
 * the height of a circular arc. Draw strokes the points through a CShapePainter unless DrawMasked
 * handles them, while DrawShape sends them to the context directly.
 */
#include "objects/SineObj.h"

#include "base/Archive.h"
#include "gdi/DC.h"
#include "objects/RecordIo.h"
#include "objects/ShapePainter.h"
#include "objects/TlDrawTools.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CSineObj, CTlObj, 0)

void CSineObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        // Six words in this order: 0, 1, level 1, level 2, style, 0. Each int is cut to a WORD,
        // and loading reads the levels and the style back as signed shorts.
        ar << WORD{0} << WORD{1} << static_cast<WORD>(m_nLevel1) << static_cast<WORD>(m_nLevel2)
           << static_cast<WORD>(m_nStyle) << WORD{0};
        return;
    }
    // The two leading words and the trailing one are read and not checked.
    LoadWord(ar);
    LoadWord(ar);
    m_nLevel1 = LoadShort(ar);
    m_nLevel2 = LoadShort(ar);
    m_nStyle = LoadShort(ar);
    LoadWord(ar);
}

std::vector<POINT> CSineObj::WavePoints(const RECT& rect) const
{
    const CRect r = Normalized(rect);
    const int w = r.Width();
    const int h = r.Height();
    // Only 90 and 270 run the wave down the height; any other value, negative ones included, falls
    // to the unrotated case.
    const bool across = m_nRotation == 90 || m_nRotation == 270;
    // For example, level 1 = 50, level 2 = 0 and height 1000 give 50 * 1000 / 100 = 500, so the
    // sine swings from the top edge to the bottom edge.
    const double amplitude = (m_nLevel1 - m_nLevel2) * (across ? w : h) / 100.0;
    std::vector<POINT> points(kPointCount);
    if (m_nStyle == 0)
    {
        for (int i = 0; i < kPointCount; ++i)
        {
            // The constants are the stored shape's own, not 2 pi and pi.
            const double wave = amplitude * std::sin(i * 6.28 * 0.01 + 3.14);
            // The step is w / 99 cut to an integer before it is multiplied, so with w = 1000 the
            // points sit 10 apart and the last one is at left + 990.
            POINT& p = points[i];
            switch (m_nRotation)
            {
            case 90:
                p.x = static_cast<LONG>((r.right - m_nLevel1 * w / 100) - wave);
                p.y = r.top + i * (h / 99);
                break;
            case 180:
                p.x = r.right - i * (w / 99);
                p.y = static_cast<LONG>((r.bottom - m_nLevel1 * h / 100) - wave);
                break;
            case 270:
                p.x = static_cast<LONG>((r.left + m_nLevel1 * w / 100) + wave);
                p.y = r.bottom - i * (h / 99);
                break;
            default:
                p.x = r.left + i * (w / 99);
                // sin(x + 3.14) is close to -sin(x), so the unrotated wave leaves the base line
                // towards smaller y first.
                p.y = static_cast<LONG>((r.top + m_nLevel1 * h / 100) + wave);
                break;
            }
        }
        return points;
    }
    // The circle through both ends of the base line and the crest between.
    const int extent = across ? h : w;
    const double half = extent / 2.0;
    const double sagitta = amplitude;
    // The circle's radius comes from half the chord and the arc's height: half = 500 and sagitta =
    // 250 give (250000 + 62500) / 500 = 625. Equal levels give a straight line at level 1.
    const double radius = sagitta == 0 ? 0 : (half * half + sagitta * sagitta) / (2.0 * sagitta);
    for (int i = 0; i < kPointCount; ++i)
    {
        // The position is i / 100 of the extent, so the last point lies at 99 per cent and not at
        // the far end.
        const double along = static_cast<double>(i) * extent / 100;
        const double off = along - half;
        // Height of the arc above the base line at this point.
        const double rise = sagitta == 0 ? 0
                                         : std::sqrt(std::max(radius * radius - off * off, 1.0)) -
                                               (radius - sagitta);
        // With radius 625 and sagitta 250, rise is 625 - 375 = 250 at the middle and sqrt(390625 -
        // 250000) - 375 = 0 at either end. The floor of 1.0 keeps the square root off negative
        // arguments.
        POINT& p = points[i];
        switch (m_nRotation)
        {
        case 90:
            p.y = r.top + static_cast<LONG>(along);
            p.x = static_cast<LONG>(r.right - m_nLevel1 * w / 100 + rise);
            break;
        case 180:
            p.x = r.right - static_cast<LONG>(along);
            p.y = static_cast<LONG>(r.bottom - m_nLevel1 * h / 100 + rise);
            break;
        case 270:
            p.y = r.bottom - static_cast<LONG>(along);
            p.x = static_cast<LONG>(r.left + m_nLevel1 * w / 100 - rise);
            break;
        default:
            p.x = r.left + static_cast<LONG>(along);
            // Unrotated, the crest lies on level 1's line minus the sagitta, which is level 2's
            // line. Level 1 = 50, level 2 = 0 and height 1000 put the base at top + 500 and the
            // crest at the top.
            p.y = static_cast<LONG>(r.top + m_nLevel1 * h / 100 - rise);
            break;
        }
    }
    return points;
}

void CSineObj::DrawShape(CDC* dc, const RECT& rect)
{
    // The points go to the context's own Polyline, with no CShapePainter in between.
    const std::vector<POINT> points = WavePoints(AdjustForPen(dc, rect));
    dc->Polyline(points.data(), static_cast<int>(points.size()));
}

void CSineObj::Draw(CDC* dc, UINT flags)
{
    {
        // The block ends the tools' lifetime before the base class draws.
        CTlDrawTools tools;
        tools.Select(dc, *this, flags, false);
        if (!DrawMasked(dc, flags, GetNormalRect()))
        {
            CShapePainter painter =
                CShapePainter::ForDrawing(dc, flags, m_nArrowBegin, m_nArrowEnd);
            painter.Polyline(WavePoints(AdjustForPen(dc, GetNormalRect())));
        }
    }
    CTlObj::Draw(dc, flags);
}

BOOL CSineObj::Intersects(const RECT& rect) const
{
    CRect grown = GetNormalRect();
    // Hits count within the pen width around the rectangle, and never within less than 30 units.
    const int grow = std::max<int>(m_logpen.lopnWidth.x, 30);
    grown.InflateRect(grow, grow);
    CRect probe = Normalized(rect);
    // A rectangle of no width or height is a line one unit wide.
    probe.right = std::max(probe.right, probe.left + 1);
    probe.bottom = std::max(probe.bottom, probe.top + 1);
    const CRect common(std::max(grown.left, probe.left), std::max(grown.top, probe.top),
                       std::min(grown.right, probe.right), std::min(grown.bottom, probe.bottom));
    if (common.left >= common.right || common.top >= common.bottom)
        return FALSE;
    // The band the wave sweeps: from level 2 to its mirror over level 1; the
    // pen only widened the rectangle above.
    const CRect r = GetNormalRect();
    const bool across = m_nRotation == 90 || m_nRotation == 270;
    const int extent = across ? r.Width() : r.Height();
    int a = m_nLevel2 * extent / 100;
    // For example, level 1 = 50, level 2 = 20 and extent 1000 give a = 200 and b = 800. Level 2
    // above level 1 makes a > b, hence the swap.
    int b = (2 * m_nLevel1 - m_nLevel2) * extent / 100;
    if (a > b)
        std::swap(a, b);
    int low = 0, high = 0;
    switch (m_nRotation)
    {
    case 90:
        low = r.right - b;
        high = r.right - a;
        // Turned a quarter, the band is a range of x; the other cases test a range of y at the
        // end.
        return common.left <= high && common.right >= low;
    case 180:
        low = r.bottom - b;
        high = r.bottom - a;
        break;
    case 270:
        low = r.left + a;
        high = r.left + b;
        return common.left <= high && common.right >= low;
    default:
        low = r.top + a;
        high = r.top + b;
        break;
    }
    return common.top <= high && common.bottom >= low;
}
