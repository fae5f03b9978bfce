#pragma once
// The settings panel of clip-art symbols: the base panel's settings, read
// from the base keys; it keeps nothing of its own in the profile.

#include "objects/TlPanel.h"

class CClipartPanel : public CTlPanel
{
    DECLARE_SERIAL(CClipartPanel)

public:
    void SaveDefaults() override {}
};
