/*
 * Shows a picture drawn through CDC by a Painter or by a subclass's DrawItem. Each paint event
 * hands the whole client rectangle to DrawItem.
 */
#include "instruments/ui/DrawnWindow.h"

#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"
#include "ui/CairoPaint.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

CDrawnWindow::CDrawnWindow(wxWindow* parent, int id, const wxSize& size, Painter painter)
    : wxWindow(parent, id, wxDefaultPosition, size, wxFULL_REPAINT_ON_RESIZE),
      m_painter(std::move(painter))
{
    // The paint handler covers the whole window, so wxWidgets does no background erase and nothing
    // flickers between erase and draw.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    Bind(wxEVT_PAINT, &CDrawnWindow::OnPaint, this);
}

void CDrawnWindow::SetPainter(Painter painter)
{
    m_painter = std::move(painter);
    // Refresh(false) repaints without erasing, matching the paint-only background style.
    Refresh(false);
}

void CDrawnWindow::DrawItem(CDC& dc, const CRect& rect)
{
    if (m_painter)
        m_painter(dc, rect);
}

void CDrawnWindow::OnPaint(wxPaintEvent&)
{
    PaintWithCDC(*this,
                 [&](CDC& dc, const CSize& size) { DrawItem(dc, CRect(0, 0, size.cx, size.cy)); });
}
