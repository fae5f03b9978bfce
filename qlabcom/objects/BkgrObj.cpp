#include "objects/BkgrObj.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"

IMPLEMENT_SERIAL(CBkgrObj, CTlObj, 0)

void CBkgrObj::Serialize(CArchive& ar)
{
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
        ar << WORD{0};
    else
        labelrecord::LoadWord(ar);
}
