// A class nothing refers to by symbol: it is reached only by its name in an
// archive. It lives in a static library of its own, linked whole into the
// test program, to show that its registration survives the linker.

#include "base/Archive.h"
#include "base/Object.h"

class CLinkedByName : public CObject
{
    DECLARE_SERIAL(CLinkedByName)

public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }

    LONG m_value = 0;
};

IMPLEMENT_SERIAL(CLinkedByName, CObject, 1)
