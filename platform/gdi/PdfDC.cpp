/*
 * Opens a PDF file as a paged drawing target. Both Create overloads first call DeleteDC, then
 * check the page size and resolution, and convert millimetres to PDF points. They then hand over
 * to CreatePages, which makes the Cairo PDF surface, attaches a paged device context built on it
 * and marks the context as printing.
 */
#include "gdi/PdfDC.h"

#include "gdi/DeviceContext.h"

#include <cairo-pdf.h>

CPdfDC::~CPdfDC()
{
    DeleteDC();
}

namespace
{
// 72 points to the inch over 25.4 mm to the inch: a 210 mm page width becomes about 595.3 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
} // namespace

bool CPdfDC::Create(const CString& path, double widthMm, double heightMm, int dpi, CString& error)
{
    // Called before the checks, so a failed Create also leaves no earlier device attached.
    DeleteDC();
    if (widthMm <= 0 || heightMm <= 0 || dpi <= 0)
    {
        error = "The page has no size or resolution.";
        return false;
    }
    return CreatePages(path, widthMm * kPointsPerMm, heightMm * kPointsPerMm,
                       CDeviceCaps::Page(widthMm, heightMm, dpi), error);
}

bool CPdfDC::Create(const CString& path, double widthMm, double heightMm, const CDeviceCaps& caps,
                    CString& error)
{
    DeleteDC();
    // Only the horizontal resolution of caps is tested here.
    if (widthMm <= 0 || heightMm <= 0 || caps.logPixelsX <= 0)
    {
        error = "The page has no size or resolution.";
        return false;
    }
    return CreatePages(path, widthMm * kPointsPerMm, heightMm * kPointsPerMm, caps, error);
}

bool CPdfDC::CreatePages(const CString& path, double widthPt, double heightPt,
                         const CDeviceCaps& caps, CString& error)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(path.ToUtf8().c_str(), widthPt, heightPt);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        error.Format("The PDF file \"%s\" cannot be written: %s", path.GetString(),
                     cairo_status_to_string(cairo_surface_status(surface)));
        cairo_surface_destroy(surface);
        return false;
    }
    // The device context is built on the surface, and then this function's own Cairo reference is
    // dropped.
    AttachDevice(CDeviceContext::CreatePaged(surface, caps));
    cairo_surface_destroy(surface);
    m_bPrinting = TRUE;
    return true;
}
