/*
 * Wraps CJpegFile for frame bitmaps. Each call first checks CJpegFile::IsAvailable and, when it
 * fails, returns at once with error as that call left it.
 */
#include "video/JpegCodec.h"

#include "gdi/JpegFile.h"

bool CJpegCodec::Encode(const CFrameBitmap& bitmap, int quality, std::vector<BYTE>& jpeg,
                        CString& error)
{
    // Cleared first, so a failed availability check or an empty bitmap leaves jpeg empty.
    jpeg.clear();
    if (!CJpegFile::IsAvailable(error))
        return false;
    if (bitmap.IsEmpty() ||
        !CJpegFile::Encode(bitmap.GetBits(), bitmap.GetWidth(), bitmap.GetHeight(),
                           bitmap.GetStride(), false, quality, jpeg))
    {
        error = "The picture cannot be encoded as JPEG.";
        return false;
    }
    return true;
}

std::unique_ptr<CFrameBitmap> CJpegCodec::Decode(const BYTE* data, std::size_t size, CString& error)
{
    if (!CJpegFile::IsAvailable(error))
        return nullptr;
    int width = 0, height = 0;
    // Reads only the header's size, so nothing is allocated for a file that claims an oversized
    // picture.
    if (!CJpegFile::ReadSize(data, size, width, height))
    {
        error = "The picture is not a JPEG picture this program reads.";
        return nullptr;
    }
    if (width < 1 || height < 1 || width > CFrameBitmap::kMaxSide ||
        height > CFrameBitmap::kMaxSide)
    {
        error = "The picture is larger than a picture of the video can be.";
        return nullptr;
    }
    auto bitmap = std::make_unique<CFrameBitmap>(width, height);
    if (!CJpegFile::Decode(data, size, bitmap->GetBits(), width, height, bitmap->GetStride(),
                           false))
    {
        error = "The JPEG picture is damaged.";
        return nullptr;
    }
    return bitmap;
}
