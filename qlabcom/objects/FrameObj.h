#pragma once
// A decorative frame drawn around a rectangle from tiles of a frame bitmap
// or as a pattern.

#include "objects/FramePanel.h"
#include "objects/TlObj.h"

class CFrameObj : public CTlObj
{
    DECLARE_SERIAL(CFrameObj)

public:
    CFrameObj();

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x2A; }
    CTlPanel* GetPanel() const override { return CTlPanel::GetShared<CFramePanel>(); }
    BOOL ApplyPanel(UINT mask, int value = 0, CTlPanel* panel = nullptr) override;
    BOOL CopyAttributes(const CTlObj* from, UINT mask) override;
    void StoreToPanel(UINT mask, int which = 0, CTlPanel* panel = nullptr) const override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    int ImportRecord(CFile* file, int version, const BYTE* header) override;

    int m_nCategory = 0;
    int m_nStyle = 0;
    int m_bCenter = 1;
};
