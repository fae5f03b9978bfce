#pragma once
// JPEG files to and from frame pictures, through the drawing layer's JPEG
// coder (CJpegFile). Pit-depth pictures are stored as JPEG files; the bytes
// read back come from data files and the database, so decoding checks the
// picture's size before it allocates. A failure says why in `error`: the
// JPEG library by name when it is missing, so that the user is told what to
// install rather than shown no picture, or a black one, without a word.

#include "video/FrameBitmap.h"

#include "base/String.h"

#include <cstddef>
#include <memory>
#include <vector>

class CJpegCodec
{
public:
    // Encodes with quality 1..100 (clamped); false when encoding fails.
    static bool Encode(const CFrameBitmap& bitmap, int quality, std::vector<BYTE>& jpeg,
                       CString& error);

    // The picture of a JPEG file, or null when the bytes are not a JPEG this
    // codec reads or the picture is larger than CFrameBitmap::kMaxSide.
    static std::unique_ptr<CFrameBitmap> Decode(const BYTE* data, std::size_t size, CString& error);
};
