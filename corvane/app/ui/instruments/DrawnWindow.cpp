/*
 * A plain window whose content comes from a painter callback or an overriding DrawItem, drawn
 * through a CDC on the paint DC's cairo context.
 */
#include "instruments/DrawnWindow.h"

#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

CDrawnWindow::CDrawnWindow(wxWindow* parent, int id, const wxSize& size, Painter painter)
    : wxWindow(parent, id, wxDefaultPosition, size, wxFULL_REPAINT_ON_RESIZE),
      m_painter(std::move(painter))
{
    // The paint-only background style and full repaint on resize mean each paint redraws the whole
    // client area without the system erasing it first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    Bind(wxEVT_PAINT, &CDrawnWindow::OnPaint, this);
}

void CDrawnWindow::SetPainter(Painter painter)
{
    m_painter = std::move(painter);
    Refresh(false);
}

// Subclasses override this to draw without a painter; an empty painter draws nothing.
void CDrawnWindow::DrawItem(CDC& dc, const CRect& rect)
{
    if (m_painter)
        m_painter(dc, rect);
}

void CDrawnWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC paintDC(this);
    wxGraphicsContext* context = paintDC.GetGraphicsContext();
    cairo_t* cr = context ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    const wxSize size = GetClientSize();
    // Nothing is drawn without a cairo context or when the window has no area.
    if (cr == nullptr || size.x <= 0 || size.y <= 0)
        return;
    CCairoDC dc(cr, CDeviceCaps::Display(size.x, size.y));
    DrawItem(dc, CRect(0, 0, size.x, size.y));
}
