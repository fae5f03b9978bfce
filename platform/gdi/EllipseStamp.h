#pragma once
// Small ellipses on an off-screen bitmap, drawn by stamping: the coverage of
// the fill and of the outline is rendered once per size and pen into alpha
// masks, which are then painted at each place with the brush and the pen.
// A grid of many equal circles (a plot cell per thread) then costs two mask
// paints per circle instead of building, flattening and rasterising the
// curves each time.
//
// Rasterising works on a grid that whole-pixel moves leave unchanged, so a
// stamp gives the pixels the curves themselves give. Only what keeps it so
// is stamped: a plain copy (R2_COPYPEN), a solid or no brush, an unstyled
// pen, no transformation, the whole stamp on the bitmap and inside a
// rectangular clip.

#include "base/WinTypes.h"

#include <cairo.h>

class CDeviceContext;

namespace ellipsestamp
{

// The ellipse's outline as a new Cairo sub-path: the one path both the
// general drawing and the stamps are made from.
void AddPath(cairo_t* cr, double cx, double cy, double rx, double ry);

// Draws the ellipse centred at (cx, cy) with radii rx, ry (device pixels)
// in the way CDC::Ellipse does, when it can be stamped. `box` is its
// bounding box in device pixels. False, having drawn nothing, when it cannot.
bool Draw(CDeviceContext& device, const RECT& box, double cx, double cy, double rx, double ry);

// On by default. Tests turn it off to draw the same ellipses the general way.
void SetEnabled(bool enabled);
// How many ellipses this thread has stamped: tests see the stamps are used.
unsigned long long StampedCount();

} // namespace ellipsestamp
