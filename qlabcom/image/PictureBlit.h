#pragma once
// Copying a picture held in a memory context onto a target: in tiles of
// at most 200 x 200 target units, for targets that refuse one large
// stretch, and the transparent composite, which keys out one colour (and,
// when asked, everything outside a clipping region) through a mask.

#include "gdi/GdiTypes.h"

#include <functional>
#include <vector>

class CDC;
class CRgn;

namespace pictureblit
{
constexpr int kTile = 200;

// One tile: where it goes and what it takes (offsets and extents).
struct Tile
{
    RECT to;
    RECT from;
};

// The tiles of a copy of `from` into `to` (x, y, width and height in each),
// row band by row band from the top, each band from the left. The source
// of a tile is scaled with MulDiv and cut at the source's end. None for a
// target of no width or height.
std::vector<Tile> Tiles(const RECT& to, const RECT& from);
// Copies (SRCCOPY) tile by tile; FALSE when a tile fails.
BOOL TiledStretchBlt(CDC* target, const RECT& to, CDC* source, const RECT& from);

struct Composite
{
    // Where the picture goes (logical units of the target) and what part
    // of the picture's memory context it takes (its pixels).
    RECT to{};
    RECT from{};
    bool transparent = false;
    COLORREF key = 0;
    // The clipping shape in the target's device units; null for none.
    const CRgn* clip = nullptr;
    // The blit of the mask onto the target; by default the target's own
    // BitBlt. The composite retries it one unit narrower and lower at a
    // time, at most 10 times more.
    std::function<BOOL(CDC* target, int x, int y, int width, int height, CDC* source, DWORD rop)>
        maskBlit;
};

constexpr int kMaskRetries = 10;

// Draws the picture over the target leaving the background where the
// picture has the key colour (when transparent) and outside the clipping
// region. Answers the width and height the mask and picture went with
// (0, 0 when the working bitmaps could not be had).
SIZE DrawComposite(CDC* target, CDC* picture, const Composite& composite);
} // namespace pictureblit
