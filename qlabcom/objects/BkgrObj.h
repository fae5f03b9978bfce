#pragma once
// The background theme of a layout page; every page has one.

#include "objects/TlObj.h"

class CBkgrObj : public CTlObj
{
    DECLARE_SERIAL(CBkgrObj)

public:
    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x0D; }

    int m_bThemeEnabled = 1;
    int m_nThemeId = 0;
    int m_nSize = 0;
    COLORREF m_crColor = 0xFFFFFF;
};
