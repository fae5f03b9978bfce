#pragma once
// CImageDC: an off-screen picture to draw on, for captures, printed
// pictures and tests: a memory context with its own colour bitmap of the
// given size (a display of that many pixels and `dpi` dots per inch), or a
// monochrome one. Its pixels can be read and the picture saved.

#include "gdi/Bitmap.h"
#include "gdi/DC.h"

#include <cstdint>
#include <memory>

class CDib;

class CImageDC : public CDC
{
public:
    // The picture starts filled with `background`.
    CImageDC(int width, int height, COLORREF background = RGB(255, 255, 255), int dpi = 96,
             bool monochrome = false);
    ~CImageDC() override;

    bool IsValid() const { return GetSafeHdc() != nullptr; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // A device pixel's colour (no mapping, no clip); black outside.
    COLORREF GetDevicePixel(int x, int y);
    // The image surface after all drawing (0xXXRRGGBB pixels).
    cairo_surface_t* GetSurface();
    CBitmap& GetBitmap() { return m_bitmap; }
    // The picture in 24 bits, or 1 bit (black and white) when monochrome.
    std::unique_ptr<CDib> ToDib();

private:
    CBitmap m_bitmap;
    CBitmap* m_previous = nullptr;
    int m_width;
    int m_height;
};
