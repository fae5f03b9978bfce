/*
 * Computes the hint window's rectangle: it sizes it, anchors it at the point by the flags, then
 * shifts it, without resizing, so that it lies within the bounds.
 */
#include "grid/GridHintPlacement.h"

#include <algorithm>

CRect PlaceGridHint(int x, int y, int minimumWidth, int textWidth, int lineHeight, int flags,
                    const CRect& bounds)
{
    int width = std::max(minimumWidth, textWidth + 4);
    int height = lineHeight;
    int left = x;
    if (flags & 4)
        left = x - width / 2;
    else if (flags & 2)
        left = x - width;
    int top = y;
    if (flags & 0x20)
        top = y - height / 2;
    else if (flags & 0x10)
        top = y - height;
    // Only the position moves, never the size; for example, width 80 at left 950 inside bounds 0
    // to 1000 is moved to left 920.
    if (left < bounds.left)
        left = bounds.left;
    else if (left + width > bounds.right)
        left = bounds.right - width;
    if (top < bounds.top)
        top = bounds.top;
    else if (top + height > bounds.bottom)
        top = bounds.bottom - height;
    return CRect(left, top, left + width, top + height);
}
