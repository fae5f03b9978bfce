/*
 * Stores and restores the defaults for new tables: the grid's column and row counts and two sizing
 * switches, after the base panel's own attributes.
 */
#include "objects/TablePanel.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"
#include "registry/WinApp.h"

IMPLEMENT_SERIAL(CTablePanel, CTlPanel, 0)

namespace
{
constexpr const char* kTableSection = "Objects\\Table";
}

void CTablePanel::Serialize(CArchive& ar)
{
    CTlPanel::Serialize(ar);
    if (ar.IsStoring())
    {
        // Written as four 16-bit WORDs in this order; loading reads four shorts back in the same
        // order.
        ar << static_cast<WORD>(m_nNumClm) << static_cast<WORD>(m_nNumRow)
           << static_cast<WORD>(m_nAutoSize) << static_cast<WORD>(m_nKeepSize);
        return;
    }
    // Exactly what the writer puts; a further 32-bit value is never written.
    m_nNumClm = labelrecord::LoadShort(ar);
    m_nNumRow = labelrecord::LoadShort(ar);
    m_nAutoSize = labelrecord::LoadShort(ar);
    m_nKeepSize = labelrecord::LoadShort(ar);
}

void CTablePanel::LoadDefaults()
{
    CTlPanel::LoadDefaults();
    // Without an application object the values stay as they are. A missing profile entry gives 2
    // columns, 2 rows, AutoSize 0 and KeepSize 1.
    if (CWinApp* app = AfxGetApp())
    {
        m_nNumClm = static_cast<int>(app->GetProfileInt(kTableSection, "NumClm", 2));
        m_nNumRow = static_cast<int>(app->GetProfileInt(kTableSection, "NumRow", 2));
        m_nAutoSize = static_cast<int>(app->GetProfileInt(kTableSection, "AutoSize", 0));
        m_nKeepSize = static_cast<int>(app->GetProfileInt(kTableSection, "KeepSize", 1));
    }
}

void CTablePanel::SaveDefaults()
{
    CTlPanel::SaveDefaults();
    // Writes the same four entries that LoadDefaults reads.
    if (CWinApp* app = AfxGetApp())
    {
        app->WriteProfileInt(kTableSection, "NumClm", m_nNumClm);
        app->WriteProfileInt(kTableSection, "NumRow", m_nNumRow);
        app->WriteProfileInt(kTableSection, "AutoSize", m_nAutoSize);
        app->WriteProfileInt(kTableSection, "KeepSize", m_nKeepSize);
    }
}
