// CDC: lines, curves, shapes, fills and paths.

#include "gdi/DC.h"

#include "gdi/Brush.h"
#include "gdi/BrushHandle.h"
#include "gdi/DeviceContext.h"
#include "gdi/EllipseStamp.h"
#include "gdi/GdiColor.h"
#include "gdi/PenHandle.h"
#include "gdi/PixelCanvas.h"
#include "gdi/Rgn.h"
#include "gdi/RgnHandle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{

// Control-point distance of a quarter ellipse drawn as a Bezier curve.
constexpr double kKappa = 0.5522847498307936;

// A device-space point kept in doubles, so callers can add half-pixel offsets and feed Cairo and
// the recorded path without rounding.
struct DevicePoint
{
    double x;
    double y;
};

// Maps one logical point through the DC's mapping to integer device pixels, then widens it; any
// fractional logical position is already lost here.
DevicePoint ToDevice(const CMapping& mapping, int x, int y)
{
    const POINT p = mapping.LPtoDP({x, y});
    return {double(p.x), double(p.y)};
}

// Maps `count` consecutive points in order; callers check that `count` is positive before this is
// called.
std::vector<DevicePoint> ToDevice(const CMapping& mapping, const POINT* points, int count)
{
    std::vector<DevicePoint> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.push_back(ToDevice(mapping, points[i].x, points[i].y));
    return result;
}

// An ellipse (or its part) as Bezier curves into a recorded path.
void AddEllipseToPath(CGdiPath& path, double cx, double cy, double rx, double ry)
{
    // The four quarter curves go from the rightmost point through the bottom (device y grows
    // downward), the left and the top, then back. For rx = 10 the control arms are kx ≈ 5.52 long.
    const double kx = rx * kKappa, ky = ry * kKappa;
    path.MoveTo(cx + rx, cy);
    path.CurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    path.CurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    path.CurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    path.CurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    path.Close();
}

void RoundRectPath(cairo_t* cr, double left, double top, double right, double bottom, double rx,
                   double ry)
{
    // A corner radius is at most half the side, so the two corner arcs on that side meet but do
    // not overlap. For a 20-wide box with rx = 15, the arcs use 10.
    rx = std::min(rx, (right - left) / 2);
    ry = std::min(ry, (bottom - top) / 2);
    // A zero radius either way means square corners, and it would also make the scaled arc below
    // degenerate.
    if (rx <= 0 || ry <= 0)
    {
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        return;
    }
    // Each corner is a quarter of the unit circle, scaled to rx by ry around the corner centre.
    // Save and restore keep the scale only for the arc's points. Each cairo_arc adds a straight
    // segment from the end of the previous corner, which draws the straight sides.
    auto corner = [&](double cx, double cy, double from)
    {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
        cairo_restore(cr);
    };
    // A new sub-path stops Cairo from joining the first corner to whatever point was current
    // before.
    cairo_new_sub_path(cr);
    // The corners run clockwise on screen: top-right from -π/2, bottom-right from 0, bottom-left
    // from π/2, top-left from π.
    corner(right - rx, top + ry, -M_PI / 2);
    corner(right - rx, bottom - ry, 0);
    corner(left + rx, bottom - ry, M_PI / 2);
    corner(left + rx, top + ry, M_PI);
    cairo_close_path(cr);
}

// Rounds each dash length to whole pixels, with a floor of 1 so no dash or gap vanishes. For
// example, 2.4 gives 2 and 0.3 gives 1.
std::vector<int> ToPixels(const std::vector<double>& dashes)
{
    std::vector<int> result;
    for (double d : dashes)
        result.push_back(std::max(1, static_cast<int>(std::lround(d))));
    return result;
}

} // namespace

// ---- Lines -------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y)
{
    // With no device attached, every operation in this file returns its failure value and draws
    // nothing.
    if (!Has())
        return CPoint();
    CDeviceContext& device = *m_device;
    DCState& state = device.State();
    // The previous position is returned in logical units, as it was stored.
    const CPoint previous(state.position);
    state.position = {x, y};
    // Resetting the style offset makes the next LineTo start its dash pattern from the beginning
    // instead of continuing the last run of lines.
    device.m_styleOffset = 0;
    // While a path is being recorded, a move starts a new figure at the mapped point.
    if (device.IsPathOpen())
    {
        const DevicePoint p = ToDevice(state.mapping, x, y);
        device.Path().MoveTo(p.x, p.y);
    }
    return previous;
}

CPoint CDC::GetCurrentPosition() const
{
    return Has() ? CPoint(m_device->State().position) : CPoint();
}

