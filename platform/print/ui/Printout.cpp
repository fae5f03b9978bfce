/*
 * Renders the printable's pages into bitmaps for the preview. The constructor prepares the pages
 * once, and HasPage and GetPageInfo report that prepared range. RenderPage maps the sheet onto the
 * bitmap's Cairo context and then hands a CCairoDC to the printable's OnPrint.
 */
#include "print/ui/Printout.h"

#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"
#include "print/Printable.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>

CPrintout::CPrintout(IPrintable& printable, const CPrintInfo& info, const wxString& title)
    : wxPrintout(title), m_printable(printable), m_info(info)
{
    // Set before OnPreparePrinting, so the printable prepares its pages knowing they are for a
    // preview.
    m_info.m_bPreview = TRUE;
    // When preparation fails, HasPage is false for every page and the reported maximum page is 0.
    m_bPrepared = m_printable.OnPreparePrinting(m_info);
}

bool CPrintout::HasPage(int page)
{
    return m_bPrepared && page >= static_cast<int>(m_info.GetMinPage()) &&
           page <= static_cast<int>(m_info.GetMaxPage());
}

void CPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = static_cast<int>(m_info.GetMinPage());
    *maxPage = m_bPrepared ? static_cast<int>(m_info.GetMaxPage()) : 0;
    *pageFrom = *minPage;
    *pageTo = *maxPage;
}

bool CPrintout::OnPrintPage(int)
{
    // Pages are drawn by RenderPage; wx's own print path is never taken.
    return false;
}

bool CPrintout::RenderPage(wxBitmap& bitmap, int page)
{
    if (!HasPage(page) || !bitmap.IsOk())
        return false;
    wxMemoryDC memory(bitmap);
    memory.SetBackground(*wxWHITE_BRUSH);
    memory.Clear();
    wxGraphicsContext* graphics = memory.GetGraphicsContext();
    auto* cr = graphics ? static_cast<cairo_t*>(graphics->GetNativeContext()) : nullptr;
    if (cr == nullptr)
        return false;
    const CDevMode& mode = m_info.m_devMode;
    const CDeviceCaps caps = mode.GetPageCaps();
    cairo_save(cr);
    // Drawing starts from plain bitmap pixels, dropping any transform the DC's graphics context
    // carried.
    cairo_identity_matrix(cr);
    const double width = bitmap.GetWidth();
    const double height = bitmap.GetHeight();
    const double sheetWidth = caps.physicalWidth;
    const double sheetHeight = caps.physicalHeight;
    if (m_printable.GetViewRotation(static_cast<UINT>(page)) == 90)
    {
        // A page drawn across the sheet is shown upright: turned a quarter
        // clockwise and fitted into the sheet's picture, the rest grey.
        const double scale = std::min(width / sheetHeight, height / sheetWidth);
        // Example: a 1000×1400 sheet in an 800×500 bitmap gives scale = min(800/1400, 500/1000) =
        // 0.5, so a 700×500 picture sits at left 50, top 0.
        const double left = (width - scale * sheetHeight) / 2;
        const double top = (height - scale * sheetWidth) / 2;
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, left, top, scale * sheetHeight, scale * sheetWidth);
        cairo_fill(cr);
        cairo_translate(cr, left, top);
        cairo_scale(cr, scale, scale);
        // With the rotation below, a sheet point (x, y) lands at (sheetHeight − y, x) before
        // scaling, so the sheet's top edge runs down the picture's right side.
        cairo_translate(cr, sheetHeight, 0);
        cairo_rotate(cr, M_PI / 2);
    }
    else
    {
        // Each axis is scaled on its own, so the picture keeps the sheet's proportions only when
        // the bitmap has them.
        cairo_scale(cr, width / sheetWidth, height / sheetHeight);
    }
    // Pages are laid out inside the printable area, which starts this far
    // into the sheet.
    cairo_translate(cr, caps.physicalOffsetX, caps.physicalOffsetY);
    {
        CCairoDC dc(cr, caps);
        m_info.m_nCurPage = static_cast<UINT>(page);
        // The printable draws in printer pixels of the printable area.
        m_info.m_rectDraw.SetRect(0, 0, caps.horzRes, caps.vertRes);
        m_printable.OnPrint(dc, m_info);
    }
    cairo_restore(cr);
    return true;
}
