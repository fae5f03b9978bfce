/*
 * Implements the helpers declared in TestImages.h. Each pixel helper reads device pixels of an
 * image context one at a time, and Keep writes the context's picture as a PNG file.
 */
#include "gdi/tests/TestImages.h"

#include "gdi/Dib.h"
#include "gdi/ImageFile.h"

namespace gditest
{

namespace
{

// A rectangle with no width or height, such as the default {0, 0, 0, 0}, stands for the whole
// image; any other rectangle is used as given and is not cut to the image.
RECT Whole(CImageDC& dc, RECT rect)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return {0, 0, dc.GetWidth(), dc.GetHeight()};
    return rect;
}

} // namespace

int CountPixels(CImageDC& dc, COLORREF color, RECT rect)
{
    rect = Whole(dc, rect);
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            count += dc.GetDevicePixel(x, y) == color;
    return count;
}

int CountOther(CImageDC& dc, COLORREF background, RECT rect)
{
    rect = Whole(dc, rect);
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            count += dc.GetDevicePixel(x, y) != background;
    return count;
}

CRect InkBounds(CImageDC& dc, COLORREF background)
{
    // The bounds start inverted, with left at the width and right at 0, so the first ink pixel
    // sets all four sides; right and bottom take x + 1 and y + 1 to stay exclusive.
    CRect bounds(dc.GetWidth(), dc.GetHeight(), 0, 0);
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
            if (dc.GetDevicePixel(x, y) != background)
            {
                bounds.left = std::min<LONG>(bounds.left, x);
                bounds.top = std::min<LONG>(bounds.top, y);
                bounds.right = std::max<LONG>(bounds.right, x + 1);
                bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
            }
    // With no ink, the bounds stay inverted and count as empty, so they become the zero rectangle.
    if (bounds.IsRectEmpty())
        bounds.SetRectEmpty();
    return bounds;
}

void Keep(CImageDC& dc, const std::string& name)
{
    const auto dib = dc.ToDib();
    CString error;
    // If ToDib fails nothing is written, and a failed save is not reported.
    if (dib)
        CImageFile::Save(CString((name + ".png").c_str()), *dib, ImageFormat::Png, error);
}

} // namespace gditest