BOOL CDC::LineTo(int x, int y)
{
    if (!Has())
        return FALSE;
    CDeviceContext& device = *m_device;
    DCState& state = device.State();
    // The start point is mapped before the position is overwritten; it is the old current
    // position.
    const DevicePoint from = ToDevice(state.mapping, state.position.x, state.position.y);
    const DevicePoint to = ToDevice(state.mapping, x, y);
    // The current position advances even when nothing is drawn: in path mode, with a null pen, or
    // when the line is queued.
    state.position = {x, y};
    if (device.IsPathOpen())
    {
        // An empty path has no current point, so the line's start is recorded first.
        if (device.Path().IsEmpty())
            device.Path().MoveTo(from.x, from.y);
        device.Path().LineTo(to.x, to.y);
        return TRUE;
    }
    const CPenHandle& pen = *state.pen;
    if (pen.IsNull())
        return TRUE;
    // Only a cosmetic pen on a device with a pixel surface is drawn pixel by pixel. Geometric pens
    // and devices without a pixel surface get the line queued on the device for Cairo to stroke
    // later.
    cairo_surface_t* surface = pen.IsGeometric() ? nullptr : device.PixelSurface();
    if (surface == nullptr)
    {
        device.QueueLine(from.x, from.y, to.x, to.y);
        return TRUE;
    }
    // One-pixel lines go straight to the pixels, exactly as GDI sets them.
    device.BeginDraw();
    CPixelCanvas canvas(surface, state.clip ? &*state.clip : nullptr);
    // The device's style offset is passed along, so consecutive LineTo calls carry one dash
    // pattern across their joins until the next MoveTo.
    canvas.Line(int(from.x), int(from.y), int(to.x), int(to.y),
                gdicolor::ToPixel(device.MapColor(pen.GetColor())), state.rop2,
                ToPixels(device.PenDashes()), state.bkMode == OPAQUE,
                gdicolor::ToPixel(device.MapColor(state.bkColor)), device.m_styleOffset);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count)
{
    // A polyline needs at least two points. Unlike LineTo, it never reads or changes the current
    // position.
    if (!Has() || points == nullptr || count < 2)
        return FALSE;
    CDeviceContext& device = *m_device;
    DCState& state = device.State();
    const std::vector<DevicePoint> p = ToDevice(state.mapping, points, count);
    if (device.IsPathOpen())
    {
        // In path mode the polyline opens its own figure at the first point, whatever the current
        // path point was.
        device.Path().MoveTo(p[0].x, p[0].y);
        for (int i = 1; i < count; ++i)
            device.Path().LineTo(p[i].x, p[i].y);
        return TRUE;
    }
    const CPenHandle& pen = *state.pen;
    if (pen.IsNull())
        return TRUE;
    device.BeginDraw();
    cairo_surface_t* surface = pen.IsGeometric() ? nullptr : device.PixelSurface();
    if (surface != nullptr)
    {
        CPixelCanvas canvas(surface, state.clip ? &*state.clip : nullptr);
        const std::uint32_t pixel = gdicolor::ToPixel(device.MapColor(pen.GetColor()));
        const std::uint32_t gap = gdicolor::ToPixel(device.MapColor(state.bkColor));
        const std::vector<int> dashes = ToPixels(device.PenDashes());
        // One offset variable is handed to every segment's Line call, so any dash progress Line
        // records in it continues across the vertices. It starts at zero for each call.
        int offset = 0;
        for (int i = 1; i < count; ++i)
            canvas.Line(int(p[i - 1].x), int(p[i - 1].y), int(p[i].x), int(p[i].y), pixel,
                        state.rop2, dashes, state.bkMode == OPAQUE, gap, offset);
        return TRUE;
    }
    // Segments are queued one by one, then flushed at once, so the whole polyline is stroked
    // before returning rather than left pending.
    for (int i = 1; i < count; ++i)
        device.QueueLine(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y);
    device.FlushPending();
    return TRUE;
}

BOOL CDC::PolylineTo(const POINT* points, int count)
{
    // Each point goes through LineTo, so the position ends at the last point, and path mode and
    // the pen are handled per segment. The return is TRUE whatever LineTo reports.
    if (!Has() || points == nullptr || count < 1)
        return FALSE;
    for (int i = 0; i < count; ++i)
        LineTo(points[i].x, points[i].y);
    return TRUE;
}

