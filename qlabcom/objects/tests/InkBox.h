// The device box of every pixel of an image context that is not white.
#pragma once

#include "gdi/ImageDC.h"

#include <algorithm>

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
