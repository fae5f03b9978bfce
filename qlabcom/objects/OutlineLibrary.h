#pragma once
// The outlines of the label's decorative shapes (background designs and
// pattern frames), by shape number. The shapes of the original outline
// library are not part of this system: these are simple placeholders of our
// own (a band with corner marks for the frames, a border and a star for the
// backgrounds) that keep the record the drawing expects.

#include "base/WinTypes.h"
#include "gdi/GdiTypes.h"

#include <vector>

// One polygon set: its polygons' vertex counts, the vertices, and which of
// two colours fills it.
struct COutlinePolygons
{
    std::vector<int> counts;
    std::vector<POINT> points;
    int colourRole = 0;
};

namespace outlinelibrary
{
// The outlines of a shape at the size of a target rectangle and turned by
// the rotation; empty when the number names no shape.
std::vector<COutlinePolygons> Outlines(int shape, const RECT& rect, int rotation);
// The flag word of a shape (bits 0-2: outline the light sets).
int ShapeFlags(int shape);
// The number of pattern frames.
constexpr int kPatternFrames = 45;
} // namespace outlinelibrary
