#include "image/BecBitmap.h"

#include "image/DibBuffer.h"
#include "image/PictureImport.h"

#include "gdi/Bitmap.h"
#include "gdi/Dib.h"

#include <algorithm>

namespace becbitmap
{
CString& LibraryFolder()
{
    static CString folder;
    return folder;
}
} // namespace becbitmap

namespace
{
// The library's resource as a whole bitmap file: a resource lacks the
// 14-byte file header, which is put in front of it.
ImageBuffer ReadResource(UINT resourceId)
{
    const CString& folder = becbitmap::LibraryFolder();
    if (folder.IsEmpty())
        return {};
    CString path;
    path.Format("%s/%u.bmp", static_cast<LPCSTR>(folder), resourceId);
    ImageBuffer bytes;
    if (!pictureimport::ReadWholeFile(path, bytes))
        return {};
    if (dib::IsBitmapFile(bytes))
        return bytes;
    ImageBuffer file(dib::kFileHeaderSize + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), file.begin() + dib::kFileHeaderSize);
    dib::FillFileHeader(file);
    return file;
}
} // namespace

BOOL LoadBecBitmap(CBitmap& bitmap, UINT resourceId)
{
    const ImageBuffer file = ReadResource(resourceId);
    dib::Layout layout;
    if (file.empty() || !dib::ReadLayout(file, layout))
        return FALSE;
    const std::unique_ptr<CDib> picture = dib::ToDib(file);
    if (!picture || picture->IsEmpty())
        return FALSE;

    CBitmap loaded;
    if (resourceId < becbitmap::kFirstMonochrome)
    {
        if (!loaded.CreateFromDib(*picture, true))
            return FALSE;
    }
    else
    {
        // Each pixel becomes black or white, whichever is nearer.
        const std::unique_ptr<CDib> mono =
            picture->ConvertTo(1, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}});
        if (!mono || !loaded.CreateFromDib(*mono, false))
            return FALSE;
    }
    bitmap.DeleteObject();
    return bitmap.Attach(loaded.Detach());
}
