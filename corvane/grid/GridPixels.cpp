/*
 * Scrolls the pixels inside a rectangle of a cairo image surface by (dx, dy) in place, treating
 * each pixel as 4 bytes and clipping the rectangle to the surface. Example: columns 0 to 100 with
 * dx 10 copy source columns 0 to 90 into columns 10 to 100.
 */
#include "grid/GridPixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

void MoveGridPixels(cairo_surface_t* surface, const CRect& moved, int dx, int dy)
{
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int left = std::max(0, static_cast<int>(moved.left));
    const int top = std::max(0, static_cast<int>(moved.top));
    const int right = std::min(width, static_cast<int>(moved.right));
    const int bottom = std::min(height, static_cast<int>(moved.bottom));
    // The target rectangle: the moved one shifted and kept inside itself.
    const int x0 = std::max(left, left + dx);
    const int x1 = std::min(right, right + dx);
    const int y0 = std::max(top, top + dy);
    const int y1 = std::min(bottom, bottom + dy);
    // A shift as large as the rectangle leaves nothing to copy.
    if (x1 <= x0 || y1 <= y0)
        return;
    // Flushing before touching the data and marking it dirty afterwards keeps cairo in step with
    // the direct writes.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 4;
    auto move = [&](int y)
    {
        // memmove copes with the overlap inside a row when dx shifts it sideways.
        std::memmove(data + static_cast<std::ptrdiff_t>(y) * stride + x0 * 4,
                     data + static_cast<std::ptrdiff_t>(y - dy) * stride + (x0 - dx) * 4, bytes);
    };
    // Rows are taken in the order that reads each before it is overwritten.
    if (dy > 0)
        for (int y = y1 - 1; y >= y0; --y)
            move(y);
    else
        for (int y = y0; y < y1; ++y)
            move(y);
    cairo_surface_mark_dirty(surface);
}
