/*
 * Turns picture files or bytes into the image buffers the picture objects keep. A format code
 * comes from the extension or the first bytes, and ImportBytes routes it: metafiles are checked
 * and copied as they are, bitmaps normalised, PNG, JPEG and GIF decoded by the drawing layer, TIFF
 * and icons by their own readers. ImportFile takes the code from the extension alone. The last
 * helpers wrap clipboard metafile bits and packed bitmaps in file headers.
 */
#include "image/PictureImport.h"

#include "image/Bytes.h"
#include "image/IconImport.h"
#include "image/MetaFileLoader.h"
#include "image/PictureCodec.h"
#include "image/TiffImport.h"

#include "gdi/Dib.h"
#include "gdi/ImageFile.h"
#include "gdi/PngFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

using imagebytes::Refuse;

namespace
{
// Each extension's index is its format code, so the order must follow the Code enum: "jpg" is 4,
// "jpeg" is 8.
const char* const kExtensions[] = {"bmp", "tif", "ico", "gif",  "jpg",
                                   "dib", "wmf", "emf", "jpeg", "png"};

CString ExtensionOf(const CString& path)
{
    const std::string text = path.GetString();
    const std::size_t dot = text.rfind('.');
    const std::size_t slash = text.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension, and "c.BMP" gives
    // "bmp".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return CString();
    CString extension(text.substr(dot + 1).c_str());
    extension.MakeLower();
    return extension;
}
} // namespace

namespace pictureimport
{

int FormatFromExtension(const CString& path)
{
    const CString extension = ExtensionOf(path);
    for (int code = 0; code < static_cast<int>(std::size(kExtensions)); ++code)
        if (extension == kExtensions[code])
            return code;
    return kUnknown;
}

bool ReadStoredPicture(ByteView blob, const CString& fileName, ImageBuffer& data, int& code)
{
    const ImageBuffer stored(blob.begin(), blob.end());
    // Only blobs with the packing prefix are unpacked; others are taken as the file's bytes as
    // they are. A blob packed by another packer fails here.
    if (picturecodec::HasPrefix(stored))
    {
        if (!picturecodec::Unpack(stored, data))
            return false;
    }
    else
        data = stored;
    // The name is consulted only when the first bytes are not recognised, so PNG bytes stored as
    // "x.bmp" give kPng.
    code = FormatFromContent(data);
    if (code == kUnknown)
        code = FormatFromExtension(fileName);
    return true;
}

bool IsJpegName(const CString& path)
{
    const int code = FormatFromExtension(path);
    return code == kJpg || code == kJpeg;
}

int FormatFromContent(ByteView data)
{
    // These checks come before the drawing layer's detection, whose Bmp case is therefore reached
    // only when IsBitmapFile said no.
    if (dib::IsBitmapFile(data))
        return kBmp;
    // The placeable metafile is read by the metafile reader (6), the
    // enhanced one, whose first value is 1, by its own (7).
    if (dib::IsPlaceableMetafile(data))
        return kWmf;
    if (dib::IsEnhancedMetafile(data))
        return kEmf;
    if (tiffimport::IsTiff(data))
        return kTif;
    if (iconimport::IsIcon(data))
        return kIco;
    switch (CImageFile::DetectFormat(data.data(), data.size()))
    {
    case ImageFormat::Jpeg:
        return kJpg;
    case ImageFormat::Png:
        return kPng;
    case ImageFormat::Gif:
        return kGif;
    case ImageFormat::Bmp:
        return kBmp;
    default:
        return kUnknown;
    }
}

bool ReadWholeFile(const CString& path, ImageBuffer& bytes, CString* error)
{
    // Opened at the end so tellg gives the size directly.
    std::ifstream in(path.ToUtf8(), std::ios::binary | std::ios::ate);
    if (!in)
        return Refuse(error, "The picture file cannot be opened.");
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<unsigned long long>(size) > kMaxFileSize)
        return Refuse(error, "The picture file is too large.");
    bytes.assign(static_cast<std::size_t>(size), 0);
    in.seekg(0);
    // An empty file succeeds with an empty buffer.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
        return Refuse(error, "The picture file cannot be read.");
    return true;
}

