#pragma once
// JPEG files through TurboJPEG, the one JPEG coder of the program (the
// pit-depth pictures of the video layer go through it too). Pictures are
// 24-bit blue-green-red; the size in a file's header is checked before
// anything is allocated. A file cut short decodes with a warning, and what
// was decoded is kept, as picture viewers do.

#include "base/String.h"

#include <cstddef>
#include <memory>
#include <vector>

class CDib;

class CJpegFile
{
public:
    // True when TurboJPEG can be used; otherwise false, with the reason
    // naming the library in `error` (it is opened on the first JPEG).
    static bool IsAvailable(CString& error);

    // Encodes rows of blue-green-red pixels (`pitch` bytes apart, the top row
    // first unless bottomUp) with quality 1..100 (clamped).
    static bool Encode(const BYTE* pixels, int width, int height, int pitch, bool bottomUp,
                       int quality, std::vector<BYTE>& file);
    static bool Write(const CDib& dib, int quality, std::vector<BYTE>& file, CString& error);

    // The picture size in the file's header; false when the bytes are no
    // JPEG TurboJPEG reads.
    static bool ReadSize(const BYTE* data, std::size_t size, int& width, int& height);
    // Decodes into rows of blue-green-red pixels of the size ReadSize gave.
    static bool Decode(const BYTE* data, std::size_t size, BYTE* pixels, int width, int height,
                       int pitch, bool bottomUp);
    static std::unique_ptr<CDib> Read(const BYTE* data, std::size_t size, CString& error);
};
