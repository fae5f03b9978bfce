#pragma once
// GIF files through giflib: the first picture of a file reads as 8 bits with
// its colour table; writing takes the colour table of a picture of 1, 4 or 8
// bits, the exact colours of a true-colour picture that has at most 256 of
// them, or a quantised table of 256 colours.

#include "base/String.h"

#include <cstddef>
#include <memory>
#include <vector>

class CDib;

class CGifFile
{
public:
    static std::unique_ptr<CDib> Read(const BYTE* data, std::size_t size, CString& error);
    static bool Write(const CDib& dib, std::vector<BYTE>& file, CString& error);
};
