#pragma once
// The forms a format change can ask for beyond the plain ones: rows of 4 or
// 8 bits run-length encoded, and 16- or 32-bit pixels with the default
// masks or with the masks stated as bit fields.

#include "image/DibBuffer.h"

namespace dib
{
constexpr DWORD kCompressionRle8 = 1;
constexpr DWORD kCompressionRle4 = 2;
constexpr DWORD kCompressionBitFields = 3;

// A plain 4-bit (RLE4) or 8-bit (RLE8) picture with its rows encoded: the
// same headers and colour table, the compression and image size set. Empty
// for another depth or a picture that is not plain.
ImageBuffer EncodeRunLength(ByteView plain);

// A plain 24-bit picture in 16 or 32 bits a pixel. Without compression the
// default masks (5-5-5, and 8-8-8 in 32 bits); with bit fields the masks
// 5-6-5 or 8-8-8 follow the info header. Empty for another depth or
// compression.
ImageBuffer PackDirect(ByteView wide, int bitCount, DWORD compression);
} // namespace dib
