#pragma once
// An embedded or linked OLE item on the label. The item itself (its class
// and its storage) belongs to the label document; this object stores it
// through the archive's object writer.

#include "objects/TlObj.h"

#include <array>
#include <memory>

class CTlOleObj : public CTlObj
{
    DECLARE_SERIAL(CTlOleObj)

public:
    CTlOleObj();
    ~CTlOleObj() override;

    void Serialize(CArchive& ar) override;
    // The item is kept as stored; it is drawn as a placeholder.
    void Draw(CDC* dc, UINT flags) override;
    // Opening the item and its properties dialog need an embedding service
    // this program does not have: both do nothing and answer 0.
    int GetExtraState() override { return 0; }
    int OnGetExtraState() override { return 0; }

    std::unique_ptr<CObject> m_pItem;
    std::array<BYTE, 8> m_extra{};
};
