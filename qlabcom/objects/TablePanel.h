#pragma once
// Defaults for new tables: the base panel's attributes and the grid size and
// sizing switches, in the profile section "Objects\Table".

#include "objects/TlPanel.h"

class CTablePanel : public CTlPanel
{
    DECLARE_SERIAL(CTablePanel)

public:
    void Serialize(CArchive& ar) override;
    void LoadDefaults() override;
    void SaveDefaults() override;

    int m_nNumClm = 2;
    int m_nNumRow = 2;
    int m_nAutoSize = 0;
    int m_nKeepSize = 1;
};
