/*
 * Draws a source's whole page into a new 32-bit bitmap of the given size. The page is mapped into
 * a grey image context, which is then copied through a memory DC. A page with no area, or a size
 * of 8 pixels or less on either side, gives null.
 */
#include "windows/PageThumbnail.h"

#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"

#include <algorithm>

namespace
{
constexpr COLORREF kThumbnailGround = RGB(171, 171, 171);
} // namespace

std::unique_ptr<CBitmap> PageThumbnail(ILabelPreviewSource& source, SIZE size)
{
    const CRect page = source.GetPageRect();
    if (page.Width() <= 0 || page.Height() <= 0 || size.cx <= 8 || size.cy <= 8)
        return nullptr;
    CImageDC drawn(size.cx, size.cy, kThumbnailGround);
    // The tighter axis sets the scale, so the page keeps its shape. For example, 2880 units into
    // 200 pixels gives 192/2880.
    const double scale =
        std::min(double(size.cx - 8) / page.Width(), double(size.cy - 8) / page.Height());
    drawn.SetMapMode(MM_ANISOTROPIC);
    drawn.SetWindowOrg(page.left, page.top);
    drawn.SetWindowExt(page.Width(), page.Height());
    drawn.SetViewportOrg(4, 4);
    // The max with 1 keeps a very thin page from mapping to a zero extent.
    drawn.SetViewportExt(std::max(1, int(page.Width() * scale)),
                         std::max(1, int(page.Height() * scale)));
    source.DrawPage(&drawn);
    // The mapping is put back to pixels so BitBlt copies the picture 1:1.
    drawn.SetMapMode(MM_TEXT);
    drawn.SetViewportOrg(0, 0);
    drawn.SetWindowOrg(0, 0);
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* previous = memory.SelectObject(bitmap.get());
    memory.BitBlt(0, 0, size.cx, size.cy, &drawn, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
    return bitmap;
}
