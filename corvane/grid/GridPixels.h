#pragma once
// Moving the pixels of a grid section's picture, as a scroll does: the
// pixels inside a rectangle move by (dx, dy) within it, and what they leave
// keeps its old pixels until it is drawn again.

#include "base/Rect.h"

#include <cairo.h>

void MoveGridPixels(cairo_surface_t* surface, const CRect& moved, int dx, int dy);
