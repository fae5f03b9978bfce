/*
 * CShapePainter draws lines, polylines, polygons, rectangles, rounded rectangles and ellipses with
 * the pen that was selected in the context when it was constructed. When neither custom dashes,
 * exact lines nor a frame kind are needed, it calls plain GDI. Otherwise the interior is filled
 * with a null pen and the outline is rebuilt as a path through CDashWalker, then stroked with a
 * geometric pen of the captured width and colour. Lines and polylines pass their end points
 * through CArrowPainter before drawing and paint the heads afterwards. ForDrawing builds a painter
 * from the static line mode and the print flags.
 */
#include "objects/ShapePainter.h"

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "objects/ArrowPainter.h"
#include "objects/DashWalker.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Half of the circle's Bezier constant, applied to the full width.
constexpr double kEllipseControl = 0.2761423749154;

bool IsDashed(UINT style)
{
    // These are the four GDI dashed styles, PS_DASH through PS_DASHDOTDOT.
    return style >= PS_DASH && style <= PS_DASHDOTDOT;
}
} // namespace

CShapePainter::CShapePainter(CDC* dc, BYTE arrowBegin, BYTE arrowEnd, FrameKind frame,
                             bool exactLines)
    : m_pDC(dc), m_arrowBegin(arrowBegin), m_arrowEnd(arrowEnd), m_frame(frame),
      m_bExactLines(exactLines), m_bRoundCaps(arrowBegin == 1 || arrowEnd == 1)
{
    // The pen is captured once here, so any pen selected later has no effect on this painter.
    if (CPen* pen = dc->GetCurrentPen())
        pen->GetLogPen(&m_pen);
}

int CShapePainter::s_nLineMode = 0;

CShapePainter CShapePainter::ForDrawing(CDC* dc, UINT flags, BYTE arrowBegin, BYTE arrowEnd,
                                        FrameKind frame)
{
    const bool exact = s_nLineMode == 1;
    CShapePainter painter(dc, arrowBegin, arrowEnd, frame, exact);
    // m_bDirect is false only when printing with flag 0x200 set while exact lines are on.
    painter.m_bDirect = !(dc->IsPrinting() && (flags & 0x200) != 0 && exact);
    return painter;
}

bool CShapePainter::UsesCustomDashes() const
{
    // Custom dashes apply only to pens at least kCustomDashWidth wide with a dashed style; thinner
    // dashed pens keep GDI's own dashes.
    return m_pen.lopnWidth.x >= kCustomDashWidth && IsDashed(m_pen.lopnStyle);
}

std::vector<DWORD> CShapePainter::Pattern() const
{
    if (!UsesCustomDashes())
        return {};
    return CDashWalker::PatternFor(static_cast<int>(m_pen.lopnStyle), m_pen.lopnWidth.x,
                                   m_bRoundCaps);
}

void CShapePainter::StrokePath(bool widened, bool roundCaps)
{
    // The path is stroked with a geometric solid pen with mitred joins. Widening adds one unit to
    // the captured width.
    const LOGBRUSH brush{BS_SOLID, m_pen.lopnColor, 0};
    CPen pen;
    pen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER |
                      (roundCaps ? PS_ENDCAP_ROUND : PS_ENDCAP_FLAT),
                  m_pen.lopnWidth.x + (widened ? 1 : 0), &brush);
    CPen* old = m_pDC->SelectObject(&pen);
    m_pDC->StrokePath();
    m_pDC->SelectObject(old);
}

template <class Paint> void CShapePainter::FillWithoutPen(Paint paint)
{
    // The fill is painted with the null pen so that its edge is not drawn; the outline is stroked
    // separately afterwards.
    CGdiObject* old = m_pDC->SelectStockObject(NULL_PEN);
    paint();
    m_pDC->SelectObject(old);
}

