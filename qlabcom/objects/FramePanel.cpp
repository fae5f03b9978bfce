#include "objects/FramePanel.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"
#include "registry/WinApp.h"

IMPLEMENT_SERIAL(CFramePanel, CTlPanel, 0)

namespace
{
constexpr const char* kSection = "Objects\\Frame";
}

void CFramePanel::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << static_cast<WORD>(m_nCategory) << static_cast<WORD>(m_nStyle)
           << static_cast<WORD>(m_bCenter);
        return;
    }
    m_nCategory = labelrecord::LoadShort(ar);
    m_nStyle = labelrecord::LoadShort(ar);
    m_bCenter = labelrecord::LoadShort(ar);
}

void CFramePanel::LoadDefaults()
{
    CTlPanel::LoadDefaults();
    if (CWinApp* app = AfxGetApp())
    {
        m_nCategory = static_cast<int>(app->GetProfileInt(kSection, "Category", 0));
        m_nStyle = static_cast<int>(app->GetProfileInt(kSection, "Style", 0));
        m_bCenter = static_cast<int>(app->GetProfileInt(kSection, "Center", 1));
    }
}

void CFramePanel::SaveDefaults()
{
    if (CWinApp* app = AfxGetApp())
    {
        app->WriteProfileInt(kSection, "Category", m_nCategory);
        app->WriteProfileInt(kSection, "Style", m_nStyle);
        app->WriteProfileInt(kSection, "Center", m_bCenter);
    }
}
