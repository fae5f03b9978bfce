#include "objects/SymbolObj.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"

IMPLEMENT_SERIAL(CSymbolObj, CTlObj, 0)

void CSymbolObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << kRecordVersion << m_dwCode << m_strFace << DWORD{4} << DWORD{0};
        return;
    }
    const WORD version = LoadWord(ar);
    m_dwCode = LoadDword(ar);
    ar >> m_strFace;
    if (version >= 120)
        Skip(ar, LoadCheckedLength(ar));
}
