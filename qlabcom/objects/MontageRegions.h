#pragma once
// The part regions a face format starts with: string 1060 + format holds
// the 13 rectangles (52 comma-separated numbers in the 400 x 400 frame).

#include "base/Rect.h"

namespace montageregions
{
constexpr UINT kFirstString = 1060;
constexpr int kFormats = 6;

// The default region of `part` in face format `format` (held to 0..5);
// false, leaving `region` alone, when the format's string lacks it.
bool Default(int format, int part, CRect& region);
} // namespace montageregions
