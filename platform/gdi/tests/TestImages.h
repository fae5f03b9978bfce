#pragma once
// Helpers of the drawing tests: counting and locating pixels of an image
// context, and writing what a test drew for a person to look at.

#include "base/Rect.h"
#include "gdi/ImageDC.h"

#include <string>

namespace gditest
{

// The plain colours the drawing tests paint and look for.
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);

// Device pixels of `color` inside `rect` (the whole image by default).
int CountPixels(CImageDC& dc, COLORREF color, RECT rect = {0, 0, 0, 0});
// Device pixels that differ from `background` inside `rect`.
int CountOther(CImageDC& dc, COLORREF background, RECT rect = {0, 0, 0, 0});
// The smallest rectangle around the pixels that differ from `background`
// (empty when there are none).
CRect InkBounds(CImageDC& dc, COLORREF background);
// Saves the image as "<name>.png" in the test's working folder.
void Keep(CImageDC& dc, const std::string& name);

} // namespace gditest
