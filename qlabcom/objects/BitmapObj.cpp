#include "objects/BitmapObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "gdi/Bitmap.h"
#include "gdi/DC.h"
#include "gdi/Dib.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageFile.h"
#include "gdi/Pen.h"
#include "gdi/Rgn.h"
#include "image/Bytes.h"
#include "image/ImageFilters.h"
#include "image/ImageLoadStatus.h"
#include "image/MetafilePlayer.h"
#include "image/PictureImport.h"
#include "image/Resample.h"
#include "objects/ImportBytes.h"
#include "objects/PicturePlaceholder.h"
#include "objects/PictureResolution.h"
#include "objects/RecordIo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(CBitmapObj, CImageObj, VERSIONABLE_SCHEMA | 42)

CBitmapObj::CBitmapObj()
{
    m_logpen.lopnStyle = 5;
}

void CBitmapObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    SerializeImageHeader(ar, true);
    if (ar.IsStoring())
    {
        ar << WORD{1} << static_cast<DWORD>(m_crTransparent) << m_bClipping << m_nClipShape
           << WORD{1};
        StoreRect(ar, m_pictureRect);
        ar << WORD{0};
        StoreRect(ar, m_cropRect);
        const std::vector<BYTE> blob = PackedBlob();
        ar << static_cast<DWORD>(blob.size());
        if (!blob.empty())
            ar.Write(blob.data(), static_cast<UINT>(blob.size()));
        ar << static_cast<DWORD>((m_bTransparent & 1) | ((m_nPhotoIndex & 0x0F) << 4));
        ar << m_nEffect << m_nBrightness << m_nContrast << m_bOwnFile;
        ar.Write(m_mono.data(), kMonoSettingsSize);
        return;
    }
    LoadWord(ar);
    m_crTransparent = LoadDword(ar);
    m_bClipping = LoadWord(ar);
    m_nClipShape = LoadInt(ar);
    if (LoadWord(ar) == 0)
        m_logpen.lopnStyle = 5;
    m_logbrush.lbStyle = 1;
    m_pictureRect = LoadRect(ar);
    LoadWord(ar);
    m_cropRect = LoadRect(ar);
    const DWORD length = LoadCheckedLength(ar);
    std::vector<BYTE> blob(length);
    if (length > 0 && ar.Read(blob.data(), length) != length)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    SetBlob(std::move(blob));
    const DWORD flags = LoadDword(ar);
    m_bTransparent = flags & 1;
    m_nPhotoIndex = BoundPhotoIndex(static_cast<int>((flags >> 4) & 0x0F));
    m_nEffect = LoadInt(ar);
    m_nBrightness = BoundLevel(LoadInt(ar));
    m_nContrast = BoundLevel(LoadInt(ar));
    m_bOwnFile = LoadWord(ar);
    ar.RequireAvailable(kMonoSettingsSize);
    if (ar.Read(m_mono.data(), kMonoSettingsSize) != kMonoSettingsSize)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    m_savedRect = m_rect;
    m_effectCache.clear();
}

CTlObj* CBitmapObj::Clone() const
{
    CTlObj* copy = CImageObj::Clone();
    if (auto* bitmap = dynamic_cast<CBitmapObj*>(copy))
        bitmap->m_savedRect = m_savedRect;
    return copy;
}

void CBitmapObj::TakeLegacyRecord(const LegacyRecord& r)
{
    m_pictureRect = r.crop;
    m_cropRect = r.source;
    m_nEffect = r.effect;
    m_nBrightness = r.brightness;
    m_nContrast = r.contrast;
    m_nPhotoIndex = BoundPhotoIndex(r.photoIndex);
    m_bClipping = r.l4;
    m_nClipShape = r.l5;
    m_bTransparent = r.flag;
    m_crTransparent = static_cast<COLORREF>(r.l3);
    m_mono = r.mono;
    SetBlob(r.blob);
    m_savedRect = m_rect;
}

namespace
{
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kTwoColourTable = 8;
// Bytes 0-11 of the older picture record come before the info header.
constexpr DWORD kRecordLead = 12;

// The picture rectangle that shows `crop` (picture pixels) of a picture
// `width` x `height` pixels large exactly in `shown`: the crop mapping the
// other way.
CRect PictureRectFor(const CRect& shown, const CRect& crop, int width, int height)
{
    return CImageObj::CropMap(crop, shown, CRect(0, 0, width, height));
}
} // namespace

int CBitmapObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    using namespace flatimport;
    BYTE common[kCommonRecordSize];
    if (!ReadImportStart(file, version, header, common))
        return 0;
    BYTE chunk[kChunkHeaderSize];
    std::vector<BYTE> record;
    if (!ReadExact(file, chunk, sizeof chunk) || !ReadBlock(file, Le32(chunk + 4), record))
        return 0;
    const DWORD n = static_cast<DWORD>(record.size());
    // The record holds a 1-bit picture: its info header, two colours and
    // the pixel rows, whose size it states. Each size is checked against
    // the bytes there before any of them is used.
    if (n < kRecordLead + kInfoHeaderSize + kTwoColourTable)
        return 0;
    const BYTE* info = record.data() + kRecordLead;
    const DWORD bits = Le32(record.data() + 8);
    const int width = Le32s(info + 4);
    const int height = std::abs(Le32s(info + 8));
    const int bitCount = Le16(info + 14);
    if (Le32(info) != kInfoHeaderSize || bitCount != 1 || width <= 0 || height <= 0 ||
        Le32(info + 16) != 0 || (Le32(info + 32) != 0 && Le32(info + 32) != 2) ||
        bits > n - kRecordLead - kInfoHeaderSize - kTwoColourTable)
        return 0;
    const unsigned long long rowBytes = (static_cast<unsigned long long>(width) + 31) / 32 * 4;
    if (rowBytes * static_cast<unsigned long long>(height) > bits)
        return 0;
    const DWORD dibBytes = kInfoHeaderSize + kTwoColourTable + bits;
    const DWORD fileSize = kFileHeaderSize + dibBytes;
    ++m_nBlobGeneration;
    m_blob.assign(fileSize, 0);
    BYTE* out = m_blob.data();
    out[0] = 'B';
    out[1] = 'M';
    for (int i = 0; i < 4; ++i)
    {
        out[2 + i] = static_cast<BYTE>(fileSize >> (8 * i));
        out[10 + i] = static_cast<BYTE>((54 + kTwoColourTable) >> (8 * i));
    }
    std::copy_n(info, dibBytes, out + kFileHeaderSize);

    const CRect picture(0, 0, width, height);
    if (Le16(common + 2) & 1)
    {
        m_bClipping = 1;
        m_nClipShape = 0;
        const int cropLeft = Le16s(record.data() + 4);
        const int cropTop = Le16s(record.data() + 6);
        m_cropRect = CRect(cropLeft, cropTop,
                           std::min(cropLeft + (Le16s(common + 12) - Le16s(common + 8)), width),
                           std::min(cropTop + (Le16s(common + 14) - Le16s(common + 10)), height));
    }
    else
    {
        m_bClipping = 0;
        m_cropRect = picture;
    }
    m_pictureRect = m_bClipping ? PictureRectFor(m_rect, m_cropRect, width, height) : m_rect;
    m_savedRect = m_rect;
    return static_cast<int>(kChunkHeaderSize + kCommonRecordSize + kChunkHeaderSize + n);
}

// --- The picture ---------------------------------------------------------------

const ImageBuffer& CBitmapObj::GetPicture()
{
    Decode();
    return m_picture;
}

const std::vector<BYTE>& CBitmapObj::GetJpegData()
{
    Decode();
    return m_jpeg;
}

bool CBitmapObj::IsForeignPacked()
{
    Decode();
    return m_bForeign;
}

std::vector<BYTE> CBitmapObj::PackedBlob()
{
    // A picture from an older record or import is held as the file image it
    // came as; a label always stores it packed, as long as the picture's own
    // header states. One that does not read is kept whole: nothing of it is
    // lost.
    if (m_blob.empty() || picturecodec::HasPrefix(m_blob))
        return m_blob;
    const std::size_t size = GetPicture().empty() ? 0 : dib::StoredSize(m_blob);
    return picturecodec::Pack(ByteView(m_blob.data(), size > 0 ? size : m_blob.size()));
}

void CBitmapObj::SetBlob(std::vector<BYTE> blob)
{
    m_blob = std::move(blob);
    ++m_nBlobGeneration;
}

void CBitmapObj::Decode()
{
    // Once per stored picture: whoever set it last, the picture follows it.
    if (m_bDecoded && m_decodedFrom == m_nBlobGeneration)
        return;
    m_bDecoded = true;
    m_decodedFrom = m_nBlobGeneration;
    m_picture.clear();
    m_jpeg.clear();
    m_effectCache.clear();
    m_bForeign = false;
    if (m_blob.empty())
        return;
    ImageBuffer data;
    int code = pictureimport::kUnknown;
    if (!pictureimport::ReadStoredPicture(m_blob, m_strFileName, data, code))
    {
        m_bForeign = true;
        return;
    }
    using namespace pictureimport;
    if (code == kJpg || code == kJpeg)
    {
        // Decoded in memory; the file's bytes stay what is stored.
        m_picture = ImportBytes(data, kJpg);
        m_jpeg = std::move(data);
        if (!m_picture.empty() && m_nRotation != 0)
        {
            ImageBuffer turned = dib::RotateDib(m_picture, m_nRotation, 0);
            if (!turned.empty())
                m_picture = std::move(turned);
        }
        return;
    }
    m_picture = ImportBytes(data, code);
}

