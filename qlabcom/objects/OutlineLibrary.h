#pragma once
// The outlines of the label's decorative shapes (background designs and
// pattern frames) and of the clip-art catalogue's symbols, by shape number.
// The shapes of the original outline library are not part of this system:
// these are simple placeholders of our own (a band with corner marks for
// the frames, a border and a star for the backgrounds, one symbol for each
// clip-art set) that keep the record the drawing expects.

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
// Shape numbers from here on are clip-art symbols.
constexpr int kClipartBase = 0x100000;
// The shape number of symbol `symbol` of clip-art set `setId`. Every
// symbol of a set draws its set's one stand-in: an arrow (direction), a
// star, a house (building, office, store), a cross on a square (hospital,
// laboratory), a warning triangle (signs and the three TL4 sets) and, for
// every other set, a disc with a smaller disc on it. Each has a body in
// the first colour and a detail in the second (colour role 1).
int ClipartShape(int setId, int symbol);
} // namespace outlinelibrary
