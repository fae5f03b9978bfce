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
    static bool Write(const CDib& dib, std::vector<BYTE>& file, CString& error);
};
