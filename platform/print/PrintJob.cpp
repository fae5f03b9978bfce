/*
 * Drives an IPrintable through one pass over the info's page range, either into a PDF surface or
 * into one Cairo image per page saved as PNG. Each pass calls OnBeginPrinting once, OnPrint once a
 * page with m_nCurPage and m_rectDraw set first, and OnEndPrinting once. RenderPdf also records
 * each page's view rotation, which RenderUprightPdf hands to PdfPageRotation.
 */
#include "print/PrintJob.h"

#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"
#include "gdi/PdfDC.h"
#include "print/PdfPageRotation.h"
#include "print/Printable.h"

#include <cairo.h>

#include <memory>

CPrintJob::CPrintJob(IPrintable& printable, const CString& title)
    : m_printable(printable), m_strTitle(title)
{
}

bool CPrintJob::Prepare(CPrintInfo& info)
{
    return m_printable.OnPreparePrinting(info);
}

bool CPrintJob::RenderPdf(CPrintInfo& info, const CString& path, CString& error)
{
    const CDevMode& mode = info.m_devMode;
    CPdfDC dc;
    if (!dc.Create(path, mode.GetPageWidthMm(), mode.GetPageHeightMm(), mode.GetPageCaps(), error))
        return false;
    dc.StartDoc(m_strTitle);
    m_printable.OnBeginPrinting(dc, info);
    // Cleared on each run so that index 0 is the range's first page, which is also the first page
    // in the file, the order PdfPageRotation counts in.
    m_viewRotations.clear();
    for (UINT page = info.GetFromPage(); page <= info.GetToPage(); ++page)
    {
        m_viewRotations.push_back(m_printable.GetViewRotation(page));
        info.m_nCurPage = page;
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.StartPage();
        m_printable.OnPrint(dc, info);
        dc.EndPage();
    }
    m_printable.OnEndPrinting(dc, info);
    dc.EndDoc();
    return true;
}

bool CPrintJob::RenderUprightPdf(CPrintInfo& info, const CString& path, CString& error)
{
    if (!RenderPdf(info, path, error))
        return false;
    CString turnError;
    // A failed turn leaves the PDF as drawn and the job still succeeds; the reason for the failure
    // is dropped.
    PdfPageRotation::Apply(path, m_viewRotations, turnError);
    return true;
}

bool CPrintJob::RenderPng(CPrintInfo& info, const std::function<CString(UINT page)>& pathOfPage,
                          std::vector<CString>& written, CString& error)
{
    const CDevMode& mode = info.m_devMode;
    const CDeviceCaps caps = mode.GetPageCaps();
    using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
    bool begun = false;
    // With an empty range (from past to), no callback runs and no file is written.
    for (UINT page = info.GetFromPage(); page <= info.GetToPage(); ++page)
    {
        Surface surface(
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, caps.physicalWidth, caps.physicalHeight),
            cairo_surface_destroy);
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        {
            error = "There is not enough memory for the page picture.";
            return false;
        }
        Context cr(cairo_create(surface.get()), cairo_destroy);
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        // The canvas is the whole sheet painted white; the shift puts the drawing origin at the
        // printable area's corner, matching the horzRes by vertRes rectangle.
        cairo_translate(cr.get(), caps.physicalOffsetX, caps.physicalOffsetY);
        {
            // The scope ends the CCairoDC before the surface is flushed and saved. OnBeginPrinting
            // gets the first page's DC, and OnEndPrinting gets the last page's.
            CCairoDC dc(cr.get(), caps);
            if (!begun)
            {
                m_printable.OnBeginPrinting(dc, info);
                begun = true;
            }
            info.m_nCurPage = page;
            info.m_rectDraw.SetRect(0, 0, caps.horzRes, caps.vertRes);
            m_printable.OnPrint(dc, info);
            if (page == info.GetToPage())
                m_printable.OnEndPrinting(dc, info);
        }
        cairo_surface_flush(surface.get());
        const CString path = pathOfPage(page);
        const cairo_status_t status =
            cairo_surface_write_to_png(surface.get(), path.ToUtf8().c_str());
        if (status != CAIRO_STATUS_SUCCESS)
        {
            error.Format("The picture \"%s\" cannot be written: %s", path.GetString(),
                         cairo_status_to_string(status));
            return false;
        }
        written.push_back(path);
    }
    return true;
}
