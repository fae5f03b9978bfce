/*
 * Allocates the pixel store and addresses pixels in it; sides out of range leave the width, height
 * and pixels empty.
 */
#include "video/FrameBitmap.h"

#include <cassert>

CFrameBitmap::CFrameBitmap(int width, int height)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return;
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<std::size_t>(width) * height * kBytesPerPixel, 0);
}

const BYTE* CFrameBitmap::GetPixel(int x, int y) const
{
    assert(x >= 0 && x < m_width && y >= 0 && y < m_height);
    // Pixel (2, 1) of a picture 4 pixels wide starts at byte (1 * 4 + 2) * 3 = 18.
    return m_pixels.data() + (static_cast<std::size_t>(y) * m_width + x) * kBytesPerPixel;
}

std::unique_ptr<CFrameBitmap> CFrameBitmap::Clone() const
{
    auto copy = std::make_unique<CFrameBitmap>(m_width, m_height);
    copy->m_pixels = m_pixels;
    return copy;
}
