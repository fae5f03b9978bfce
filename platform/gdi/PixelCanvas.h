#pragma once
// Direct access to the pixels of an image surface for what Cairo does not
// draw the GDI way: one-pixel lines that leave out their end point, raster
// operations, single pixels. Everything stays inside the surface and the
// clip region.

#include "gdi/Region.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

class CPixelCanvas
{
public:
    // `clip`: device pixels that may change; null for the whole surface.
    CPixelCanvas(cairo_surface_t* surface, const CRegion* clip);
    ~CPixelCanvas();
    CPixelCanvas(const CPixelCanvas&) = delete;
    CPixelCanvas& operator=(const CPixelCanvas&) = delete;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool IsVisible(int x, int y) const;
    std::uint32_t Get(int x, int y) const;
    // Sets a visible pixel, combined with the destination by a SetROP2 code.
    void Set(int x, int y, std::uint32_t pixel, int rop2);
    // Copies an opaque pixel onto the visible parts of a rectangle.
    void Fill(const RECT& rect, std::uint32_t pixel);
    // The visible parts of a rectangle (right and bottom edges outside).
    std::vector<RECT> VisibleRects(const RECT& rect) const;
    std::uint32_t* Row(int y)
    {
        return reinterpret_cast<std::uint32_t*>(m_data + static_cast<std::size_t>(y) * m_stride);
    }

    // A one-pixel line from (x0, y0) towards (x1, y1) with its end pixel
    // left out. `dashes` alternates drawn and skipped lengths (empty:
    // solid); `styleOffset` carries the pattern's position from line to
    // line. Skipped pixels take `gapPixel` when `gapOpaque`.
    void Line(int x0, int y0, int x1, int y1, std::uint32_t pixel, int rop2,
              const std::vector<int>& dashes, bool gapOpaque, std::uint32_t gapPixel,
              int& styleOffset);

private:
    void Touch(int left, int top, int right, int bottom);

    cairo_surface_t* m_surface;
    unsigned char* m_data;
    int m_stride;
    int m_width;
    int m_height;
    const CRegion* m_clip;
    bool m_simpleClip = true;
    RECT m_clipBox{0, 0, 0, 0};
    RECT m_dirty{0, 0, 0, 0};
};
