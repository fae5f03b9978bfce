#include "objects/GrpObj.h"

#include "base/Archive.h"
#include "objects/ImportBytes.h"
#include "objects/RecordIo.h"

#include <algorithm>

IMPLEMENT_SERIAL(CGrpObj, CTlObj, 0)

void CGrpObj::Serialize(CArchive& ar)
{
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << kRecordVersion << m_strGroupName;
        m_members.Serialize(ar);
        return;
    }
    const WORD version = labelrecord::LoadWord(ar);
    if (version != 0)
        ar >> m_strGroupName;
    m_members.Serialize(ar);
    m_members.SetOwner(this);
}

void CGrpObj::AddMember(CTlObj* object)
{
    const bool first = m_members.IsEmpty();
    m_members.AddTail(object);
    object->m_pOwner = this;
    const CRect r = object->GetNormalRect();
    if (first)
    {
        m_rect = r;
        return;
    }
    m_rect = CRect(std::min(m_rect.left, r.left), std::min(m_rect.top, r.top),
                   std::max(m_rect.right, r.right), std::max(m_rect.bottom, r.bottom));
}

BOOL CGrpObj::RecalcRect()
{
    if (m_members.IsEmpty())
        return FALSE;
    CRect united;
    bool first = true;
    for (CTlObj* member : m_members)
    {
        if (auto* group = dynamic_cast<CGrpObj*>(member))
            group->RecalcRect();
        const CRect r = member->GetNormalRect();
        united = first ? r
                       : CRect(std::min(united.left, r.left), std::min(united.top, r.top),
                               std::max(united.right, r.right), std::max(united.bottom, r.bottom));
        first = false;
    }
    if (united == m_rect)
        return FALSE;
    m_rect = united;
    return TRUE;
}

int CGrpObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 6:
        return RecalcRect() ? 1 : 0;
    case 15:
        for (CTlObj* member : m_members)
            if (int answer = member->QueryState(15))
                return answer;
        return 0;
    case 31:
        return m_strGroupName.IsEmpty() ? 0 : 1025;
    default:
        return CTlObj::QueryState(code, arg, out);
    }
}

int CGrpObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    BYTE common[flatimport::kCommonRecordSize];
    return ReadImportRecord(file, version, header, common);
}

void CGrpObj::Draw(CDC* dc, UINT flags)
{
    for (CTlObj* member : m_members)
        member->Draw(dc, flags & ~UINT{1});
    CTlObj::Draw(dc, flags);
}
