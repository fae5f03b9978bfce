#include "objects/Cutline.h"

#include "base/Archive.h"

IMPLEMENT_SERIAL(CCutline, CObject, 0)

void CCutline::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_dwInterval;
    else
        ar >> m_dwInterval;
    m_userCuts.Serialize(ar);
}
