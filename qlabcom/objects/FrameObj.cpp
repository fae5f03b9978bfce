#include "objects/FrameObj.h"

#include "base/Archive.h"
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
