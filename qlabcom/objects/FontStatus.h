#pragma once
// A small status the font panel carries: a name and a number. It has no
// persisted form.

#include "base/Object.h"
#include "base/String.h"

class CFontStatus : public CObject
{
    DECLARE_DYNCREATE(CFontStatus)

public:
    void Serialize(CArchive&) override {}

    CString m_strName;
    int m_nValue = 0;
};
