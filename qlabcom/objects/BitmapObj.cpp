#include "objects/BitmapObj.h"

#include "base/Archive.h"
#include "objects/ImportBytes.h"
#include "objects/RecordIo.h"

#include <algorithm>
#include <cstdlib>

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
