/*
 * Owns a chart and paints it by handing a CDC and the window's current size to the chart's Draw,
 * which covers the rectangle from (0, 0) to that size.
 */
#include "hydro/ui/HydroChartWindow.h"

#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"
#include "ui/CairoPaint.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

CHydroChartWindow::CHydroChartWindow(wxWindow* parent, int id, CHydroChart chart)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_chart(std::move(chart))
{
    // With wxBG_STYLE_PAINT nothing erases the background, so OnPaint must cover the whole window,
    // and the chart's rectangle does.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CHydroChartWindow::OnPaint, this);
}

void CHydroChartWindow::OnPaint(wxPaintEvent&)
{
    PaintWithCDC(*this, [&](CDC& dc, const CSize& size)
                 { m_chart.Draw(dc, CRect(0, 0, size.cx, size.cy)); });
}