ImageBuffer ImportBytes(ByteView data, int code, CString* error)
{
    switch (code)
    {
    case kWmf:
    case kEmf:
    {
        if (data.empty())
        {
            Refuse(error, "The picture file cannot be read.");
            return {};
        }
        // Data without the metafile's key is no picture, and no message;
        // nor is one whose header states no size it holds (damaged).
        const bool fits =
            code == kWmf ? dib::IsPlaceableMetafile(data) : dib::IsEnhancedMetafile(data);
        if (!fits || dib::StoredSize(data) == 0)
            return {};
        return ImageBuffer(data.begin(), data.end());
    }
    case kBmp:
    case kDib:
        // A bmp or dib code without the bitmap file header falls through to the decoders, so
        // misnamed PNG or JPEG bytes still load.
        if (dib::IsBitmapFile(data))
        {
            ImageBuffer picture = dib::Normalise(ImageBuffer(data.begin(), data.end()));
            if (picture.empty())
                Refuse(error, "The bitmap is damaged or of a kind that cannot be used.");
            return picture;
        }
        [[fallthrough]];
    case kGif:
    case kJpg:
    case kJpeg:
    case kPng:
    {
        CString reason;
        // Palette and grey PNG pictures keep their colour table, as bitmaps
        // and GIF pictures do.
        std::unique_ptr<CDib> picture = CPngFile::ReadIndexed(data.data(), data.size(), reason);
        // The general loader tries bytes the indexed PNG reader refused; only the last reason is
        // reported.
        if (!picture)
            picture = CImageFile::LoadBytes(data.data(), data.size(), reason);
        if (!picture)
        {
            if (error)
                *error = reason;
            return {};
        }
        return dib::Normalise(dib::FromDib(*picture));
    }
    case kTif:
    case kIco:
    {
        ImageBuffer picture =
            code == kTif ? tiffimport::Read(data, error) : iconimport::Read(data, error);
        // Empty results skip Normalise, leaving the readers' reasons in error.
        return picture.empty() ? picture : dib::Normalise(std::move(picture));
    }
    default:
        return {};
    }
}

ImageBuffer PlaceableFromMetafileBits(ByteView bits, const SIZE* extents)
{
    // The metafile header: type 1 or 2, header size 9 words, then the
    // whole size in words, which must lie within the data.
    if (bits.size() < 18 || (bits[0] != 1 && bits[0] != 2) || bits[1] != 0 || bits[2] != 9 ||
        bits[3] != 0)
        return {};
    // The metafile's whole size in 16-bit words sits at byte 6; only 2 * words bytes are copied,
    // and anything after is dropped.
    const unsigned long long words = imagebytes::Le32(bits.data() + 6);
    if (words < 9 || 2 * words > bits.size())
        return {};
    long long x = 1, y = 1;
    if (extents != nullptr)
    {
        x = std::llabs(static_cast<long long>(extents->cx));
        y = std::llabs(static_cast<long long>(extents->cy));
        if (x == 0 || y == 0)
            x = y = 1;
    }
    // The header holds 16-bit coordinates: a proportion beyond them is held
    // to them.
    constexpr long long kWidth = 3000;
    // Extents 6000 x 3000 give height 3000 * 3000 / 6000 = 1500; extents 1 x 100 would give
    // 300000, held to 32767.
    const long long height = std::clamp(kWidth * y / x, 1LL, 32767LL);
    ImageBuffer picture =
        dib::BuildPlaceableHeader(static_cast<int>(kWidth), static_cast<int>(height));
    picture.insert(picture.end(), bits.begin(),
                   bits.begin() + static_cast<std::ptrdiff_t>(2 * words));
    return picture;
}

bool LooksPackedDib(ByteView data)
{
    return data.size() >= static_cast<std::size_t>(dib::kInfoHeaderSize) &&
           imagebytes::Le32(data.data()) == dib::kInfoHeaderSize;
}

ImageBuffer BitmapFileFromPacked(ByteView packed)
{
    // Only the plain 40-byte info header is taken: the file header's
    // offsets are made for it.
    if (!LooksPackedDib(packed))
        return {};
    // Zeroed room for the file header goes in front, and FillFileHeader then fills it.
    ImageBuffer file(dib::kFileHeaderSize, 0);
    file.insert(file.end(), packed.begin(), packed.end());
    dib::FillFileHeader(file);
    return file;
}

ImageBuffer ImportFile(const CString& path, CString* error)
{
    const int code = FormatFromExtension(path);
    if (code == kUnknown)
        return {};
    // Enhanced metafiles skip ReadWholeFile and its size limit; loader messages other than the two
    // known ones leave error untouched.
    if (code == kEmf)
    {
        // An enhanced metafile is read whole by the metafile loader.
        CMetaFileLoader loader;
        if (!loader.Load(path))
        {
            if (loader.GetMessage() == CMetaFileLoader::kMessageUnreadable)
                Refuse(error, "The picture file cannot be read.");
            else if (loader.GetMessage() == CMetaFileLoader::kMessageNoMemory)
                Refuse(error, "There is not enough memory for the picture.");
            return {};
        }
        return ImportBytes(loader.GetPicture(), code, error);
    }
    ImageBuffer bytes;
    if (!ReadWholeFile(path, bytes, error))
        return {};
    return ImportBytes(bytes, code, error);
}

} // namespace pictureimport
