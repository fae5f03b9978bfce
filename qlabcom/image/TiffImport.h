#pragma once
// TIFF pictures for the picture objects. Single-channel pictures of 1, 4 or
// 8 bits (palette, black on white, white on black) keep their depth and
// come out with a colour table; every other kind is decoded to colour and
// laid on white where it has alpha. Only the first page is read.

#include "image/DibBuffer.h"

namespace tiffimport
{
// True when the data starts with a TIFF signature (either byte order).
bool IsTiff(ByteView data);
// The first page as a plain bitmap file, or empty with a reason.
ImageBuffer Read(ByteView data, CString* error = nullptr);
} // namespace tiffimport
