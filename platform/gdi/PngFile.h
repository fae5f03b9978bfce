#pragma once
// PNG files through libpng: any PNG reads as 24 bits
// (32 with alpha when it has transparency); pictures of 1, 4 and 8 bits are
// written with their colour table, 24 bits as RGB, 32 bits with alpha as
// RGBA (without, as RGB).

#include "base/String.h"

#include <cstddef>
#include <memory>
#include <vector>

class CDib;

class CPngFile
{
public:
    static std::unique_ptr<CDib> Read(const BYTE* data, std::size_t size, CString& error);
    // A PNG of palette indices, or of grey levels without transparency, as
    // a picture of 1, 4 or 8 bits with its colour table (palette entries
    // with transparency laid on white). Null with an empty error for any
    // other kind of PNG; null with a reason for a damaged one.
    static std::unique_ptr<CDib> ReadIndexed(const BYTE* data, std::size_t size, CString& error);
    static bool Write(const CDib& dib, std::vector<BYTE>& file, CString& error);
};
