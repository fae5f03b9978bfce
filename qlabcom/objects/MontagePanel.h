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
    // After the base panel's keys: "Format", "Style", "PartNo", the
    // format's default regions, "PartRgn%d" for each part and "Effect".
    void LoadDefaults() override;
    // Only the montage's own keys; each number of "PartNo" and "Effect"
    // is followed by a comma, the last one too.
    void SaveDefaults() override;

    MontageSettings m_settings;
};
