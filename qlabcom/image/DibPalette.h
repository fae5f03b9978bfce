#pragma once
// Palettes of pictures: the colour table of a picture that has one, else
// the colours most used in its pixels (the popularity palette) or a fixed
// spread of colours (the halftone palette), and a picture brought down to
// such a palette at 1, 4 or 8 bits a pixel, each pixel the nearest entry.

#include "base/String.h"
#include "gdi/GdiTypes.h"
#include "image/DibBuffer.h"

#include <vector>

namespace dibpalette
{
using Palette = std::vector<PALETTEENTRY>;

// 256 entries: red 0, 32, ..., 224 fastest, then green likewise, then blue
// 0, 64, 128, 192.
Palette Halftone();

// The `count` 5-6-5 colour keys (red >> 3, green >> 2, blue >> 3) most
// counted among the pixels of a picture without a colour table (16, 24
// or 32 bits), by falling count (each key counts up to 65 535; equal
// counts by rising key), turned back into colours with their low bits 0.
// Empty for a picture with a colour table or one that cannot be read.
Palette Popularity(ByteView picture, int count);

// Helpers of the bit-field check.
int BitCount(DWORD mask);
// -1 for a mask of 0.
int LowestSetBit(DWORD mask);
int HighestSetBit(DWORD mask);
// One run of set bits (and not 0).
bool IsContiguousMask(DWORD mask);

// Whether pictures without a colour table get the popularity palette of
// their pixels rather than the halftone palette (process-wide; off).
bool& PopularitySwitch();

// The palette of a picture: its colour table, whose entry count is then
// written into the header's used-colours field; without a table the
// popularity palette of its pixels (256 colours) when the switch is on,
// else the halftone palette; none for a core header or a damaged picture.
// Bit fields that are not three runs of bits give the halftone palette and
// a warning for the caller to show.
Palette OfDib(ImageBuffer& picture, CString* warning = nullptr);

// The picture at 1, 4 or 8 bits a pixel with the palette (at most 2, 16 or
// 256 of its entries) as its colour table, each pixel the nearest entry
// (the least sum of squared differences; the first of equals). Empty for
// another depth, an empty palette or a picture that is not plain.
ImageBuffer ReduceToPalette(ByteView picture, const Palette& palette, int bitCount);

// A picture in another depth: 24 bits, 16 or 32 bits (uncompressed or
// with bit fields), or 1, 4 or 8 bits through the picture's own palette,
// 4 and 8 bits also run-length encoded (0 keeps the depth; run-length then
// only for a 4- or 8-bit picture). Any other pair answers empty with a
// reason.
ImageBuffer ChangeFormat(ByteView picture, int newBitCount, DWORD newCompression,
                         CString* error = nullptr);

// The text the palette maker gives when a picture's bit-field masks are
// not three runs of bits (a halftone palette stands in).
inline constexpr const char* kStrangeMasks =
    "These DWORD masks look strange!\n\nI'm going to substitute a halftone palette.";
} // namespace dibpalette
