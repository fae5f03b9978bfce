#include "hydro/records/HydroAcqSingleDataNode.h"

IMPLEMENT_SERIAL(CHydroAcqSingleDataNode, CObject,
                 CHydroAcqSingleDataNode::kVersion | VERSIONABLE_SCHEMA)

void CHydroAcqSingleDataNode::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << kVersion << m_time << m_pressure << m_expansion << m_stability;
        return;
    }
    int version = 0; // every version holds the same fields
    ar >> version >> m_time >> m_pressure >> m_expansion >> m_stability;
}
