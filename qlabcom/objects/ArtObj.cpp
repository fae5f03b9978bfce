#include "objects/ArtObj.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"

IMPLEMENT_SERIAL(CArtObj, CFontObj, 0)

CArtObj::CArtObj()
{
    SetShapeDefaults();
}

void CArtObj::SetShapeDefaults()
{
    switch (m_nArtShape)
    {
    case 2:
    case 3:
        m_anControl = {90, 90, 50, 50, 0, 0};
        break;
    case 1:
    case 4:
    case 5:
        m_anControl = {80, 95, 80, 20, 35, 20};
        break;
    default:
        m_anControl = {80, 80, 20, 20, 0, 0};
        break;
    }
}

void CArtObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CFontObj::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << kRecordVersion << m_strArtText << m_nArtShape << m_nOrientation << m_bShowGuides
           << m_bFitToPath << m_bFitToFrame << m_nSpacing << m_bReverse;
        for (int value : m_anControl)
            ar << value;
        return;
    }
    const DWORD version = LoadDword(ar);
    ar >> m_strArtText;
    m_nArtShape = LoadByte(ar);
    m_nOrientation = LoadInt(ar);
    m_bShowGuides = LoadInt(ar);
    m_bFitToPath = LoadInt(ar);
    m_bFitToFrame = LoadInt(ar);
    m_nSpacing = LoadInt(ar);
    m_bReverse = LoadInt(ar);
    for (int& value : m_anControl)
        value = LoadInt(ar);
    if (version == 0 && m_nArtShape == 2)
    {
        // Older rings stood a quarter turn further with the orientation one
        // step ahead.
        m_nRotation = (m_nRotation + 90) % 360;
        if (m_nOrientation >= 2 && m_nOrientation <= 4)
            --m_nOrientation;
        else if (m_nOrientation == 1)
            m_nOrientation = 4;
    }
}