void CShapePainter::Line(POINT from, POINT to)
{
    std::vector<POINT> points{from, to};
    CArrowPainter arrows(m_arrowBegin, m_arrowEnd, m_pen);
    // The line is drawn between the points as Prepare leaves them, not as they were passed in.
    arrows.Prepare(points);
    const bool wide = m_pen.lopnWidth.x >= kCustomDashWidth && m_pen.lopnStyle != PS_NULL;
    if (UsesCustomDashes() || wide)
    {
        m_pDC->BeginPath();
        CDashWalker walker(m_pDC, Pattern());
        walker.MoveTo(points[0]);
        walker.LineTo(points[1]);
        m_pDC->EndPath();
        // A line counts as steep when it rises at least twice as far as it runs. In a double frame
        // such lines are widened by one, like the vertical sides in Rectangle's double frame.
        const bool steep = std::abs(to.y - from.y) >= 2 * std::abs(to.x - from.x);
        StrokePath(m_frame == kDoubleFrame && steep, m_bRoundCaps);
    }
    else
    {
        m_pDC->MoveTo(points[0]);
        m_pDC->LineTo(points[1]);
    }
    arrows.DrawHeads(m_pDC);
}

void CShapePainter::Polyline(std::vector<POINT> points)
{
    if (points.empty())
        return;
    CArrowPainter arrows(m_arrowBegin, m_arrowEnd, m_pen);
    arrows.Prepare(points);
    const int count = static_cast<int>(points.size());
    if (UsesCustomDashes() || m_bExactLines)
    {
        const bool thinOrNull = m_pen.lopnStyle == PS_NULL ||
                                (IsDashed(m_pen.lopnStyle) && m_pen.lopnWidth.x < kCustomDashWidth);
        // In exact mode a null pen or a thin dashed pen is drawn as a one-wide pen of its own
        // style instead of going through a path.
        if (m_bExactLines && thinOrNull)
        {
            CPen pen(static_cast<int>(m_pen.lopnStyle), 1, m_pen.lopnColor);
            CPen* old = m_pDC->SelectObject(&pen);
            m_pDC->Polyline(points.data(), count);
            m_pDC->SelectObject(old);
        }
        else
        {
            m_pDC->BeginPath();
            CDashWalker walker(m_pDC, Pattern());
            walker.MoveTo(points[0]);
            for (int i = 1; i < count; ++i)
                walker.LineTo(points[static_cast<size_t>(i)]);
            m_pDC->EndPath();
            StrokePath(false, m_bRoundCaps);
        }
    }
    else
    {
        const LOGBRUSH brush{BS_SOLID, m_pen.lopnColor, 0};
        CPen pen;
        pen.CreatePen(
            PS_GEOMETRIC |
                static_cast<int>(m_pen.lopnStyle == PS_INSIDEFRAME ? PS_SOLID : m_pen.lopnStyle) |
                (m_bRoundCaps ? PS_ENDCAP_ROUND : PS_ENDCAP_FLAT),
            m_pen.lopnWidth.x, &brush);
        CPen* old = m_pDC->SelectObject(&pen);
        m_pDC->Polyline(points.data(), count);
        m_pDC->SelectObject(old);
    }
    arrows.DrawHeads(m_pDC);
}

void CShapePainter::Polygon(const std::vector<POINT>& points)
{
    const int count = static_cast<int>(points.size());
    if (count == 0)
        return;
    // Plain GDI is used only when neither custom dashes nor exact lines are in play.
    if (!UsesCustomDashes() && !m_bExactLines)
    {
        m_pDC->Polygon(points.data(), count);
        return;
    }
    FillWithoutPen([&] { m_pDC->Polygon(points.data(), count); });
    if (m_pen.lopnStyle == PS_NULL)
        return;
    m_pDC->BeginPath();
    // In exact mode a solid pen walks with an empty pattern, which gives one continuous stroke.
    CDashWalker walker(m_pDC, (!m_bExactLines || IsDashed(m_pen.lopnStyle)) ? Pattern()
                                                                            : std::vector<DWORD>{});
    walker.MoveTo(points[0]);
    for (int i = 1; i < count; ++i)
        walker.LineTo(points[static_cast<size_t>(i)]);
    // The walk returns to the first point so that the outline closes.
    walker.LineTo(points[0]);
    m_pDC->EndPath();
    // Closed outlines are stroked with flat caps whatever the arrow settings are.
    StrokePath(false, false);
}

