#pragma once
// Where the hint window goes: its width is the larger of the minimum and the
// text's width + 4; the placement flags put it centred on, ending at or
// starting at the given point (horizontal 4, 2, else; vertical 0x20, 0x10,
// else), and it is then moved inside the bounds.

#include "base/Rect.h"

CRect PlaceGridHint(int x, int y, int minimumWidth, int textWidth, int lineHeight, int flags,
                    const CRect& bounds);
