#pragma once
// Defaults for new made-up pictures: a category and four variant values,
// in the profile section "Objects\MakePicture".

#include "objects/TlPanel.h"

#include <array>

class CPictPanel : public CTlPanel
{
    DECLARE_SERIAL(CPictPanel)

public:
    void Serialize(CArchive& ar) override;
    void LoadDefaults() override;
    void SaveDefaults() override;

    int m_nCategory = 0;
    std::array<int, 4> m_values{1, 1, 1, 1};
};
