#include "video/JpegCodec.h"

#include "gdi/JpegFile.h"

bool CJpegCodec::Encode(const CFrameBitmap& bitmap, int quality, std::vector<BYTE>& jpeg)
{
    jpeg.clear();
    if (bitmap.IsEmpty())
        return false;
    return CJpegFile::Encode(bitmap.GetBits(), bitmap.GetWidth(), bitmap.GetHeight(),
                             bitmap.GetStride(), false, quality, jpeg);
}

std::unique_ptr<CFrameBitmap> CJpegCodec::Decode(const BYTE* data, std::size_t size)
{
    int width = 0, height = 0;
    if (!CJpegFile::ReadSize(data, size, width, height))
        return nullptr;
    if (width < 1 || height < 1 || width > CFrameBitmap::kMaxSide ||
        height > CFrameBitmap::kMaxSide)
        return nullptr;
    auto bitmap = std::make_unique<CFrameBitmap>(width, height);
    if (!CJpegFile::Decode(data, size, bitmap->GetBits(), width, height, bitmap->GetStride(),
                           false))
        return nullptr;
    return bitmap;
}
