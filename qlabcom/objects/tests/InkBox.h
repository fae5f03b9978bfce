// The device box of every pixel of an image context that is not white.
#pragma once

#include "gdi/ImageDC.h"

#include <algorithm>
#include <vector>

inline CRect InkBox(CImageDC& dc)
{
    CRect box(dc.GetWidth(), dc.GetHeight(), -1, -1);
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
            if (dc.GetDevicePixel(x, y) != RGB(255, 255, 255))
            {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// Every pixel of an image context, row by row: two drawings compare whole.
inline std::vector<COLORREF> DevicePixels(CImageDC& dc)
{
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<size_t>(dc.GetWidth()) * static_cast<size_t>(dc.GetHeight()));
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
            pixels.push_back(dc.GetDevicePixel(x, y));
    return pixels;
}
