/*
 * Looks an encoder up by a linear, exact, case-sensitive search of a fixed table; the index
 * returned is its position there, so "image/jpeg" gives 0.
 */
#include "video/ImageEncoders.h"

#include <cstring>
#include <iterator>

namespace
{

struct Encoder
{
    const char* mimeType;
    const char* clsid;
};

// JPEG (CJpegCodec) is the one encoder this program has.
constexpr Encoder kEncoders[] = {
    {"image/jpeg", "CJpegCodec"},
};

} // namespace

int GetEncoderClsid(const char* mimeType, CString* clsid)
{
    if (mimeType == nullptr)
        return -1;
    for (std::size_t i = 0; i < std::size(kEncoders); ++i)
    {
        if (std::strcmp(kEncoders[i].mimeType, mimeType) != 0)
            continue;
        if (clsid != nullptr)
            *clsid = kEncoders[i].clsid;
        return static_cast<int>(i);
    }
    return -1;
}