void CBitmapObj::SetPicture(ImageBuffer picture, std::vector<BYTE> jpeg)
{
    // The picture is held whole; the label stores it as long as its own
    // header states.
    const std::size_t size = dib::StoredSize(picture);
    const ByteView stored(picture.data(), size > 0 ? size : picture.size());
    SetBlob(picturecodec::Pack(jpeg.empty() ? stored : ByteView(jpeg)));
    m_picture = std::move(picture);
    m_jpeg = std::move(jpeg);
    m_effectCache.clear();
    m_bForeign = false;
    m_bDecoded = true;
    m_decodedFrom = m_nBlobGeneration;
}

namespace
{
constexpr int kNeutralEffect = imagefilter::kNormal;

} // namespace

BOOL CBitmapObj::ReplaceImageFile(const CString& path, long mode, CString& error)
{
    CString reason;
    // Mode bit 1 asks for no progress window.
    CImageLoadStatus status(path, true);
    ImageBuffer picture = status.Import((mode & 2) == 0, &reason);
    if (picture.empty())
    {
        error = reason.IsEmpty() ? CString("The file holds no picture that can be used.") : reason;
        return FALSE;
    }
    std::vector<BYTE> jpeg;
    if (pictureimport::IsJpegName(path) && !pictureimport::ReadWholeFile(path, jpeg, &error))
        return FALSE;
    const dib::PictureKind kind = dib::KindOf(picture);
    dib::Layout layout;
    const bool monochrome =
        kind == dib::kBitmap && dib::ReadLayout(picture, layout) && layout.bitCount == 1;
    if (kind == dib::kBitmap && m_nRotation != 0)
    {
        ImageBuffer turned = dib::RotateDib(picture, m_nRotation, 0);
        if (!turned.empty())
            picture = std::move(turned);
    }
    // Everything is in hand: only now does the object change.
    CRect rect = GetNormalRect();
    if (mode & 4)
    {
        const SIZE natural = pictureresolution::NaturalSize(picture, rect.Size());
        rect = CRect(rect.left, rect.top, rect.left + natural.cx, rect.top + natural.cy);
        if (!m_savedRect.IsRectEmpty())
            rect = PlaceInFrame(Normalized(m_savedRect), natural);
    }
    if (!(mode & 1) || kind != dib::kBitmap || monochrome)
    {
        m_nEffect = kNeutralEffect;
        m_bClipping = 0;
        m_nBrightness = 50;
        m_nContrast = 50;
        m_nClipShape = 0;
        m_bTransparent = 0;
    }
    if (kind != dib::kBitmap)
    {
        m_bClipping = 0;
        m_nRotation = 0;
    }
    const SIZE extent = dib::PictureExtent(picture);
    m_strFileName = path;
    SetPicture(std::move(picture), std::move(jpeg));
    m_cropRect = CRect(0, 0, extent.cx, extent.cy);
    m_rect = rect;
    m_pictureRect = rect;
    return TRUE;
}

BOOL CBitmapObj::SetFromBitmap(CBitmap& bitmap, const RECT& rect)
{
    ImageBuffer picture = dib::CreateDibFromBitmap(bitmap);
    bitmap.DeleteObject();
    if (picture.empty())
        return FALSE;
    // The picture is the rendered one now; JPEG bytes of a file it once
    // came from would be stored in its place, so none are kept.
    const SIZE extent = dib::PictureExtent(picture);
    SetPicture(std::move(picture));
    m_rect = rect;
    m_pictureRect = rect;
    m_cropRect = CRect(0, 0, extent.cx, extent.cy);
    m_bClipping = 0;
    SetRect(m_rect);
    return TRUE;
}

BOOL CBitmapObj::SavePicture(const CString& path, CString& error)
{
    const ImageBuffer& picture = GetPicture();
    if (dib::KindOf(picture) != dib::kBitmap)
    {
        error = "Only a bitmap picture can be saved to a file.";
        return FALSE;
    }
    // The bitmap file as it is held, whatever the name ends in: nothing is
    // re-encoded, so nothing is lost.
    return CImageFile::SaveBytes(path, picture, error) ? TRUE : FALSE;
}

