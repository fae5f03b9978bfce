#pragma once
// Windows icon files (and cursors, which share the layout) for the picture
// objects. The largest, deepest image of the file is taken; images stored
// as PNG are decoded as such, the others are bitmaps whose AND mask marks
// the transparent pixels, which are laid on white as the label's paper.
// Every offset and size of the directory and the images is checked
// against the file's length.

#include "image/DibBuffer.h"

namespace iconimport
{
// True when the data starts with an icon or cursor directory.
bool IsIcon(ByteView data);
// The chosen image as a plain bitmap file, or empty with a reason.
ImageBuffer Read(ByteView data, CString* error = nullptr);
} // namespace iconimport
