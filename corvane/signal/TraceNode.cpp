#include "signal/TraceNode.h"

// Not versionable: a stored schema other than 1 is refused by the archive.
IMPLEMENT_SERIAL(CTraceNode, CObject, CTraceNode::kVersion)

void CTraceNode::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        m_nVersion = kVersion;
        ar << m_nVersion << m_dFirst << m_dSecond << m_nValue;
        return;
    }
    CTraceNode loaded;
    ar >> loaded.m_nVersion >> loaded.m_dFirst >> loaded.m_dSecond >> loaded.m_nValue;
    m_nVersion = loaded.m_nVersion;
    m_dFirst = loaded.m_dFirst;
    m_dSecond = loaded.m_dSecond;
    m_nValue = loaded.m_nValue;
}
