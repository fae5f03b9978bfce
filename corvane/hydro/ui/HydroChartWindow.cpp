#include "ui/HydroChartWindow.h"

#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

CHydroChartWindow::CHydroChartWindow(wxWindow* parent, int id, CHydroChart chart)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_chart(std::move(chart))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CHydroChartWindow::OnPaint, this);
}

void CHydroChartWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC paintDC(this);
    wxGraphicsContext* context = paintDC.GetGraphicsContext();
    cairo_t* cr = context ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    const wxSize size = GetClientSize();
    if (cr == nullptr || size.x <= 0 || size.y <= 0)
        return;
    CCairoDC dc(cr, CDeviceCaps::Display(size.x, size.y));
    m_chart.Draw(dc, CRect(0, 0, size.x, size.y));
}