CRect CShapePainter::InsetForOutline(const RECT& rect) const
{
    const int w = m_pen.lopnWidth.x;
    const int near = w / 2;
    // The pen width is split so that a stroke centred on the inset edge stays inside the
    // rectangle. A width of 5 gives near 2 and far 3, or 4 with custom dashes.
    const int far = w - near + (UsesCustomDashes() ? 1 : 0);
    CRect r(rect);
    r.NormalizeRect();
    return CRect(r.left + near, r.top + near, r.right - far, r.bottom - far);
}

void CShapePainter::OutlineRect(CDashWalker& walker, const CRect& r)
{
    walker.MoveTo({r.left, r.top});
    walker.LineTo({r.right, r.top});
    walker.LineTo({r.right, r.bottom});
    walker.LineTo({r.left, r.bottom});
    walker.LineTo({r.left, r.top});
}

void CShapePainter::Rectangle(const RECT& rect)
{
    const bool custom = UsesCustomDashes();
    // With no custom dashes and a plain frame, GDI's Rectangle does both the fill and the outline.
    if (!custom && m_frame == kPlain)
    {
        m_pDC->Rectangle(&rect);
        return;
    }
    FillWithoutPen([&] { m_pDC->Rectangle(&rect); });
    if (m_pen.lopnStyle == PS_NULL)
        return;
    const CRect inset = InsetForOutline(rect);
    if (custom)
    {
        m_pDC->BeginPath();
        CDashWalker walker(m_pDC, Pattern());
        OutlineRect(walker, inset);
        m_pDC->EndPath();
        StrokePath(false, false);
        return;
    }
    // A double frame strokes the top and bottom sides first, then the left and right sides one
    // unit wider.
    if (m_frame == kDoubleFrame)
    {
        CDashWalker walker(m_pDC, {});
        m_pDC->BeginPath();
        walker.MoveTo({inset.left, inset.top});
        walker.LineTo({inset.right, inset.top});
        walker.MoveTo({inset.left, inset.bottom});
        walker.LineTo({inset.right, inset.bottom});
        m_pDC->EndPath();
        StrokePath(false, false);
        m_pDC->BeginPath();
        walker.MoveTo({inset.left, inset.top});
        walker.LineTo({inset.left, inset.bottom});
        walker.MoveTo({inset.right, inset.top});
        walker.LineTo({inset.right, inset.bottom});
        m_pDC->EndPath();
        StrokePath(true, false);
        return;
    }
    // A frame band: wide pens paint as four solid bands of the pen width.
    SIZE device{m_pen.lopnWidth.x, m_pen.lopnWidth.x};
    m_pDC->LPtoDP(&device);
    // Bands are used only when the pen is more than 7 device pixels on both axes. They lie on the
    // rectangle itself, not the inset, each w logical units inward from an edge.
    if (std::abs(device.cx) > 7 && std::abs(device.cy) > 7)
    {
        CRect r(rect);
        r.NormalizeRect();
        const int w = m_pen.lopnWidth.x;
        CBrush band(m_pen.lopnColor);
        CBrush* old = m_pDC->SelectObject(&band);
        m_pDC->PatBlt(r.left, r.top, r.Width(), w, PATCOPY);
        m_pDC->PatBlt(r.left, r.bottom - w, r.Width(), w, PATCOPY);
        m_pDC->PatBlt(r.left, r.top, w, r.Height(), PATCOPY);
        m_pDC->PatBlt(r.right - w, r.top, w, r.Height(), PATCOPY);
        m_pDC->SelectObject(old);
        return;
    }
    CDashWalker walker(m_pDC, {});
    m_pDC->BeginPath();
    OutlineRect(walker, inset);
    m_pDC->EndPath();
    StrokePath(false, false);
}

