#include "objects/ArrangeObj.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"
#include "objects/TlObjList.h"

IMPLEMENT_SERIAL(CArrangeObj, CFontObj, VERSIONABLE_SCHEMA | 1)

CArrangeObj::CArrangeObj()
{
    m_logpen.lopnStyle = 5;
    m_logbrush.lbStyle = 1;
    m_arrangeFont = m_font;
}

CArrangeObj::~CArrangeObj() = default;

void CArrangeObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsLoading())
        ar.GetObjectSchema();
    CFontObj::Serialize(ar);
    if (ar.IsStoring())
    {
        m_text.Serialize(ar);
        ar << kRecordVersion << m_nKind << m_nFlag << m_nMode << m_nStart << m_nEnd << m_nSpacing
           << m_nWidth << m_nOffset << m_bReverse;
        StoreRect(ar, m_baseFrame);
        ar.WriteObject(m_pBaseShape.get());
        StoreRect(ar, m_topFrame);
        ar.WriteObject(m_pTopShape.get());
        ar << DWORD{0} << DWORD{0};
        return;
    }
    m_text.Serialize(ar);
    LoadWord(ar);
    m_nKind = LoadInt(ar);
    m_nFlag = LoadInt(ar);
    m_nMode = LoadInt(ar);
    m_nStart = LoadInt(ar);
    m_nEnd = LoadInt(ar);
    m_nSpacing = LoadInt(ar);
    m_nWidth = LoadInt(ar);
    m_nOffset = LoadInt(ar);
    m_bReverse = LoadInt(ar);
    m_baseFrame = LoadRect(ar);
    m_pBaseShape.reset(ReadStandAloneObject(ar));
    m_topFrame = LoadRect(ar);
    m_pTopShape.reset(ReadStandAloneObject(ar));
    LoadDword(ar);
    LoadDword(ar);
    m_nWantedSpacing = m_nSpacing;
    m_arrangeFont = m_font;
}

CString CArrangeObj::GetText() const
{
    std::string bytes;
    for (INT_PTR i = 0; i < m_text.GetSize(); ++i)
    {
        const WORD code = m_text.GetAt(i);
        if (code > 255)
            bytes += static_cast<char>(code >> 8);
        bytes += static_cast<char>(code & 0xFF);
    }
    return CString(bytes.c_str(), static_cast<int>(bytes.size()));
}
