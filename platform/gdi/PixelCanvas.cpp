/*
 * Writes pixels straight into the memory of a 32-bit Cairo image surface. The constructor flushes
 * the surface, caches its data, stride and size, and trims the clip to a box inside the surface.
 * Set and Fill test every pixel or rectangle against that box and, for a clip of several
 * rectangles, the region itself. Line tests the box once for its fast path. Each write grows a
 * dirty rectangle, and the destructor reports it to Cairo, so the canvas should be destroyed
 * before Cairo draws on the surface again.
 */
#include "gdi/PixelCanvas.h"

#include "gdi/GdiConstants.h"
#include "gdi/RasterOp.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

CPixelCanvas::CPixelCanvas(cairo_surface_t* surface, const CRegion* clip)
    : m_surface(surface), m_clip(clip)
{
    // Flushing first makes Cairo finish pending drawing before the memory is touched directly.
    cairo_surface_flush(surface);
    m_data = cairo_image_surface_get_data(surface);
    m_stride = cairo_image_surface_get_stride(surface);
    m_width = cairo_image_surface_get_width(surface);
    m_height = cairo_image_surface_get_height(surface);
    m_clipBox = {0, 0, m_width, m_height};
    if (clip != nullptr)
    {
        const RECT bounds = clip->GetBounds();
        // A clip reaching past the surface is trimmed to it. A clip of one rectangle or none needs
        // no test beyond this box.
        m_clipBox = {std::max<LONG>(bounds.left, 0), std::max<LONG>(bounds.top, 0),
                     std::min<LONG>(bounds.right, m_width),
                     std::min<LONG>(bounds.bottom, m_height)};
        m_simpleClip = clip->GetRectCount() <= 1;
    }
    // Starts inverted, with left at the width and right at 0, so the first Touch sets it and an
    // untouched canvas marks nothing.
    m_dirty = {m_width, m_height, 0, 0};
}

CPixelCanvas::~CPixelCanvas()
{
    if (m_dirty.right > m_dirty.left && m_dirty.bottom > m_dirty.top)
        cairo_surface_mark_dirty_rectangle(m_surface, m_dirty.left, m_dirty.top,
                                           m_dirty.right - m_dirty.left,
                                           m_dirty.bottom - m_dirty.top);
}

bool CPixelCanvas::IsVisible(int x, int y) const
{
    if (x < m_clipBox.left || y < m_clipBox.top || x >= m_clipBox.right || y >= m_clipBox.bottom)
        return false;
    // Nothing outside the box is visible. Inside it, only a clip of several rectangles needs the
    // region test.
    return m_simpleClip || m_clip->Contains(x, y);
}

std::uint32_t CPixelCanvas::Get(int x, int y) const
{
    // A point outside the surface reads as 0 instead of reading memory.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return reinterpret_cast<const std::uint32_t*>(m_data +
                                                  static_cast<std::size_t>(y) * m_stride)[x];
}

void CPixelCanvas::Touch(int left, int top, int right, int bottom)
{
    m_dirty.left = std::min<LONG>(m_dirty.left, left);
    m_dirty.top = std::min<LONG>(m_dirty.top, top);
    m_dirty.right = std::max<LONG>(m_dirty.right, right);
    m_dirty.bottom = std::max<LONG>(m_dirty.bottom, bottom);
}

void CPixelCanvas::Set(int x, int y, std::uint32_t pixel, int rop2)
{
    if (!IsVisible(x, y))
        return;
    std::uint32_t& target = Row(y)[x];
    // R2_COPYPEN stores the pixel with full alpha. Other codes combine it with the destination
    // through ApplyRop2, whose result is also opaque.
    target = rop2 == R2_COPYPEN ? (pixel | 0xFF000000u) : rasterop::ApplyRop2(rop2, pixel, target);
    Touch(x, y, x + 1, y + 1);
}

void CPixelCanvas::Fill(const RECT& rect, std::uint32_t pixel)
{
    // Filled pixels always get full alpha.
    pixel |= 0xFF000000u;
    for (const RECT& r : VisibleRects(rect))
    {
        for (int y = r.top; y < r.bottom; ++y)
            std::fill(Row(y) + r.left, Row(y) + r.right, pixel);
        Touch(r.left, r.top, r.right, r.bottom);
    }
}

