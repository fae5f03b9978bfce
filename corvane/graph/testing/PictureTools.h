#pragma once
// What the graph and plot tests count in a picture and keep of it.

#include "base/Rect.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"

#include <memory>
#include <string>

namespace graphtest
{

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);

// Pixels of exactly `colour` inside the box.
inline int Count(CImageDC& dc, COLORREF colour, const CRect& box)
{
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += dc.GetDevicePixel(x, y) == colour ? 1 : 0;
    return count;
}

// Leaves the picture as "<name>.png" in the test's folder for a person to
// look at.
inline void SavePicture(CImageDC& dc, const std::string& name)
{
    const std::unique_ptr<CDib> dib = dc.ToDib();
    CString error;
    if (dib)
        CImageFile::Save(CString((name + ".png").c_str()), *dib, ImageFormat::Png, error);
}

} // namespace graphtest