BOOL CDC::PolyBezierTo(const POINT* points, int count)
{
    // Points come in threes: two control points and an end point for each cubic curve, starting
    // from the current position. For example, 6 points give 2 curves.
    if (!Has() || points == nullptr || count < 3 || count % 3 != 0)
        return FALSE;
    CDeviceContext& device = Device();
    DCState& state = device.State();
    const DevicePoint start = ToDevice(state.mapping, state.position.x, state.position.y);
    const std::vector<DevicePoint> p = ToDevice(state.mapping, points, count);
    // The new current position is the last point in logical units, set before drawing so it holds
    // in path mode and with a null pen.
    state.position = points[count - 1];
    if (device.IsPathOpen())
    {
        if (device.Path().IsEmpty())
            device.Path().MoveTo(start.x, start.y);
        for (int i = 0; i < count; i += 3)
            device.Path().CurveTo(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
        return TRUE;
    }
    if (state.pen->IsNull())
        return TRUE;
    device.BeginDraw();
    cairo_t* cr = device.Cairo();
    cairo_new_path(cr);
    // Adding 0.5 puts the curve on pixel centres, so a one-pixel stroke covers whole pixels
    // instead of straddling two.
    cairo_move_to(cr, start.x + 0.5, start.y + 0.5);
    for (int i = 0; i < count; i += 3)
        cairo_curve_to(cr, p[i].x + 0.5, p[i].y + 0.5, p[i + 1].x + 0.5, p[i + 1].y + 0.5,
                       p[i + 2].x + 0.5, p[i + 2].y + 0.5);
    if (device.SetPenSource())
        device.StrokeWithPen(false);
    // The path is cleared after the stroke so later fills or strokes on the same Cairo context do
    // not pick up the curve.
    cairo_new_path(cr);
    return TRUE;
}

BOOL CDC::PolyBezier(const POINT* points, int count)
{
    // A Bezier run needs a start point plus a multiple of three, such as 4, 7 or 10 points.
    if (!Has() || points == nullptr || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
    // PolyBezier leaves the current position as it found it. The position is saved because MoveTo
    // and PolyBezierTo both move it, and it is put back after drawing.
    const CPoint saved = GetCurrentPosition();
    MoveTo(points[0].x, points[0].y);
    const BOOL drawn = PolyBezierTo(points + 1, count - 1);
    m_device->State().position = saved;
    return drawn;
}

namespace
{

// The start and end angles (Cairo's, in radians) of an arc of the ellipse in
// `box` from the radial through `start` to the radial through `end`.
void ArcAngles(const RECT& box, DevicePoint start, DevicePoint end, double& a1, double& a2)
{
    // The radial angles are measured on the ellipse squashed to a unit circle, to match the
    // cairo_scale used when drawing. For a box of 0..100 by 0..50 and a start at (100, 50), the
    // angle is atan2(1, 1) = π/4, not atan2(25, 50).
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    // The 1e-3 floor keeps a collapsed box from dividing by zero.
    const double rx = std::max(1e-3, (box.right - box.left) / 2.0);
    const double ry = std::max(1e-3, (box.bottom - box.top) / 2.0);
    a1 = std::atan2((start.y - cy) / ry, (start.x - cx) / rx);
    a2 = std::atan2((end.y - cy) / ry, (end.x - cx) / rx);
}

} // namespace

BOOL CDC::Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    if (!Has())
        return FALSE;
    CDeviceContext& device = Device();
    const DCState& state = device.State();
    const RECT box = state.mapping.ToDeviceRect(left, top, right, bottom);
    // A null pen or an empty device box draws nothing but still counts as success.
    if (state.pen->IsNull() || box.right <= box.left || box.bottom <= box.top)
        return TRUE;
    double a1, a2;
    ArcAngles(box, ToDevice(state.mapping, x1, y1), ToDevice(state.mapping, x2, y2), a1, a2);
    device.BeginDraw();
    cairo_t* cr = device.Cairo();
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, (box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0);
    // The radius is one less than half the box, so the stroke's centre line runs through the
    // outermost pixel centres. An 11-pixel-wide box gives a radius of 5. The 0.5 floor keeps the
    // scale from being zero.
    cairo_scale(cr, std::max(0.5, (box.right - box.left - 1) / 2.0),
                std::max(0.5, (box.bottom - box.top - 1) / 2.0));
    // Counter-clockwise on the device is toward smaller Cairo angles.
    if (state.arcDirection == AD_COUNTERCLOCKWISE)
        cairo_arc_negative(cr, 0, 0, 1, a1, a2);
    else
        cairo_arc(cr, 0, 0, 1, a1, a2);
    // The scale is undone before stroking so the pen width stays in device pixels instead of being
    // stretched with the ellipse.
    cairo_restore(cr);
    if (device.SetPenSource())
        device.StrokeWithPen(false);
    cairo_new_path(cr);
    return TRUE;
}

BOOL CDC::Arc(LPCRECT rect, POINT start, POINT end)
{
    // A null rectangle fails without touching the device.
    return rect ? Arc(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x,
                      end.y)
                : FALSE;
}

// ---- Shapes ------------------------------------------------------------------

namespace
{

// Fills the current Cairo path with the brush, then strokes `outline`
// (added by the callback) with the pen.
template <class Outline>
void FillAndStroke(CDeviceContext& device, bool fillFirst, const Outline& outline)
{
    // The caller must have already built the fill shape as Cairo's current path; the outline
    // callback rebuilds the same shape for the stroke because cairo_fill consumes the path.
    cairo_t* cr = device.Cairo();
    if (fillFirst && device.SetBrushSource())
        cairo_fill(cr);
    cairo_new_path(cr);
    // With a null pen, the shape is filled only.
    if (!device.State().pen->IsNull())
    {
        outline(cr);
        if (device.SetPenSource())
            device.StrokeWithPen(false);
    }
    cairo_new_path(cr);
}

} // namespace

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (!Has())
        return FALSE;
    CDeviceContext& device = Device();
    const DCState& state = device.State();
    // The rectangle is mapped to device pixels first; path mode records its four corners even when
    // the box is empty.
    const RECT r = state.mapping.ToDeviceRect(left, top, right, bottom);
    if (device.IsPathOpen())
    {
        CGdiPath& path = device.Path();
        path.MoveTo(r.left, r.top);
        path.LineTo(r.right, r.top);
        path.LineTo(r.right, r.bottom);
        path.LineTo(r.left, r.bottom);
        path.Close();
        return TRUE;
    }
    // The emptiness check comes after path mode, so empty rectangles still reach a recorded path,
    // while drawing them does nothing.
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    device.BeginDraw();
    cairo_t* cr = device.Cairo();
    // The raster-op scope stays alive until the function returns. When it reports that nothing
    // would be drawn, the shape is skipped and the call still succeeds.
    CDeviceContext::Rop2Scope rop(device);
    if (!rop.Draws())
        return TRUE;
    const CPenHandle& pen = *state.pen;
    cairo_new_path(cr);
    if (pen.IsNull())
    {
        // Without a pen the filled area is one pixel smaller both ways.
        cairo_rectangle(cr, r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
        if (device.SetBrushSource())
            cairo_fill(cr);
        cairo_new_path(cr);
        return TRUE;
    }
    const double w = device.PenDeviceWidth();
    // The pen runs along pixel centres just inside the rectangle; an
    // inside-frame pen keeps all its width inside.
    double inset = 0.5;
    if (pen.GetStyle() == PS_INSIDEFRAME && w > 1)
        inset = w / 2.0;
    const double x0 = r.left + inset, y0 = r.top + inset;
    // Clamping to x0 and y0 keeps the width and height non-negative when the inset is more than
    // half the box.
    const double x1 = std::max(x0, r.right - inset), y1 = std::max(y0, r.bottom - inset);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    // The fill uses the same rectangle as the outline, so the brush reaches the pen's centre line
    // and the stroke covers the rest of the edge.
    FillAndStroke(device, true, [&](cairo_t* c) { cairo_rectangle(c, x0, y0, x1 - x0, y1 - y0); });
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT rect)
{
    return rect ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    if (!Has())
        return FALSE;
    CDeviceContext& device = Device();
    const DCState& state = device.State();
    const RECT r = state.mapping.ToDeviceRect(left, top, right, bottom);
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    // The corner width and height are the full sizes of the corner ellipse in logical units; they
    // are scaled to device pixels and halved into radii.
    const double rx = std::abs(width * state.mapping.ScaleX()) / 2.0;
    const double ry = std::abs(height * state.mapping.ScaleY()) / 2.0;
    device.BeginDraw();
    cairo_t* cr = device.Cairo();
    CDeviceContext::Rop2Scope rop(device);
    if (!rop.Draws())
        return TRUE;
    // Without a pen the shape loses one pixel on its right and bottom, like Rectangle. With a pen,
    // the outline sits on pixel centres 0.5 inside each edge.
    const double inset = state.pen->IsNull() ? 0.0 : 0.5;
    const double right0 = state.pen->IsNull() ? r.right - 1 : r.right - inset;
    const double bottom0 = state.pen->IsNull() ? r.bottom - 1 : r.bottom - inset;
    cairo_new_path(cr);
    RoundRectPath(cr, r.left + inset, r.top + inset, right0, bottom0, rx, ry);
    FillAndStroke(device, true,
                  [&](cairo_t* c)
                  { RoundRectPath(c, r.left + inset, r.top + inset, right0, bottom0, rx, ry); });
    return TRUE;
}

BOOL CDC::RoundRect(LPCRECT rect, POINT corner)
{
    return rect ? RoundRect(rect->left, rect->top, rect->right, rect->bottom, corner.x, corner.y)
                : FALSE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    if (!Has())
        return FALSE;
    CDeviceContext& device = Device();
    const DCState& state = device.State();
    const RECT r = state.mapping.ToDeviceRect(left, top, right, bottom);
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    if (device.IsPathOpen())
    {
        // Path mode records the full box ellipse with no pixel inset, in device coordinates.
        AddEllipseToPath(device.Path(), cx, cy, (r.right - r.left) / 2.0, (r.bottom - r.top) / 2.0);
        return TRUE;
    }
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    device.BeginDraw();
    cairo_t* cr = device.Cairo();
    CDeviceContext::Rop2Scope rop(device);
    if (!rop.Draws())
        return TRUE;
    const CPenHandle& pen = *state.pen;
    const double w = device.PenDeviceWidth();
    double inset = 0.5;
    if (pen.IsNull())
        inset = 0.5; // one pixel smaller overall, as a rectangle without pen
    else if (pen.GetStyle() == PS_INSIDEFRAME && w > 1)
        inset = w / 2.0;
    // The 0.25 floor keeps a tiny or inset-swallowed ellipse from getting a zero or negative
    // radius.
    const double rx = std::max(0.25, (r.right - r.left) / 2.0 - inset);
    const double ry = std::max(0.25, (r.bottom - r.top) / 2.0 - inset);
    // Without a pen, the centre shifts up and left by half a pixel so the shape fits one pixel
    // inside the right and bottom. For a box of 0..10 the ellipse spans 0..9. With a pen, it spans
    // 0.5..9.5 through the edge pixel centres.
    const double ex = pen.IsNull() ? cx - 0.5 : cx;
    const double ey = pen.IsNull() ? cy - 0.5 : cy;
    // Equal small circles (a plot cell per thread) are stamped.
    if (ellipsestamp::Draw(device, r, ex, ey, rx, ry))
        return TRUE;
    // When the stamp does not handle the ellipse, it is drawn as a Cairo path: filled, then
    // stroked.
    cairo_new_path(cr);
    ellipsestamp::AddPath(cr, ex, ey, rx, ry);
    FillAndStroke(device, true, [&](cairo_t* c) { ellipsestamp::AddPath(c, ex, ey, rx, ry); });
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT rect)
{
    return rect ? Ellipse(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

namespace
{

BOOL PieOrChord(CDeviceContext& device, int left, int top, int right, int bottom, int x1, int y1,
                int x2, int y2, bool pie)
{
    const DCState& state = device.State();
    const RECT box = state.mapping.ToDeviceRect(left, top, right, bottom);
    if (box.right <= box.left || box.bottom <= box.top)
        return TRUE;
    double a1, a2;
    ArcAngles(box, ToDevice(state.mapping, x1, y1), ToDevice(state.mapping, x2, y2), a1, a2);
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    // Radii are one less than half the box, as in Arc, so the outline's centre line sits on the
    // edge pixel centres.
    const double rx = std::max(0.5, (box.right - box.left - 1) / 2.0);
    const double ry = std::max(0.5, (box.bottom - box.top - 1) / 2.0);
    // For a pie, the figure starts at the centre, so the arc is joined by a radius and closing
    // returns along the other radius. A chord closes the arc's ends with one straight line.
    auto outline = [&](cairo_t* cr)
    {
        cairo_new_sub_path(cr);
        if (pie)
            cairo_move_to(cr, cx, cy);
        // The scale applies only to the arc's points and is undone before closing and stroking.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        if (state.arcDirection == AD_COUNTERCLOCKWISE)
            cairo_arc_negative(cr, 0, 0, 1, a1, a2);
        else
            cairo_arc(cr, 0, 0, 1, a1, a2);
        cairo_restore(cr);
        cairo_close_path(cr);
    };
    device.BeginDraw();
    cairo_new_path(device.Cairo());
    // The same outline serves first as the fill path and is then rebuilt by FillAndStroke for the
    // pen.
    outline(device.Cairo());
    FillAndStroke(device, true, outline);
    return TRUE;
}

} // namespace

BOOL CDC::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    // A device must exist before PieOrChord is called, since it reads the device state straight
    // away.
    return Has() && PieOrChord(Device(), left, top, right, bottom, x1, y1, x2, y2, true);
}

BOOL CDC::Chord(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    return Has() && PieOrChord(Device(), left, top, right, bottom, x1, y1, x2, y2, false);
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    // One polygon is a PolyPolygon whose counts array is just the single count.
    return PolyPolygon(points, &count, 1);
}

BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygons)
{
    if (!Has() || points == nullptr || counts == nullptr || polygons < 1)
        return FALSE;
    // Every polygon needs at least two points. A bad count anywhere rejects the whole call before
    // anything is mapped or drawn.
    for (int i = 0; i < polygons; ++i)
        if (counts[i] < 2)
            return FALSE;
    CDeviceContext& device = Device();
    const DCState& state = device.State();
    std::vector<std::vector<DevicePoint>> shapes;
    // Polygons take their points one after another from the one array. Counts of {3, 4} use points
    // 0–2, then 3–6.
    int index = 0;
    for (int i = 0; i < polygons; ++i)
    {
        shapes.push_back(ToDevice(state.mapping, points + index, counts[i]));
        index += counts[i];
    }
    if (device.IsPathOpen())
    {
        // In path mode each polygon becomes its own closed figure.
        for (const auto& shape : shapes)
        {
            device.Path().MoveTo(shape[0].x, shape[0].y);
            for (std::size_t i = 1; i < shape.size(); ++i)
                device.Path().LineTo(shape[i].x, shape[i].y);
            device.Path().Close();
        }
        return TRUE;
    }
    device.BeginDraw();
    cairo_t* cr = device.Cairo();
    CDeviceContext::Rop2Scope rop(device);
    if (!rop.Draws())
        return TRUE;
    const CPenHandle& pen = *state.pen;
    // The fill covers the pixels whose centres lie inside; a geometric pen
    // is centred on the outline through the vertex pixels.
    auto addShapes = [&](cairo_t* c, double offset)
    {
        for (const auto& shape : shapes)
        {
            cairo_move_to(c, shape[0].x + offset, shape[0].y + offset);
            for (std::size_t i = 1; i < shape.size(); ++i)
                cairo_line_to(c, shape[i].x + offset, shape[i].y + offset);
            cairo_close_path(c);
        }
    };
    cairo_new_path(cr);
    // A cosmetic pen leaves the fill on whole-pixel coordinates; a geometric pen moves it to pixel
    // centres to match its stroke.
    addShapes(cr, pen.IsGeometric() ? 0.5 : 0.0);
    // The DC's fill mode picks between winding and alternate (even-odd) filling, which matters for
    // self-crossing or overlapping polygons.
    cairo_set_fill_rule(cr, state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                          : CAIRO_FILL_RULE_EVEN_ODD);
    if (device.SetBrushSource())
        cairo_fill(cr);
    cairo_new_path(cr);
    if (pen.IsNull())
        return TRUE;
    cairo_surface_t* surface = pen.IsGeometric() ? nullptr : device.PixelSurface();
    if (surface != nullptr)
    {
        CPixelCanvas canvas(surface, state.clip ? &*state.clip : nullptr);
        const std::uint32_t pixel = gdicolor::ToPixel(device.MapColor(pen.GetColor()));
        const std::uint32_t gap = gdicolor::ToPixel(device.MapColor(state.bkColor));
        const std::vector<int> dashes = ToPixels(device.PenDashes());
        for (const auto& shape : shapes)
        {
            // The dash offset restarts for each polygon. The modulo makes the last edge run from
            // the final vertex back to the first, closing the outline.
            int offset = 0;
            for (std::size_t i = 0; i < shape.size(); ++i)
            {
                const DevicePoint& a = shape[i];
                const DevicePoint& b = shape[(i + 1) % shape.size()];
                canvas.Line(int(a.x), int(a.y), int(b.x), int(b.y), pixel, state.rop2, dashes,
                            state.bkMode == OPAQUE, gap, offset);
            }
        }
        return TRUE;
    }
    // Geometric pens, and cosmetic pens without a pixel surface, stroke the shapes at pixel
    // centres through Cairo.
    addShapes(cr, 0.5);
    if (device.SetPenSource())
        device.StrokeWithPen(false);
    cairo_new_path(cr);
    return TRUE;
}

// ---- Fills without the pen -----------------------------------------------------

namespace
{

void FillDeviceRegion(CDeviceContext& device, const CRegion& region,
                      const std::shared_ptr<CBrushHandle>& brush)
{
    // An empty region or a missing brush is a silent no-op.
    if (region.IsEmpty() || !brush)
        return;
    DCState& state = device.State();
    device.BeginDraw();
    cairo_t* cr = device.Cairo();
    cairo_new_path(cr);
    // All of the region's rectangles go into one path and are filled once.
    for (int i = 0; i < region.GetRectCount(); ++i)
    {
        const RECT r = region.GetRect(i);
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // The brush is put in the DC state only for this fill, because SetBrushSource reads the
    // selected brush. The selected brush is restored afterwards.
    const auto selected = std::exchange(state.brush, brush);
    if (device.SetBrushSource())
        cairo_fill(cr);
    state.brush = selected;
    cairo_new_path(cr);
}

std::shared_ptr<CBrushHandle> BrushOf(CBrush* brush)
{
    // Returns null when there is no CBrush or when its handle object is not a brush handle; the
    // fills then draw nothing.
    return brush ? std::dynamic_pointer_cast<CBrushHandle>(brush->GetHandleObject()) : nullptr;
}

// The pixels of the device when its source, just set, is an opaque colour
// painted over them: filling a pixel-aligned box then copies that colour,
// so boxes can be written straight, by far quicker than Cairo fills many
// small ones. `pixel` takes the colour as Cairo converts it.
cairo_surface_t* OpaqueColourSurface(CDeviceContext& device, std::uint32_t& pixel)
{
    cairo_surface_t* surface = device.PixelSurface();
    cairo_t* cr = device.Cairo();
    // Direct pixel writes match Cairo only when the source is painted over the pixels. Any other
    // operator needs Cairo.
    if (surface == nullptr || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return nullptr;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return nullptr;
    double red = 0, green = 0, blue = 0, alpha = 0;
    // cairo_pattern_get_rgba fails for any source that is not a solid colour, such as a hatch or
    // pattern brush. Those brushes, and translucent colours, go through Cairo.
    if (cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha) !=
            CAIRO_STATUS_SUCCESS ||
        alpha < 1.0)
        return nullptr;
    // A channel goes through 16 bits, of which the pixel keeps the top 8.
    const auto channel = [](double value)
    { return static_cast<std::uint32_t>(static_cast<std::uint16_t>(value * 65535.0 + 0.5) >> 8); };
    // For example, 1.0 becomes 65535, whose top byte is 255. A value of 0.5 becomes 32768, whose
    // top byte is 128. The top byte is fully opaque.
    pixel = 0xFF000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
    return surface;
}

// Device rectangles that do not overlap, filled at once: on pixels the
// same as one fill each, at the cost of one.
void FillDeviceRects(CDeviceContext& device, const std::vector<RECT>& rects,
                     const std::shared_ptr<CBrushHandle>& brush)
{
    if (rects.empty() || !brush)
        return;
    DCState& state = device.State();
    device.BeginDraw();
    cairo_t* cr = device.Cairo();
    cairo_new_path(cr);
    // The brush is swapped in only for this fill and restored afterwards, even when SetBrushSource
    // declines.
    const auto selected = std::exchange(state.brush, brush);
    if (device.SetBrushSource())
    {
        std::uint32_t pixel = 0;
        if (cairo_surface_t* surface = OpaqueColourSurface(device, pixel))
        {
            // The canvas honours the DC's clip, as the Cairo fill would.
            CPixelCanvas canvas(surface, state.clip ? &*state.clip : nullptr);
            for (const RECT& r : rects)
                canvas.Fill(r, pixel);
        }
        else
        {
            // Otherwise, all rectangles share one path and one cairo_fill call.
            for (const RECT& r : rects)
                cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
            cairo_fill(cr);
        }
    }
    state.brush = selected;
    cairo_new_path(cr);
}

} // namespace

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    if (!Has() || rect == nullptr)
        return;
    CDeviceContext& device = Device();
    const RECT r =
        device.State().mapping.ToDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    // The rectangle becomes a one-rectangle device region, so FillRect follows the same brush and
    // emptiness rules as the region fills.
    FillDeviceRegion(device, CRegion(r), BrushOf(brush));
}

void CDC::FillRects(const RECT* rects, int count, CBrush* brush)
{
    if (!Has() || rects == nullptr || count <= 0)
        return;
    CDeviceContext& device = Device();
    const CMapping& mapping = device.State().mapping;
    const std::shared_ptr<CBrushHandle> handle = BrushOf(brush);
    // A vector page keeps one fill for each rectangle, as FillRect writes
    // it; pixels take them all in one fill.
    if (device.PixelSurface() == nullptr)
    {
        for (int i = 0; i < count; ++i)
        {
            const RECT& r = rects[i];
            FillDeviceRegion(device,
                             CRegion(mapping.ToDeviceRect(r.left, r.top, r.right, r.bottom)),
                             handle);
        }
        return;
    }
    std::vector<RECT> deviceRects;
    deviceRects.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const RECT& r = rects[i];
        const RECT d = mapping.ToDeviceRect(r.left, r.top, r.right, r.bottom);
        // Empty or inverted device rectangles are dropped here so the batched fill never sees
        // them.
        if (d.right > d.left && d.bottom > d.top)
            deviceRects.push_back(d);
    }
    FillDeviceRects(device, deviceRects, handle);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    if (!Has() || rect == nullptr)
        return;
    // Painting is done by an opaque ExtTextOut with no characters, which fills the rectangle in
    // the background colour. The DC keeps `color` as its background colour afterwards.
    SetBkColor(color);
    ExtTextOut(0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // The width and height are added to x and y as given.
    const RECT rect{x, y, x + cx, y + cy};
    FillSolidRect(&rect, color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush)
{
    if (!Has() || rect == nullptr)
        return;
    CDeviceContext& device = Device();
    const CMapping& mapping = device.State().mapping;
    const RECT r = mapping.ToDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // The border is one logical unit wide, at least one pixel.
    const int bx = std::max(1, static_cast<int>(std::lround(std::abs(mapping.ScaleX()))));
    const int by = std::max(1, static_cast<int>(std::lround(std::abs(mapping.ScaleY()))));
    CRegion frame(r);
    // The frame is the box minus the box shrunk by the border on each side.
    frame.Subtract(CRegion(RECT{r.left + bx, r.top + by, r.right - bx, r.bottom - by}));
    FillDeviceRegion(device, frame, BrushOf(brush));
}

void CDC::InvertRect(LPCRECT rect)
{
    if (!Has() || rect == nullptr)
        return;
    // The rectangle stays in logical units; PatBlt with DSTINVERT handles the mapping and inverts
    // the area.
    PatBlt(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (rect)
        Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                   topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // Top and left edges stop one pixel short of the far corner, which the bottom and right edges
    // cover in their own colour.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void CDC::DrawFocusRect(LPCRECT rect)
{
    if (!Has() || rect == nullptr)
        return;
    CDeviceContext& device = Device();
    const DCState& state = device.State();
    const RECT r = state.mapping.ToDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    device.BeginDraw();
    // A dotted frame inverted on the pixels, so that drawing it twice
    // removes it.
    if (cairo_surface_t* surface = device.PixelSurface())
    {
        CPixelCanvas canvas(surface, state.clip ? &*state.clip : nullptr);
        auto dot = [&](int x, int y)
        {
            // Only pixels where x + y is even are touched, which gives the dotted look, and only
            // inside the clip. XOR with white flips the RGB bits.
            if (((x + y) & 1) == 0 && canvas.IsVisible(x, y))
                canvas.Set(x, y, 0x00FFFFFF, R2_XORPEN);
        };
        for (int x = r.left; x < r.right; ++x)
        {
            dot(x, r.top);
            // The bottom row is skipped when the box is one pixel high; otherwise the same pixels
            // would be XORed twice and cancel.
            if (r.bottom - 1 > r.top)
                dot(x, r.bottom - 1);
        }
        // The side columns skip the top and bottom rows, already dotted, so no corner pixel is
        // flipped twice.
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
        {
            dot(r.left, y);
            if (r.right - 1 > r.left)
                dot(r.right - 1, y);
        }
        return;
    }
    // Without a pixel surface, a grey dotted one-pixel outline is stroked at pixel centres
    // instead. It is not inverted, so drawing it again does not remove it.
    cairo_t* cr = device.Cairo();
    const double dots[] = {1, 1};
    cairo_save(cr);
    cairo_set_dash(cr, dots, 2, 0);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    // A missing region or a brush without a usable handle fails, unlike FillRect, which silently
    // does nothing.
    if (!Has() || region == nullptr || region->GetRegion() == nullptr || !BrushOf(brush))
        return FALSE;
    FillDeviceRegion(Device(), *region->GetRegion(), BrushOf(brush));
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* region)
{
    if (!Has() || region == nullptr || region->GetRegion() == nullptr)
        return FALSE;
    CDeviceContext& device = Device();
    // PaintRgn fills with the brush currently selected in the DC.
    FillDeviceRegion(device, *region->GetRegion(), device.State().brush);
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height)
{
    if (!Has() || region == nullptr || region->GetRegion() == nullptr || !BrushOf(brush))
        return FALSE;
    const CRegion& outer = *region->GetRegion();
    // The inside: the pixels the region keeps when moved by the frame's
    // width and height in each direction.
    CRegion inner(outer);
    for (const POINT shift :
         {POINT{width, 0}, POINT{-width, 0}, POINT{0, height}, POINT{0, -height}})
    {
        CRegion moved(outer);
        moved.Offset(shift.x, shift.y);
        inner.Intersect(moved);
    }
    CRegion frame(outer);
    frame.Subtract(inner);
    FillDeviceRegion(Device(), frame, BrushOf(brush));
    return TRUE;
}

// ---- Paths -------------------------------------------------------------------

BOOL CDC::BeginPath()
{
    if (!Has())
        return FALSE;
    CDeviceContext& device = Device();
    // Starting a path throws away any earlier recorded path, finished or not.
    device.Path().Clear();
    device.SetPathOpen(true);
    return TRUE;
}

BOOL CDC::EndPath()
{
    if (!Has() || !m_device->IsPathOpen())
        return FALSE;
    // Ending keeps the recorded figures for the stroke, fill or clip calls below; it fails when no
    // path was open.
    m_device->SetPathOpen(false);
    return TRUE;
}

BOOL CDC::AbortPath()
{
    if (!Has())
        return FALSE;
    // Aborting discards the path and stops recording whether or not a path was open.
    m_device->Path().Clear();
    m_device->SetPathOpen(false);
    return TRUE;
}

BOOL CDC::CloseFigure()
{
    if (!Has() || !m_device->IsPathOpen())
        return FALSE;
    // Closing a figure only works while recording; it joins the figure's end back to its start.
    m_device->Path().Close();
    return TRUE;
}

BOOL CDC::StrokePath()
{
    // Only a finished, non-empty path can be used, and only once.
    if (!Has() || m_device->IsPathOpen() || m_device->Path().IsEmpty())
        return FALSE;
    CDeviceContext& device = Device();
    device.BeginDraw();
    cairo_t* cr = device.Cairo();
    CDeviceContext::Rop2Scope rop(device);
    if (!rop.Draws())
    {
        // Even when nothing is drawn, the path is used up.
        device.Path().Clear();
        return TRUE;
    }
    cairo_new_path(cr);
    // The path is replayed shifted to pixel centres so strokes cover whole pixels.
    device.Path().Replay(cr, 0.5);
    if (device.SetPenSource())
        device.StrokeWithPen(false);
    cairo_new_path(cr);
    device.Path().Clear();
    return TRUE;
}

BOOL CDC::FillPath()
{
    // Only a finished, non-empty path can be used, and only once.
    if (!Has() || m_device->IsPathOpen() || m_device->Path().IsEmpty())
        return FALSE;
    CDeviceContext& device = Device();
    device.BeginDraw();
    cairo_t* cr = device.Cairo();
    CDeviceContext::Rop2Scope rop(device);
    if (!rop.Draws())
    {
        device.Path().Clear();
        return TRUE;
    }
    cairo_new_path(cr);
    // Fills replay the path unshifted, like the polygon fill with a cosmetic pen.
    device.Path().Replay(cr, 0.0);
    cairo_set_fill_rule(cr, device.State().polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                                   : CAIRO_FILL_RULE_EVEN_ODD);
    if (device.SetBrushSource())
        cairo_fill(cr);
    cairo_new_path(cr);
    device.Path().Clear();
    return TRUE;
}

BOOL CDC::StrokeAndFillPath()
{
    // Only a finished, non-empty path can be used, and only once.
    if (!Has() || m_device->IsPathOpen() || m_device->Path().IsEmpty())
        return FALSE;
    CDeviceContext& device = Device();
    // FillPath clears the path, so a copy is taken and put back for StrokePath. The fill comes
    // first so the pen draws on top.
    const CGdiPath path = device.Path();
    FillPath();
    device.Path() = path;
    return StrokePath();
}

BOOL CDC::SelectClipPath(int mode)
{
    // Only a finished, non-empty path can be used, and only once.
    if (!Has() || m_device->IsPathOpen() || m_device->Path().IsEmpty())
        return FALSE;
    CDeviceContext& device = Device();
    const CGdiPath path = device.Path();
    // The path is used up before the clip is built, so it is gone even if the clip selection
    // fails.
    device.Path().Clear();
    // The region is built from the replayed path using the DC's fill mode, within the device
    // bounds.
    const CRegion shape = CRegion::FromPath([&](cairo_t* cr) { path.Replay(cr, 0.0); },
                                            device.State().polyFillMode, device.GetBounds());
    CRgn region;
    region.CreateFromRegion(shape);
    // The result is success unless the clip selection reports ERROR.
    return SelectClipRgn(&region, mode) != ERROR;
}
