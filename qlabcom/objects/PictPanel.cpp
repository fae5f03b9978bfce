#include "objects/PictPanel.h"

#include "base/Archive.h"
#include "objects/PictObj.h"
#include "objects/RecordIo.h"
#include "registry/WinApp.h"

IMPLEMENT_SERIAL(CPictPanel, CTlPanel, 0)

namespace
{
constexpr const char* kPictureSection = "Objects\\MakePicture";
}

void CPictPanel::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << static_cast<WORD>(m_nCategory);
        for (int value : m_values)
            ar << static_cast<WORD>(value);
        ar << DWORD{0};
        return;
    }
    m_nCategory = CPictObj::BoundCategory(labelrecord::LoadShort(ar));
    for (int i = 0; i < 4; ++i)
        m_values[i] = labelrecord::LoadShort(ar);
    labelrecord::LoadDword(ar);
}

void CPictPanel::LoadDefaults()
{
    if (CWinApp* app = AfxGetApp())
    {
        m_nCategory = CPictObj::BoundCategory(
            static_cast<int>(app->GetProfileInt(kPictureSection, "Category", 0)));
        for (int i = 0; i < 4; ++i)
        {
            CString key;
            key.Format("Value%d", i + 1);
            m_values[i] = static_cast<int>(app->GetProfileInt(kPictureSection, key.GetString(), 1));
        }
    }
    CTlPanel::LoadDefaults();
}

void CPictPanel::SaveDefaults()
{
    if (CWinApp* app = AfxGetApp())
    {
        app->WriteProfileInt(kPictureSection, "Category", m_nCategory);
        for (int i = 0; i < 4; ++i)
        {
            CString key;
            key.Format("Value%d", i + 1);
            app->WriteProfileInt(kPictureSection, key.GetString(), m_values[i]);
        }
    }
}