void CShapePainter::OutlineRoundRect(CDashWalker& walker, const CRect& r, SIZE corner)
{
    // The corner is held to the rectangle's size and made positive, so its arcs never pass the
    // opposite edges.
    const int cw = std::min<int>(std::abs(corner.cx), r.Width());
    const int ch = std::min<int>(std::abs(corner.cy), r.Height());
    const int rx = cw / 2;
    const int ry = ch / 2;
    // Each straight side stops at the arc's tangent point, half the corner in from the end, and
    // these offsets place the Bezier control points.
    const LONG ox = static_cast<LONG>(kEllipseControl * cw);
    const LONG oy = static_cast<LONG>(kEllipseControl * ch);
    walker.MoveTo({r.left + rx, r.top});
    walker.LineTo({r.right - rx, r.top});
    const POINT topRight[3] = {
        {r.right - rx + ox, r.top}, {r.right, r.top + ry - oy}, {r.right, r.top + ry}};
    walker.PolyBezierTo(topRight, 3);
    walker.LineTo({r.right, r.bottom - ry});
    const POINT bottomRight[3] = {
        {r.right, r.bottom - ry + oy}, {r.right - rx + ox, r.bottom}, {r.right - rx, r.bottom}};
    walker.PolyBezierTo(bottomRight, 3);
    walker.LineTo({r.left + rx, r.bottom});
    const POINT bottomLeft[3] = {
        {r.left + rx - ox, r.bottom}, {r.left, r.bottom - ry + oy}, {r.left, r.bottom - ry}};
    walker.PolyBezierTo(bottomLeft, 3);
    walker.LineTo({r.left, r.top + ry});
    const POINT topLeft[3] = {
        {r.left, r.top + ry - oy}, {r.left + rx - ox, r.top}, {r.left + rx, r.top}};
    walker.PolyBezierTo(topLeft, 3);
}

void CShapePainter::RoundRect(const RECT& rect, SIZE corner)
{
    if (!UsesCustomDashes() && m_frame == kPlain)
    {
        m_pDC->RoundRect(&rect, POINT{corner.cx, corner.cy});
        return;
    }
    FillWithoutPen([&] { m_pDC->RoundRect(&rect, POINT{corner.cx, corner.cy}); });
    if (m_pen.lopnStyle == PS_NULL)
        return;
    m_pDC->BeginPath();
    CDashWalker walker(m_pDC, Pattern());
    // The outline follows the inset rectangle but keeps the original corner size, which
    // OutlineRoundRect limits to the inset rectangle.
    OutlineRoundRect(walker, InsetForOutline(rect), corner);
    m_pDC->EndPath();
    StrokePath(false, false);
}

std::array<POINT, 13> CShapePainter::EllipseBeziers(const RECT& rect)
{
    CRect r(rect);
    r.NormalizeRect();
    const LONG cx = (r.left + r.right) / 2;
    const LONG cy = (r.top + r.bottom) / 2;
    const LONG ox = static_cast<LONG>(kEllipseControl * r.Width());
    const LONG oy = static_cast<LONG>(kEllipseControl * r.Height());
    // Thirteen points trace four Bezier quarters from the right middle point through the top, left
    // and bottom and back to the right.
    return {POINT{r.right, cy},  {r.right, cy - oy}, {cx + ox, r.top},    {cx, r.top},
            {cx - ox, r.top},    {r.left, cy - oy},  {r.left, cy},        {r.left, cy + oy},
            {cx - ox, r.bottom}, {cx, r.bottom},     {cx + ox, r.bottom}, {r.right, cy + oy},
            {r.right, cy}};
}

void CShapePainter::Ellipse(const RECT& rect)
{
    if (!UsesCustomDashes() && m_frame == kPlain)
    {
        m_pDC->Ellipse(&rect);
        return;
    }
    FillWithoutPen([&] { m_pDC->Ellipse(&rect); });
    if (m_pen.lopnStyle == PS_NULL)
        return;
    // The inset is applied before the curves are built, so the stroke lies inside the filled
    // ellipse.
    const auto points = EllipseBeziers(InsetForOutline(rect));
    m_pDC->BeginPath();
    CDashWalker walker(m_pDC, Pattern());
    walker.MoveTo(points[0]);
    walker.PolyBezierTo(points.data() + 1, 12);
    m_pDC->EndPath();
    StrokePath(false, false);
}
