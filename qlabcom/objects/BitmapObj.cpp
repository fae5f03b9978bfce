#include "objects/BitmapObj.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"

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
