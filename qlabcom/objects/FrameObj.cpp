#include "objects/FrameObj.h"

#include "base/Archive.h"
#include "objects/ImportBytes.h"
#include "objects/RecordIo.h"

IMPLEMENT_SERIAL(CFrameObj, CTlObj, 0)

CFrameObj::CFrameObj()
{
    ApplyPanel(tlattr::kAll);
}

BOOL CFrameObj::ApplyPanel(UINT mask, int value, CTlPanel* panel)
{
    if (panel == nullptr)
        panel = GetPanel();
    const BOOL result = CTlObj::ApplyPanel(mask, value, panel);
    if (auto* frame = dynamic_cast<CFramePanel*>(panel);
        frame && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
    {
        m_nCategory = frame->m_nCategory;
        m_nStyle = frame->m_nStyle;
        m_bCenter = frame->m_bCenter;
    }
    return result;
}

void CFrameObj::StoreToPanel(UINT mask, int which, CTlPanel* panel) const
{
    if (panel == nullptr)
        panel = GetPanel();
    CTlObj::StoreToPanel(mask, which, panel);
    if (auto* frame = dynamic_cast<CFramePanel*>(panel);
        frame && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
    {
        frame->m_nCategory = m_nCategory;
        frame->m_nStyle = m_nStyle;
        frame->m_bCenter = m_bCenter;
    }
}

BOOL CFrameObj::CopyAttributes(const CTlObj* from, UINT mask)
{
    const BOOL result = CTlObj::CopyAttributes(from, mask);
    if (const auto* other = dynamic_cast<const CFrameObj*>(from))
    {
        m_nCategory = other->m_nCategory;
        m_nStyle = other->m_nStyle;
        m_bCenter = other->m_bCenter;
    }
    return result;
}

int CFrameObj::QueryState(int code, int arg, void* out)
{
    return code == 22 ? 71 : CTlObj::QueryState(code, arg, out);
}

void CFrameObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << WORD{0} << static_cast<WORD>(m_nCategory) << static_cast<WORD>(m_nStyle)
           << static_cast<WORD>(m_bCenter);
        return;
    }
    LoadWord(ar);
    m_nCategory = LoadShort(ar);
    m_nStyle = LoadShort(ar);
    m_bCenter = LoadShort(ar);
}

int CFrameObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    using namespace flatimport;
    BYTE common[kCommonRecordSize];
    BYTE block[14];
    if (!ReadImportRecord(file, version, header, common) || !ReadExact(file, block, sizeof block))
        return 0;
    // The common record names its kind; the frame number opens the block.
    const int number = Le16s(block + 0);
    if (Le16(common + 0) == 6)
    {
        m_nCategory = number >= 20 ? 1 : 0;
        m_nStyle = number < 0 ? 0 : number % 20;
    }
    else
    {
        m_nCategory = 2;
        m_nStyle = number < 0 ? 0 : number % 45;
        m_bCenter = Le16(common + 2) & 1;
    }
    return kCommonRecordSize + static_cast<int>(sizeof block);
}
