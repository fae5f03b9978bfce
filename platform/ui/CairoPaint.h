#pragma once
// A window's paint handler drawing through a CDC over the window's own Cairo
// context, for windows whose drawing is shared with printing and pictures.

#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/window.h>

// Paints `window` through `draw(CDC&, CSize client)`; draws nothing while the
// window has no area or its paint context has no Cairo behind it. Call it
// from the window's paint handler only.
template <typename Draw> void PaintWithCDC(wxWindow& window, Draw&& draw)
{
    wxPaintDC paintDC(&window);
    wxGraphicsContext* context = paintDC.GetGraphicsContext();
    cairo_t* cr = context ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    const wxSize size = window.GetClientSize();
    if (cr == nullptr || size.x <= 0 || size.y <= 0)
        return;
    CCairoDC dc(cr, CDeviceCaps::Display(size.x, size.y));
    draw(static_cast<CDC&>(dc), CSize(size.x, size.y));
}
