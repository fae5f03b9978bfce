#pragma once
// What the graph painters and plots share: the unit's signal and level
// ranges, the cells of a row of threads, and the two plain colours.

#include "base/WinTypes.h"

namespace graphdraw
{
// The highest signal a sample holds, and the span of the level meter.
inline constexpr int kFullScale = 1023;
inline constexpr int kLevelScale = 1024;
// Threads (and images) stand four to a row on the screen and on paper.
inline constexpr int kCellsPerRow = 4;
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
// Behind signal filled in for what the line lost.
inline constexpr COLORREF kFilledBandScreen = RGB(70, 50, 0);
inline constexpr COLORREF kFilledBandPaper = RGB(225, 225, 225);
} // namespace graphdraw
