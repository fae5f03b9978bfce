#pragma once
// The bitmaps of the shape library, by resource number. The library itself
// is outside this system; installed, it is a folder ("BECdata") holding one
// file a bitmap, named by its number ("551.bmp"), in the form a bitmap
// resource takes: the info header, colour table and rows of a Windows bitmap
// (a whole bitmap file with its 'BM' header is taken too).

#include "base/String.h"
#include "base/WinTypes.h"

class CBitmap;

namespace becbitmap
{
// Bitmaps with lower numbers are colour pictures; the others are masks.
constexpr UINT kFirstMonochrome = 560;

// Where the shape library is installed; empty: none is.
CString& LibraryFolder();
} // namespace becbitmap

// Loads bitmap `resourceId` of the shape library and attaches it to
// `bitmap`: a DIB section of its own depth below 560, a monochrome bitmap
// from 560 on. False, leaving `bitmap` as it was, when the library or the
// bitmap is missing or the bitmap is damaged.
BOOL LoadBecBitmap(CBitmap& bitmap, UINT resourceId);
