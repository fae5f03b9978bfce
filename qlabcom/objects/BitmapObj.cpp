#include "objects/BitmapObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "gdi/Rgn.h"
#include "image/Bytes.h"
#include "image/ImageFilters.h"
#include "image/MetafilePlayer.h"
#include "image/PictureImport.h"
#include "image/Resample.h"
#include "objects/ImportBytes.h"
#include "objects/PicturePlaceholder.h"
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
        ar << static_cast<DWORD>(m_blob.size());
        if (!m_blob.empty())
            ar.Write(m_blob.data(), static_cast<UINT>(m_blob.size()));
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
    m_blob.resize(length);
    if (length > 0 && ar.Read(m_blob.data(), length) != length)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    const DWORD flags = LoadDword(ar);
    m_bTransparent = flags & 1;
    m_nPhotoIndex = BoundPhotoIndex(static_cast<int>((flags >> 4) & 0x0F));
    m_nEffect = LoadInt(ar);
    m_nBrightness = LoadInt(ar);
    m_nContrast = LoadInt(ar);
    m_bOwnFile = LoadWord(ar);
    ar.RequireAvailable(kMonoSettingsSize);
    if (ar.Read(m_mono.data(), kMonoSettingsSize) != kMonoSettingsSize)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    m_savedRect = m_rect;
    m_effectCache.clear();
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
    m_blob = r.blob;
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
// `width` x `height` pixels large exactly in `shown`.
CRect PictureRectFor(const CRect& shown, const CRect& crop, int width, int height)
{
    if (crop.Width() == 0 || crop.Height() == 0)
        return shown;
    auto scale = [](int value, int to, int from)
    { return static_cast<int>(static_cast<long long>(value) * to / from); };
    const int left = shown.left - scale(crop.left, shown.Width(), crop.Width());
    const int top = shown.top - scale(crop.top, shown.Height(), crop.Height());
    return CRect(left, top, left + scale(width, shown.Width(), crop.Width()),
                 top + scale(height, shown.Height(), crop.Height()));
}
} // namespace

int CBitmapObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    using namespace flatimport;
    if (!SkipBytes(file, kChunkHeaderSize))
        return 0;
    BYTE common[kCommonRecordSize];
    if (!ReadImportRecord(file, version, header, common))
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

void CBitmapObj::Decode()
{
    // The blob is the record's; whoever set it last, the picture follows it.
    const picturecodec::Fingerprint now = picturecodec::FingerprintOf(m_blob);
    if (m_bDecoded && now == m_decodedFrom)
        return;
    m_bDecoded = true;
    m_decodedFrom = now;
    m_picture.clear();
    m_jpeg.clear();
    m_effectCache.clear();
    m_bForeign = false;
    if (m_blob.empty())
        return;
    ImageBuffer data;
    if (picturecodec::HasPrefix(m_blob))
    {
        if (!picturecodec::Unpack(m_blob, data))
        {
            m_bForeign = true;
            return;
        }
    }
    else
        data = m_blob;
    using namespace pictureimport;
    int code = FormatFromContent(data);
    if (code == kUnknown)
        code = FormatFromExtension(m_strFileName);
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
    const std::size_t size = dib::StoredSize(picture);
    if (size > 0)
        picture.resize(size);
    m_blob = picturecodec::Pack(jpeg.empty() ? ByteView(picture) : ByteView(jpeg));
    m_picture = std::move(picture);
    m_jpeg = std::move(jpeg);
    m_effectCache.clear();
    m_bForeign = false;
    m_bDecoded = true;
    m_decodedFrom = picturecodec::FingerprintOf(m_blob);
}

namespace
{
constexpr int kNeutralEffect = imagefilter::kNormal;

// The natural size of a picture in label units.
SIZE NaturalSize(const ImageBuffer& picture)
{
    const SIZE extent = dib::PictureExtent(picture);
    dib::Layout layout;
    if (!dib::ReadLayout(picture, layout))
        return extent;
    // A bitmap that states its resolution keeps its size; others print at
    // 360 dots an inch.
    auto side = [](int pixels, LONG perMetre)
    {
        return perMetre > 0 ? static_cast<LONG>(pixels * 28346.456692913387 / perMetre)
                            : static_cast<LONG>(720LL * pixels / 360);
    };
    return {side(layout.width, layout.xPelsPerMeter), side(layout.height, layout.yPelsPerMeter)};
}

} // namespace

