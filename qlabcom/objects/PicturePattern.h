#pragma once
// Picture patterns: fills that tile a colour picture (brush styles 5 and 6).
// On the system the label files come from, such a brush's hatch value is a
// handle of, or a pointer to, a picture in that process's memory; a value
// read back from a file names nothing any more. Here the hatch value names
// a picture this program holds in its list of picture patterns, so a
// stored or damaged value is looked up, never followed as a pointer, and a
// brush that names no held picture paints nothing.

#include "base/WinTypes.h"
#include "gdi/GdiTypes.h"

#include <vector>

class CDC;
class CRgn;

class CPicturePattern
{
public:
    // Whether a brush is a picture brush.
    static bool IsPictureBrush(const LOGBRUSH& brush)
    {
        return brush.lbStyle == 5 || brush.lbStyle == 6;
    }
    // Holds a packed DIB (header, colour table, bits) and answers the hatch
    // value that names it (never 0); 0 when the bytes are no picture.
    static ULONG_PTR Add(std::vector<BYTE> packedDib);
    static void Remove(ULONG_PTR hatch);
    static bool Holds(ULONG_PTR hatch);
    // Fills a region (device units) with the brush's picture, tiled from
    // `origin` (device units). FALSE, with nothing drawn, when the brush is
    // no picture brush or names no held picture.
    static BOOL FillRegion(CDC* dc, CRgn* region, const LOGBRUSH& brush, POINT origin);
};
