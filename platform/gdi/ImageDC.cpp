/*
 * Draws off screen into a bitmap the context owns. The constructor creates and selects that
 * bitmap. GetSurface and GetDevicePixel flush pending drawing before reading its cairo image, and
 * ToDib copies the finished picture out.
 */
#include "gdi/ImageDC.h"

#include "gdi/BitmapHandle.h"
#include "gdi/DeviceContext.h"
#include "gdi/Dib.h"
#include "gdi/GdiColor.h"

CImageDC::CImageDC(int width, int height, COLORREF background, int dpi, bool monochrome)
    : m_width(width), m_height(height)
{
    // On failure it returns before attaching a device or selecting the bitmap, so m_previous stays
    // null and the destructor selects nothing.
    if (!m_bitmap.CreateBitmap(width, height, 1, monochrome ? 1 : 32, nullptr))
        return;
    AttachDevice(CDeviceContext::CreateMemory(CDeviceCaps::Display(width, height, dpi)));
    m_previous = SelectObject(&m_bitmap);
    // The background colour in force is saved around the fill and put back, so later drawing keeps
    // it.
    const COLORREF bk = GetBkColor();
    FillSolidRect(0, 0, width, height, background);
    SetBkColor(bk);
}

CImageDC::~CImageDC()
{
    if (m_previous != nullptr)
        SelectObject(m_previous);
}

cairo_surface_t* CImageDC::GetSurface()
{
    if (!IsValid())
        return nullptr;
    Flush();
    const auto bitmap = std::dynamic_pointer_cast<CBitmapHandle>(m_bitmap.GetHandleObject());
    if (!bitmap)
        return nullptr;
    // cairo needs a flush before a surface's data is read directly.
    cairo_surface_flush(bitmap->GetSurface());
    return bitmap->GetSurface();
}

COLORREF CImageDC::GetDevicePixel(int x, int y)
{
    cairo_surface_t* surface = GetSurface();
    if (surface == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return RGB(0, 0, 0);
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(surface) +
        static_cast<std::size_t>(y) * cairo_image_surface_get_stride(surface));
    return gdicolor::FromPixel(row[x]);
}

std::unique_ptr<CDib> CImageDC::ToDib()
{
    if (!IsValid())
        return nullptr;
    Flush();
    return m_bitmap.ToDib();
}
