#pragma once
// Cairo drawing in the label's logical units: the context's own mapping of
// them onto the device, set on a Cairo context.

#include "gdi/DC.h"

#include <cairo.h>

inline void TransformToLogical(CDC* dc, cairo_t* cr)
{
    constexpr int kSpan = 7200;
    POINT p[3] = {{0, 0}, {kSpan, 0}, {0, kSpan}};
    dc->LPtoDP(p, 3);
    cairo_matrix_t m;
    cairo_matrix_init(&m, double(p[1].x - p[0].x) / kSpan, double(p[1].y - p[0].y) / kSpan,
                      double(p[2].x - p[0].x) / kSpan, double(p[2].y - p[0].y) / kSpan, p[0].x,
                      p[0].y);
    cairo_transform(cr, &m);
}
