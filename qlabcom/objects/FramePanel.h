#pragma once
// Defaults for new frames, in the profile section "Objects\Frame".

#include "objects/TlPanel.h"

class CFramePanel : public CTlPanel
{
    DECLARE_SERIAL(CFramePanel)

public:
    void Serialize(CArchive& ar) override;
    void LoadDefaults() override;
    void SaveDefaults() override;

    int m_nCategory = 0;
    int m_nStyle = 0;
    int m_bCenter = 1;
};