BOOL CBitmapObj::RenderData(ClipboardPicture& out)
{
    const ImageBuffer& picture = GetPicture();
    switch (dib::KindOf(picture))
    {
    case dib::kBitmap:
        out.format = ClipboardPicture::kDib;
        out.data.assign(picture.begin() + dib::kFileHeaderSize, picture.end());
        return TRUE;
    case dib::kEnhanced:
        out.format = ClipboardPicture::kEnhMetafile;
        out.data = picture;
        return TRUE;
    case dib::kPlaceable:
    {
        // A metafile picture carries the Windows metafile alone; its size
        // travels as the extents, not as the placeable header.
        out.format = ClipboardPicture::kMetafilePict;
        const std::size_t size = dib::StoredSize(picture);
        if (size <= static_cast<std::size_t>(dib::kPlaceableHeaderSize))
            return FALSE;
        out.data.assign(picture.begin() + dib::kPlaceableHeaderSize,
                        picture.begin() + static_cast<std::ptrdiff_t>(size));
        out.mapMode = 8;
        CRect r = GetNormalRect();
        if (m_nRotation % 180 != 0)
            r = CRect(0, 0, r.Height(), r.Width());
        out.extent = {static_cast<LONG>(r.Width() * 3.527777777777778),
                      static_cast<LONG>(r.Height() * 3.527777777777778)};
        return TRUE;
    }
    default:
        // Nothing to offer is no success.
        return FALSE;
    }
}

BOOL CBitmapObj::RenderData(UINT format, int)
{
    ClipboardPicture offered;
    if (!RenderData(offered))
        return FALSE;
    return format == 0 || format == offered.format ? TRUE : FALSE;
}

// --- Geometry ------------------------------------------------------------------

CRect CBitmapObj::PictureRect() const
{
    return m_pictureRect.IsRectEmpty() && m_pictureRect.left == 0 && m_pictureRect.right == 0
               ? GetNormalRect()
               : Normalized(m_pictureRect);
}

BOOL CBitmapObj::MoveBy(int dx, int dy)
{
    m_pictureRect.OffsetRect(dx, dy);
    return CTlObj::MoveBy(dx, dy);
}

BOOL CBitmapObj::SetRect(const RECT& rect)
{
    const CRect shown = Normalized(rect);
    const SIZE extent = dib::PictureExtent(GetPicture());
    if (m_bClipping && !GetPicture().empty())
    {
        m_pictureRect = PictureRectFor(shown, Normalized(m_cropRect), extent.cx, extent.cy);
        if (m_nEffect == imagefilter::kPhoto)
            m_effectCache.clear();
    }
    else
        m_pictureRect = shown;
    return CTlObj::SetRect(rect);
}

BOOL CBitmapObj::SetRotation(int degrees)
{
    if (degrees == m_nRotation)
        return FALSE;
    const ImageBuffer& picture = GetPicture();
    // Only a bitmap's pixels turn; every kind's rectangles turn alike, so a
    // clipped metafile's window stays on its picture.
    const bool bitmap = dib::KindOf(picture) == dib::kBitmap;
    ImageBuffer turned;
    if (bitmap)
    {
        turned = dib::RotateDib(picture, degrees, m_nRotation);
        if (turned.empty())
            return FALSE;
    }
    const int d = degrees - m_nRotation;
    const SIZE extent = dib::PictureExtent(picture);
    const CRect frame(0, 0, extent.cx, extent.cy);
    const CRect turnedFrame = Normalized(TurnRect(frame, frame.CenterPoint(), d));
    m_pictureRect = Normalized(TurnRect(PictureRect(), GetNormalRect().CenterPoint(), d));
    CRect crop = Normalized(TurnRect(Normalized(m_cropRect), frame.CenterPoint(), d));
    crop.OffsetRect(-turnedFrame.left, -turnedFrame.top);
    m_cropRect = crop;
    // The crop lies in the turned frame: a turned bitmap's own extent, and
    // for a metafile, whose extent stays, the frame it would have turned.
    m_rect = m_bClipping
                 ? CImageObj::CropMap(CRect(0, 0, turnedFrame.Width(), turnedFrame.Height()),
                                      m_pictureRect, crop)
                 : m_pictureRect;
    if (bitmap && m_jpeg.empty())
        SetPicture(std::move(turned));
    else if (bitmap)
    {
        // A JPEG picture is stored as its file and turned again on loading.
        m_picture = std::move(turned);
        m_effectCache.clear();
    }
    m_nRotation = degrees;
    return TRUE;
}

CString CBitmapObj::GetTypeName() const
{
    return objectstrings::Load(objectstrings::kBitmap);
}
