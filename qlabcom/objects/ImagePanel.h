#pragma once
// The settings panel of plain image objects: the base panel's settings only,
// with no profile section of its own. Of the attribute groups it keeps only
// the colours.

#include "objects/TlPanel.h"

class CImagePanel : public CTlPanel
{
    DECLARE_SERIAL(CImagePanel)

public:
    void SaveDefaults() override {}
    UINT SupportsAttributes(UINT mask) const override { return mask & tlattr::kColors; }
    // Takes another panel's attributes (nothing when given itself).
    virtual void CopyFromPanel(const CTlPanel* from);
};
