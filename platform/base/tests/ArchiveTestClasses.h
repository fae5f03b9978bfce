#pragma once
// Small serialisable classes for the archive tests.

#include "base/Archive.h"
#include "base/Object.h"

#include <vector>

class CTestPoint : public CObject
{
    DECLARE_SERIAL(CTestPoint)

public:
    CTestPoint() = default;
    CTestPoint(LONG x, LONG y) : m_x(x), m_y(y) {}
    void Serialize(CArchive& ar) override;

    LONG m_x = 0;
    LONG m_y = 0;
    // The schema the archive reported while this object was read.
    UINT m_loadedSchema = 0;
};

class CTestPoint3 : public CTestPoint
{
    DECLARE_SERIAL(CTestPoint3)

public:
    void Serialize(CArchive& ar) override;

    LONG m_z = 0;
};

// Versionable: readers of schema 3 accept records of schemas 1 and 2.
class CTestVersioned : public CObject
{
    DECLARE_SERIAL(CTestVersioned)

public:
    void Serialize(CArchive& ar) override;

    LONG m_a = 0;
    LONG m_b = -1;         // from schema 2
    CString m_c = "unset"; // from schema 3
    UINT m_loadedSchema = 0;
};

// Holds a pointer to another object, to build shared and cyclic graphs.
class CTestNode : public CObject
{
    DECLARE_SERIAL(CTestNode)

public:
    void Serialize(CArchive& ar) override;

    CObject* m_pLink = nullptr;
};

// Creatable but not serialisable.
class CTestDynamic : public CObject
{
    DECLARE_DYNCREATE(CTestDynamic)
};

// Deletes every object an archive created (the test classes own nothing).
void DeleteCreated(const CArchive& ar);