BOOL CBitmapObj::ReplaceImageFile(const CString& path, long mode, CString& error)
{
    CString reason;
    ImageBuffer picture = pictureimport::ImportFile(path, &reason);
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
        const SIZE natural = NaturalSize(picture);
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

BOOL CBitmapObj::RenderData(ClipboardPicture& out)
{
    const ImageBuffer& picture = GetPicture();
    switch (dib::KindOf(picture))
    {
    case dib::kBitmap:
        out.format = kClipDib;
        out.data.assign(picture.begin() + dib::kFileHeaderSize, picture.end());
        return TRUE;
    case dib::kEnhanced:
        out.format = kClipEnhMetafile;
        out.data = picture;
        return TRUE;
    case dib::kPlaceable:
    {
        out.format = kClipMetafilePict;
        out.data = picture;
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
    if (dib::KindOf(picture) != dib::kBitmap)
    {
        CImageObj::SetRotation(degrees);
        if (!m_bClipping)
            m_pictureRect = GetNormalRect();
        return TRUE;
    }
    ImageBuffer turned = dib::RotateDib(picture, degrees, m_nRotation);
    if (turned.empty())
        return FALSE;
    const int d = degrees - m_nRotation;
    const SIZE extent = dib::PictureExtent(picture);
    const SIZE newExtent = dib::PictureExtent(turned);
    const CRect frame(0, 0, extent.cx, extent.cy);
    const CRect turnedFrame = Normalized(TurnRect(frame, frame.CenterPoint(), d));
    m_pictureRect = Normalized(TurnRect(PictureRect(), GetNormalRect().CenterPoint(), d));
    CRect crop = Normalized(TurnRect(Normalized(m_cropRect), frame.CenterPoint(), d));
    crop.OffsetRect(-turnedFrame.left, -turnedFrame.top);
    m_cropRect = crop;
    m_rect = m_bClipping
                 ? CImageObj::CropMap(CRect(0, 0, newExtent.cx, newExtent.cy), m_pictureRect, crop)
                 : m_pictureRect;
    if (m_jpeg.empty())
        SetPicture(std::move(turned));
    else
    {
        // A JPEG picture is stored as its file and turned again on loading.
        m_picture = std::move(turned);
        m_effectCache.clear();
    }
    m_nRotation = degrees;
    return TRUE;
}

// --- Drawing -------------------------------------------------------------------

const ImageBuffer& CBitmapObj::GetEffectPicture()
{
    const ImageBuffer& picture = GetPicture();
    if (dib::KindOf(picture) != dib::kBitmap ||
        (m_nEffect == kNeutralEffect && m_nBrightness == 50 && m_nContrast == 50))
        return picture;
    if (m_effectCache.empty())
    {
        using namespace imagefilter;
        if (m_nEffect == kMonochrome)
            m_effectCache =
                MonochromeConvert(picture, imagefilter::MonoSettings::FromBlock(m_mono));
        else if (m_nEffect == kPhoto)
        {
            const SIZE extent = dib::PictureExtent(picture);
            const RECT whole{0, 0, extent.cx, extent.cy};
            m_effectCache = PhotoEffect(picture, m_bClipping ? RECT(Normalized(m_cropRect)) : whole,
                                        m_nPhotoIndex);
        }
        else
            m_effectCache = ColourEffect(picture, m_nEffect, m_nBrightness, m_nContrast);
    }
    return m_effectCache.empty() ? picture : m_effectCache;
}

void CBitmapObj::Draw(CDC* dc, UINT flags)
{
    const CRect rect = m_bClipping ? GetNormalRect() : PictureRect();
    if (rect.Width() > 0 && rect.Height() > 0)
    {
        const ImageBuffer& picture = GetPicture();
        const dib::PictureKind kind = dib::KindOf(picture);
        if (kind == dib::kBitmap)
            DrawBitmap(dc, rect, flags);
        else if (kind == dib::kPlaceable || kind == dib::kEnhanced)
            DrawMetafile(dc, rect);
        else if (!(picture.empty() && !m_bForeign && IsBound()))
            DrawPicturePlaceholder(dc, rect);
        DrawClipOutline(dc, rect);
    }
    CTlObj::Draw(dc, flags);
}

namespace
{
// The header and colour table of a plain picture in a block of their own,
// so that the fields are aligned for the drawing layer.
std::vector<BYTE> InfoBlock(const ImageBuffer& picture, const dib::Layout& layout)
{
    std::vector<BYTE> info(40 + static_cast<std::size_t>(layout.tableEntries) * 4, 0);
    std::memcpy(info.data(), picture.data() + dib::kFileHeaderSize, 40);
    info[0] = 40;
    info[1] = info[2] = info[3] = 0;
    std::memcpy(info.data() + 40, picture.data() + layout.tableOffset,
                static_cast<std::size_t>(layout.tableEntries) * 4);
    return info;
}

// The part `source` (pixels from the top left) of a plain picture in 24 bits.
ImageBuffer Cut24(const ImageBuffer& picture, const CRect& source)
{
    const ImageBuffer wide = dib::ConvertTo24(picture);
    dib::Layout in;
    if (wide.empty() || !dib::ReadLayout(wide, in))
        return {};
    ImageBuffer out = dib::NewDib24(source.Width(), source.Height());
    if (out.empty())
        return {};
    const std::size_t row = dib::RowBytes(source.Width(), 24);
    for (int y = 0; y < source.Height(); ++y)
        std::memcpy(out.data() + 54 + row * (source.Height() - 1 - y),
                    wide.data() + in.bitsOffset + in.rowBytes * (in.height - 1 - (source.top + y)) +
                        3 * source.left,
                    3 * static_cast<std::size_t>(source.Width()));
    return out;
}

int Blit(CDC* dc, const CRect& rect, const ImageBuffer& picture, const CRect& source, DWORD rop)
{
    dib::Layout layout;
    if (!dib::ReadLayout(picture, layout) || !dib::IsPlain(layout))
        return 0;
    const std::vector<BYTE> info = InfoBlock(picture, layout);
    return dc->StretchDIBits(rect.left, rect.top, rect.Width(), rect.Height(), source.left,
                             layout.height - source.bottom, source.Width(), source.Height(),
                             picture.data() + layout.bitsOffset,
                             reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, rop);
}

// The mask of the transparent colour (white where it is) and the picture
// with that colour made black, for drawing with SRCAND and then SRCPAINT.
bool SplitTransparent(const ImageBuffer& picture, COLORREF key, ImageBuffer& mask,
                      ImageBuffer& colours)
{
    colours = dib::ConvertTo24(picture);
    dib::Layout l;
    if (colours.empty() || !dib::ReadLayout(colours, l))
        return false;
    const std::size_t maskRow = dib::RowBytes(l.width, 1);
    mask.assign(62 + maskRow * l.height, 0);
    std::memcpy(mask.data(), colours.data(), 54);
    mask[14 + 14] = 1;
    std::fill(mask.begin() + 34, mask.begin() + 38, 0);
    std::memset(mask.data() + 58, 255, 3);
    const BYTE blue = static_cast<BYTE>(key >> 16), green = static_cast<BYTE>(key >> 8),
               red = static_cast<BYTE>(key);
    for (int y = 0; y < l.height; ++y)
    {
        BYTE* p = colours.data() + l.bitsOffset + l.rowBytes * y;
        BYTE* m = mask.data() + 62 + maskRow * y;
        for (int x = 0; x < l.width; ++x, p += 3)
            if (p[0] == blue && p[1] == green && p[2] == red)
            {
                p[0] = p[1] = p[2] = 0;
                m[x / 8] = static_cast<BYTE>(m[x / 8] | (0x80 >> (x % 8)));
            }
    }
    mask[2] = static_cast<BYTE>(mask.size());
    mask[3] = static_cast<BYTE>(mask.size() >> 8);
    mask[4] = static_cast<BYTE>(mask.size() >> 16);
    mask[5] = static_cast<BYTE>(mask.size() >> 24);
    mask[10] = 62;
    mask[11] = mask[12] = mask[13] = 0;
    return true;
}

// Stored rows [first, first + count) of a plain picture as a picture of its
// own: the same header with the band's height, the same colour table.
ImageBuffer CutBand(const ImageBuffer& picture, const dib::Layout& layout, int first, int count)
{
    const std::size_t head = layout.bitsOffset;
    ImageBuffer band(head + layout.rowBytes * static_cast<std::size_t>(count));
    std::memcpy(band.data(), picture.data(), head);
    std::memcpy(band.data() + head, picture.data() + head + layout.rowBytes * first,
                layout.rowBytes * static_cast<std::size_t>(count));
    imagebytes::Put32(band.data() + 2, static_cast<unsigned long>(band.size()));
    imagebytes::Put32(band.data() + dib::kFileHeaderSize + 8, static_cast<unsigned long>(count));
    imagebytes::Put32(band.data() + dib::kFileHeaderSize + 20,
                      static_cast<unsigned long>(layout.rowBytes * count));
    return band;
}
} // namespace

long long CBitmapObj::s_wholeDrawingPixels = CBitmapObj::kWholeDrawingPixels;

void CBitmapObj::DrawBitmap(CDC* dc, const CRect& rect, UINT flags)
{
    const ImageBuffer& source = GetEffectPicture();
    dib::Layout layout;
    if (!dib::ReadLayout(source, layout) || !dib::IsPlain(layout))
    {
        DrawPicturePlaceholder(dc, rect);
        return;
    }
    const CRect whole(0, 0, layout.width, layout.height);
    CRect from = whole;
    if (m_bClipping)
    {
        const RECT crop = Normalized(m_cropRect);
        from.IntersectRect(&crop, &whole);
        if (from.IsRectEmpty())
            from = whole;
    }
    const int saved = dc->SaveDC();
    if (m_bClipping && m_nClipShape == 1)
    {
        // The ellipse of the whole drawing, also when it is drawn in bands.
        CRect device = rect;
        dc->LPtoDP(&device);
        device.NormalizeRect();
        CRgn region;
        region.CreateEllipticRgnIndirect(&device);
        dc->SelectClipRgn(&region, RGN_AND);
    }
    const bool wholeFits =
        static_cast<long long>(from.Width()) * from.Height() <= s_wholeDrawingPixels;
    const bool drawn = (wholeFits && BlitPicture(dc, rect, flags, source, from)) ||
                       DrawBanded(dc, rect, flags, source, from);
    if (!drawn)
        DrawPicturePlaceholder(dc, rect);
    dc->RestoreDC(saved);
}

bool CBitmapObj::DrawBanded(CDC* dc, const CRect& rect, UINT flags, const ImageBuffer& picture,
                            const CRect& from)
{
    dib::Layout layout;
    if (!dib::ReadLayout(picture, layout) || !dib::IsPlain(layout) || from.Height() <= 0)
        return false;
    bool any = false;
    // Bands of stored rows from the bottom one up, each starting a few rows
    // before the end of the one below, so that the seams are drawn over.
    for (int first = 0; first < layout.height; first += kBandRows - kBandOverlap)
    {
        const int count = std::min(kBandRows, layout.height - first);
        // The band's rows counted from the top, cut to the shown part.
        const int top = std::max(layout.height - first - count, static_cast<int>(from.top));
        const int bottom = std::min(layout.height - first, static_cast<int>(from.bottom));
        if (top < bottom)
        {
            const int storedFirst = layout.height - bottom;
            const ImageBuffer band = CutBand(picture, layout, storedFirst, bottom - top);
            CRect to = rect;
            to.top = rect.top + MulDiv(rect.Height(), top - from.top, from.Height());
            to.bottom = rect.top + MulDiv(rect.Height(), bottom - from.top, from.Height());
            if (to.Height() > 0 &&
                BlitPicture(dc, to, flags, band, CRect(from.left, 0, from.right, bottom - top)))
                any = true;
        }
        if (first + count >= layout.height)
            break;
    }
    return any;
}

bool CBitmapObj::BlitPicture(CDC* dc, const CRect& rect, UINT flags, const ImageBuffer& picture,
                             CRect from)
{
    dib::Layout layout;
    if (!dib::ReadLayout(picture, layout) || !dib::IsPlain(layout))
        return false;
    const ImageBuffer* source = &picture;
    CRect device = rect;
    dc->LPtoDP(&device);
    device.NormalizeRect();

    ImageBuffer local;
    const bool monochrome = layout.bitCount == 1;
    const bool differs = std::abs(device.Width() - from.Width()) > 1 ||
                         std::abs(device.Height() - from.Height()) > 1;
    const int oldMode = dc->GetStretchBltMode();
    if (differs && !((flags & 0x100) && monochrome) && !m_bTransparent)
        dc->SetStretchBltMode(HALFTONE);

    if ((flags & 0x10000) && device.Width() > 0 && device.Height() > 0)
    {
        // Single-colour output: dithered at the size it prints.
        const ImageBuffer cut = Cut24(*source, from);
        local = imagefilter::Resample24(cut, device.Width(), device.Height(),
                                        device.Width() * 100.0 / from.Width(),
                                        device.Height() * 100.0 / from.Height());
        imagefilter::MonoSettings settings;
        settings.method = 1;
        local = imagefilter::MonochromeConvert(local.empty() ? cut : local, settings);
        if (!local.empty())
        {
            source = &local;
            from = CRect(0, 0, dib::PictureExtent(local).cx, dib::PictureExtent(local).cy);
        }
    }
    else if (dc->IsPrinting() && (flags & 0x400) && !m_bTransparent)
    {
        // Printers get the picture resampled to their own pixels.
        const int sx = device.Width() * 100 / std::max(from.Width(), 1);
        const int sy = device.Height() * 100 / std::max(from.Height(), 1);
        if ((sx != 100 || sy != 100) && sx >= 1 && sy >= 1)
        {
            const ImageBuffer cut = Cut24(*source, from);
            local = imagefilter::Resample24(
                cut, static_cast<int>(std::lround(from.Width() * sx / 100.0)),
                static_cast<int>(std::lround(from.Height() * sy / 100.0)), sx, sy);
            if (!local.empty())
            {
                source = &local;
                from = CRect(0, 0, dib::PictureExtent(local).cx, dib::PictureExtent(local).cy);
            }
        }
    }

    bool drawn = false;
    if (m_bTransparent)
    {
        ImageBuffer mask, colours;
        const COLORREF key = m_crTransparent;
        if (SplitTransparent(*source, key, mask, colours))
            drawn = Blit(dc, rect, mask, from, SRCAND) != 0 &&
                    Blit(dc, rect, colours, from, SRCPAINT) != 0;
    }
    else
        drawn = Blit(dc, rect, *source, from, SRCCOPY) != 0;
    dc->SetStretchBltMode(oldMode);
    return drawn;
}

void CBitmapObj::DrawMetafile(CDC* dc, const CRect& rect)
{
    CRect device = rect;
    dc->LPtoDP(&device);
    device.NormalizeRect();
    const int width = std::min(device.Width(), metafileplayer::kMaxSide);
    const int height = std::min(device.Height(), metafileplayer::kMaxSide);
    std::vector<std::uint32_t> pixels;
    if (width <= 0 || height <= 0 || !metafileplayer::Play(GetPicture(), width, height, pixels))
    {
        DrawPicturePlaceholder(dc, rect);
        return;
    }
    // What the metafile covers (at least half) is drawn over the background
    // as the transparent colour is: a mask that keeps the background where
    // it is white, then the colours, black there.
    ImageBuffer mask = dib::NewDib24(width, height);
    ImageBuffer colours = dib::NewDib24(width, height);
    dib::Layout layout;
    if (mask.empty() || colours.empty() || !dib::ReadLayout(colours, layout))
        return;
    for (int y = 0; y < height; ++y)
    {
        const std::size_t row = layout.bitsOffset + layout.rowBytes * (height - 1 - y);
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            const unsigned a = p >> 24;
            BYTE* c = colours.data() + row + 3 * x;
            if (a < 128)
            {
                std::memset(mask.data() + row + 3 * x, 255, 3);
                continue;
            }
            // Cairo's pixels are premultiplied by their alpha.
            for (int i = 0; i < 3; ++i)
                c[i] =
                    static_cast<BYTE>(std::min(255u, (((p >> (8 * i)) & 0xFF) * 255 + a / 2) / a));
        }
    }
    const CRect whole(0, 0, width, height);
    const int saved = dc->SaveDC();
    if (m_bClipping && m_nClipShape == 1)
    {
        CRgn region;
        region.CreateEllipticRgnIndirect(&device);
        dc->SelectClipRgn(&region, RGN_AND);
    }
    Blit(dc, rect, mask, whole, SRCAND);
    Blit(dc, rect, colours, whole, SRCPAINT);
    dc->RestoreDC(saved);
}

void CBitmapObj::DrawClipOutline(CDC* dc, const CRect& rect)
{
    if (!m_bClipping || m_logpen.lopnStyle == 5)
        return;
    CPen pen(m_logpen.lopnStyle, m_logpen.lopnWidth.x, m_logpen.lopnColor);
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    if (m_nClipShape == 1)
        dc->Ellipse(&rect);
    else
        dc->Rectangle(&rect);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

CString CBitmapObj::GetTypeName() const
{
    return objectstrings::Load(objectstrings::kBitmap);
}
