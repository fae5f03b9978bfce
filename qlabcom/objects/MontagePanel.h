#pragma once
// Defaults for new montages: the montage settings, in the profile section
// "Objects\Montage". Its record is the settings alone.

#include "objects/MontageSettings.h"
#include "objects/TlPanel.h"

class CMontagePanel : public CTlPanel
{
    DECLARE_SERIAL(CMontagePanel)

public:
    void Serialize(CArchive& ar) override { m_settings.Serialize(ar); }

    MontageSettings m_settings;
};
