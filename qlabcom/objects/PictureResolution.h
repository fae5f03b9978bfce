#pragma once
// The resolution that turns a bitmap's pixels into label units when a
// picture takes its natural size, chosen by an application setting ("Image
// size" of the layout settings): 0 twice the screen's pixels an inch, 1
// the label printer's resolution, 2 the bitmap's own resolution when its
// header states one (else the printer's), anything else 360.

#include "base/WinTypes.h"
#include "image/DibBuffer.h"

#include <functional>

namespace pictureresolution
{
// The setting; 2 until the application sets its own.
int& Setting();
// The document's printer resolution in dots an inch (the smaller of its
// two), set by the open document; none or a value not positive counts as
// 360.
std::function<int()>& PrinterDpi();
int PrinterResolution();

// Dots an inch across and down for a bitmap.
SIZE For(ByteView bitmap);
// The picture's natural size in label units (1/720 inch): metafiles their
// extent, bitmaps by the setting; `current` where the setting keeps the
// object's size.
SIZE NaturalSize(ByteView picture, SIZE current);
} // namespace pictureresolution
