#pragma once
// One character of a symbol font stretched to fill the object's rectangle.

#include "objects/TlObj.h"

class CSymbolObj : public CTlObj
{
    DECLARE_SERIAL(CSymbolObj)

public:
    static constexpr WORD kRecordVersion = 120;

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x29; }

    CString m_strFace;
    DWORD m_dwCode = 0;
};
