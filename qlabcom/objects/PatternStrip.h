#pragma once
// The label's fill patterns: a strip of monochrome cells, 8 x 8 pixels for
// the screen and lower resolutions and 16 x 16 for fine printers. A pattern
// brush paints a cell's ink in the context's text colour and the rest in its
// background colour. Cell 0 is all background, cell 1 all ink; the others
// are shades, lines, grids and weaves.

#include "base/WinTypes.h"

class CBrush;
class CDC;
class CRgn;

class CPatternStrip
{
public:
    static constexpr int kCellCount = 64;

    // Whether pixel (x, y) of a cell is ink; the hatch wraps round the
    // strip.
    static bool Ink(int hatch, int x, int y, bool large);
    // A pattern brush of one cell.
    static BOOL CreateBrush(CBrush& brush, int hatch, bool large);
    // Fills a region (device units) with a cell, in the context's text and
    // background colours.
    static void FillRegion(CDC* dc, CRgn* region, int hatch);
};
