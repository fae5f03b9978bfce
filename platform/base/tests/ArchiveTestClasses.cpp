#include "base/tests/ArchiveTestClasses.h"

IMPLEMENT_SERIAL(CTestPoint, CObject, 1)
IMPLEMENT_SERIAL(CTestPoint3, CTestPoint, 1)
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CTestNode, CObject, 1)
IMPLEMENT_DYNCREATE(CTestDynamic, CObject)

void CTestPoint::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_x << m_y;
    }
    else
    {
        m_loadedSchema = ar.GetObjectSchema();
        ar >> m_x >> m_y;
    }
}

void CTestPoint3::Serialize(CArchive& ar)
{
    CTestPoint::Serialize(ar);
    if (ar.IsStoring())
        ar << m_z;
    else
        ar >> m_z;
}

void CTestVersioned::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_a << m_b << m_c;
        return;
    }
    m_loadedSchema = ar.GetObjectSchema();
    ar >> m_a;
    if (m_loadedSchema >= 2)
        ar >> m_b;
    if (m_loadedSchema >= 3)
        ar >> m_c;
}

void CTestNode::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_pLink;
    else
        ar >> m_pLink;
}

void DeleteCreated(const CArchive& ar)
{
    for (CObject* object : ar.GetCreatedObjects())
        delete object;
}
