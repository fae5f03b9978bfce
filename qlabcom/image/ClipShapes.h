#pragma once
// The outlines a picture can be clipped to besides the rectangle and the
// ellipse (clipping shapes 2 to 7): a rounded rectangle, a diamond, a
// triangle, a hexagon, a five-pointed star and a heart. The shape library
// the label format names for them is not part of this system; these are
// our own, and a label that uses one shows its picture inside that shape.

#include "gdi/GdiTypes.h"

#include <vector>

namespace clipshape
{
constexpr int kFirstOutline = 2;
constexpr int kLastOutline = 7;

inline bool IsOutline(int shape)
{
    return shape >= kFirstOutline && shape <= kLastOutline;
}

// The polygon of an outline shape turned by `degrees` (as the label turns
// its objects) and then fitted so that its box fills the rectangle; empty
// for any other shape or an empty rectangle. Filled with the alternate
// rule.
std::vector<POINT> Outline(int shape, const RECT& rect, int degrees);

// The points of an outline shape that carry its handles while the picture
// is cropped: the corners of the straight shapes, the ends of the rounded
// rectangle's arcs and eight points round the heart. Taken from Outline,
// so they turn and fit with it.
std::vector<POINT> HandlePoints(int shape, const RECT& rect, int degrees);

// The rectangle handle (1 to 8, numbered as the label numbers them) whose
// edges a point moves: the outer thirds of the rectangle's width and
// height take the near edge; a point in the middle third on both takes the
// edge it leans to most; 0 for the very centre or an empty rectangle.
int EdgeHandleAt(POINT point, const RECT& rect);
} // namespace clipshape
