#include "objects/MontageObj.h"

#include "base/Archive.h"

IMPLEMENT_SERIAL(CMontageObj, CTlObj, 0)

CMontageObj::CMontageObj()
{
    ApplyPanel(tlattr::kAll);
}

BOOL CMontageObj::ApplyPanel(UINT mask, int value, CTlPanel* panel)
{
    if (panel == nullptr)
        panel = GetPanel();
    const BOOL result = CTlObj::ApplyPanel(mask, value, panel);
    if (auto* montage = dynamic_cast<CMontagePanel*>(panel);
        montage && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
        m_settings = montage->m_settings;
    return result;
}

void CMontageObj::Serialize(CArchive& ar)
{
    CTlObj::Serialize(ar);
    m_settings.Serialize(ar);
}
