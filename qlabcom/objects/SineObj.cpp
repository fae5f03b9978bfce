#include "objects/SineObj.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"

IMPLEMENT_SERIAL(CSineObj, CTlObj, 0)

void CSineObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << WORD{0} << WORD{1} << static_cast<WORD>(m_nLevel1) << static_cast<WORD>(m_nLevel2)
           << static_cast<WORD>(m_nStyle) << WORD{0};
        return;
    }
    LoadWord(ar);
    LoadWord(ar);
    m_nLevel1 = LoadShort(ar);
    m_nLevel2 = LoadShort(ar);
    m_nStyle = LoadShort(ar);
    LoadWord(ar);
}
