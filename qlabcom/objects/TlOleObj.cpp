#include "objects/TlOleObj.h"

#include "base/Archive.h"
#include "objects/PicturePlaceholder.h"
#include "objects/RecordIo.h"

IMPLEMENT_SERIAL(CTlOleObj, CTlObj, 0)

CTlOleObj::CTlOleObj() = default;

CTlOleObj::~CTlOleObj() = default;

void CTlOleObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << WORD{0};
        ar.Write(m_extra.data(), static_cast<UINT>(m_extra.size()));
        ar.WriteObject(m_pItem.get());
        return;
    }
    LoadWord(ar);
    ar.RequireAvailable(m_extra.size());
    if (ar.Read(m_extra.data(), static_cast<UINT>(m_extra.size())) != m_extra.size())
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    // The item must be a class this program knows and a new object.
    m_pItem.reset(ar.ReadObject(nullptr));
    if (m_pItem && ar.LastReadWasReference())
    {
        m_pItem.release();
        ThrowBadIndex(ar);
    }
}

void CTlOleObj::Draw(CDC* dc, UINT flags)
{
    DrawPicturePlaceholder(dc, GetNormalRect());
    CTlObj::Draw(dc, flags);
}
