/*
 * Keeps a frame's category, style and centring choice as panel defaults. Serialize writes the
 * three fields as WORDs and reads them back in the same order through labelrecord::LoadShort.
 * LoadDefaults and SaveDefaults move the same three values between the application profile and the
 * panel.
 */
#include "objects/FramePanel.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"
#include "registry/WinApp.h"

IMPLEMENT_SERIAL(CFramePanel, CTlPanel, 0)

namespace
{
constexpr const char* kFrameSection = "Objects\\Frame";
}

void CFramePanel::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // Each value is narrowed to WORD on storing, so only its low 16 bits reach the archive.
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
    // The base defaults load first; with no application object, the three frame fields keep
    // whatever they held.
    CTlPanel::LoadDefaults();
    if (CWinApp* app = AfxGetApp())
    {
        m_nCategory = static_cast<int>(app->GetProfileInt(kFrameSection, "Category", 0));
        m_nStyle = static_cast<int>(app->GetProfileInt(kFrameSection, "Style", 0));
        m_bCenter = static_cast<int>(app->GetProfileInt(kFrameSection, "Center", 1));
    }
}

void CFramePanel::SaveDefaults()
{
    if (CWinApp* app = AfxGetApp())
    {
        app->WriteProfileInt(kFrameSection, "Category", m_nCategory);
        app->WriteProfileInt(kFrameSection, "Style", m_nStyle);
        app->WriteProfileInt(kFrameSection, "Center", m_bCenter);
    }
}
