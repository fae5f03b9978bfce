#include "video/JpegCodec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <climits>

namespace
{

struct TjHandle
{
    explicit TjHandle(tjhandle h) : handle(h) {}
    ~TjHandle()
    {
        if (handle != nullptr)
            tjDestroy(handle);
    }
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
    tjhandle handle;
};

constexpr int kMinQuality = 1;
constexpr int kMaxQuality = 100;

} // namespace

bool CJpegCodec::Encode(const CFrameBitmap& bitmap, int quality, std::vector<BYTE>& jpeg)
{
    jpeg.clear();
    if (bitmap.IsEmpty())
        return false;
    TjHandle compressor(tjInitCompress());
    if (compressor.handle == nullptr)
        return false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int result =
        tjCompress2(compressor.handle, bitmap.GetBits(), bitmap.GetWidth(), bitmap.GetStride(),
                    bitmap.GetHeight(), TJPF_BGR, &buffer, &size, TJSAMP_420,
                    std::clamp(quality, kMinQuality, kMaxQuality), TJFLAG_ACCURATEDCT);
    if (result == 0 && buffer != nullptr)
        jpeg.assign(buffer, buffer + size);
    tjFree(buffer);
    return result == 0 && !jpeg.empty();
}

std::unique_ptr<CFrameBitmap> CJpegCodec::Decode(const BYTE* data, std::size_t size)
{
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(ULONG_MAX))
        return nullptr;
    TjHandle decompressor(tjInitDecompress());
    if (decompressor.handle == nullptr)
        return nullptr;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decompressor.handle, data, static_cast<unsigned long>(size), &width,
                            &height, &subsampling, &colorspace) != 0)
        return nullptr;
    if (width < 1 || height < 1 || width > CFrameBitmap::kMaxSide ||
        height > CFrameBitmap::kMaxSide)
        return nullptr;
    auto bitmap = std::make_unique<CFrameBitmap>(width, height);
    if (tjDecompress2(decompressor.handle, data, static_cast<unsigned long>(size),
                      bitmap->GetBits(), width, bitmap->GetStride(), height, TJPF_BGR,
                      TJFLAG_ACCURATEDCT) != 0)
    {
        // A truncated file decodes with a warning: keep what was decoded,
        // as picture viewers do; anything worse is no picture at all.
        if (tjGetErrorCode(decompressor.handle) != TJERR_WARNING)
            return nullptr;
    }
    return bitmap;
}
