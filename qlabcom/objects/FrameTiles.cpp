/*
 * Describes the frame tiles in code rather than in stored pixels. BitmapFor picks a bitmap number
 * from a category and a resolution, and StyleCount gives the number of styles per category. Ink
 * decides for each pixel of a tile whether it is ink, from the style's line thickness, its single
 * or double border and its corner mark.
 */
#include "objects/FrameTiles.h"

#include <algorithm>

int CFrameTiles::BitmapFor(int category, bool highResolution)
{
    switch (category)
    {
    case 0:
        return highResolution ? 516 : 517;
    case 1:
        return highResolution ? 515 : 514;
    case 3:
        return highResolution ? 518 : 519;
    default:
        return 0;
    }
}

int CFrameTiles::StyleCount(int category)
{
    static constexpr int counts[4] = {20, 10, 45, 12};
    return category >= 0 && category < 4 ? counts[category] : 0;
}

bool CFrameTiles::Ink(int bitmap, int style, int x, int y)
{
    constexpr int last = kTileSize - 1;
    constexpr int part = kTileSize / 3;
    // Category 1's frames are heavier; the high-resolution bitmaps carry
    // the same designs.
    const int weight = (bitmap == 514 || bitmap == 515) ? 2 : 0;
    const int thickness = 1 + (style % 3) + weight;
    const bool twoLines = (style / 3) % 2 == 1;
    // edge is the distance to the nearest tile side. Example: style 4 outside category 1 has
    // thickness 2 and twoLines set, so pixels at edge 1 and 2 are ink, and so is edge 5 from the
    // second line.
    const int edge = std::min({x, y, last - x, last - y});
    if (edge >= 1 && edge < 1 + thickness)
        return true;
    if (twoLines && edge >= 3 + thickness && edge < 4 + thickness)
        return true;
    // part is 8, so a corner is any pixel with x and y each below 8 or above 15.
    const bool corner = (x < part || x > last - part) && (y < part || y > last - part);
    if (!corner)
        return false;
    // The corner mark, mirrored into every corner.
    const int cx = x < part ? x : last - x;
    const int cy = y < part ? y : last - y;
    // Every six styles take the next mark, and the marks repeat after 24 styles.
    switch ((style / 6) % 4)
    {
    case 0:
        return cx >= 3 && cx <= 6 && cy >= 3 && cy <= 6;
    case 1:
        return (cx - 5) * (cx - 5) + (cy - 5) * (cy - 5) <= 4;
    case 2:
        return cx == cy;
    default:
        return (cx == 5 || cy == 5) && cx >= 2 && cy >= 2;
    }
}