std::vector<RECT> CPixelCanvas::VisibleRects(const RECT& rect) const
{
    // Clipped to the box first. An empty result gives no rectangles, a simple clip gives this one,
    // and otherwise the clip region's rectangles within it are returned.
    RECT r{std::max<LONG>(rect.left, m_clipBox.left), std::max<LONG>(rect.top, m_clipBox.top),
           std::min<LONG>(rect.right, m_clipBox.right),
           std::min<LONG>(rect.bottom, m_clipBox.bottom)};
    std::vector<RECT> result;
    if (r.right <= r.left || r.bottom <= r.top)
        return result;
    if (m_simpleClip)
    {
        result.push_back(r);
        return result;
    }
    CRegion visible(r);
    visible.Intersect(*m_clip);
    for (int i = 0; i < visible.GetRectCount(); ++i)
        result.push_back(visible.GetRect(i));
    return result;
}

void CPixelCanvas::Line(int x0, int y0, int x1, int y1, std::uint32_t pixel, int rop2,
                        const std::vector<int>& dashes, bool gapOpaque, std::uint32_t gapPixel,
                        int& styleOffset)
{
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    // Bresenham stepping with error dx - dy. From (0,0) to (4,2): dx 4, dy 2, steps 4, and the
    // pixels are (0,0), (1,0), (2,1), (3,1), with (4,2) not drawn.
    const int steps = std::max(dx, dy); // the end pixel is left out
    const int period = dashes.empty() ? 0 : std::accumulate(dashes.begin(), dashes.end(), 0);
    // A line wholly outside the visible box needs no steps.
    if (std::max(x0, x1) < m_clipBox.left || std::min(x0, x1) >= m_clipBox.right ||
        std::max(y0, y1) < m_clipBox.top || std::min(y0, y1) >= m_clipBox.bottom)
    {
        // The pattern still advances by the skipped line's length, so the next line's dashes stay
        // in step.
        styleOffset += steps;
        return;
    }
    int x = x0, y = y0;
    int error = dx - dy;
    // The usual line: solid, copied, wholly inside a one-rectangle clip.
    // Its pixels are written without a test each.
    const bool inside = period == 0 && rop2 == R2_COPYPEN && m_simpleClip &&
                        std::min(x0, x1) >= m_clipBox.left && std::max(x0, x1) < m_clipBox.right &&
                        std::min(y0, y1) >= m_clipBox.top && std::max(y0, y1) < m_clipBox.bottom;
    if (inside)
    {
        pixel |= 0xFF000000u;
        for (int i = 0; i < steps; ++i)
        {
            Row(y)[x] = pixel;
            const int e2 = 2 * error;
            if (e2 > -dy)
            {
                error -= dy;
                x += sx;
            }
            if (e2 < dx)
            {
                error += dx;
                y += sy;
            }
        }
        // The marked box spans both end points, one past the larger of each.
        if (steps > 0)
            Touch(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1);
        styleOffset += steps;
        return;
    }
    for (int i = 0; i < steps; ++i)
    {
        bool on = true;
        if (period > 0)
        {
            // Walks the dash lengths to find the one this pixel falls in. With dashes {3, 2} the
            // period is 5; position 4 passes the 3 to reach k = 1, which is odd, so the pixel is a
            // gap.
            int position = (styleOffset + i) % period;
            std::size_t k = 0;
            while (position >= dashes[k])
            {
                position -= dashes[k];
                ++k;
            }
            on = (k % 2) == 0;
        }
        // Gaps are left alone unless gapOpaque is set; then they get gapPixel with the same raster
        // operation.
        if (on)
            Set(x, y, pixel, rop2);
        else if (gapOpaque)
            Set(x, y, gapPixel, rop2);
        const int e2 = 2 * error;
        if (e2 > -dy)
        {
            error -= dy;
            x += sx;
        }
        if (e2 < dx)
        {
            error += dx;
            y += sy;
        }
    }
    // Added for the whole line, whatever was drawn, so consecutive lines continue one pattern.
    styleOffset += steps;
}
