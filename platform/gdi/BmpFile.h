#pragma once
// Windows bitmap files (".bmp"): the 14-byte file header, an info header
// (the 12-byte core header or the 40-, 52-, 56-, 108- or 124-byte ones), the
// colour table and the rows. Reads 1, 4 and 8 bits (also run-length
// compressed), 16, 24 and 32 bits (also with bit-field masks), bottom-up and
// top-down; writes 1, 4, 8, 24 and 32 bits bottom-up and uncompressed.
// Every size in a file is checked against the file's length before it is
// used, and anything else is refused with a message saying why.

#include "base/String.h"

#include <cstddef>
#include <memory>
#include <vector>

class CDib;

class CBmpFile
{
public:
    static std::unique_ptr<CDib> Read(const BYTE* data, std::size_t size, CString& error);
    static bool Write(const CDib& dib, std::vector<BYTE>& file, CString& error);
};
