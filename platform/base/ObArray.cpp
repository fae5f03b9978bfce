#include "base/ObArray.h"

IMPLEMENT_SERIAL(CObArray, CObject, 0)

namespace
{
// Every stored element is at least a two-byte tag.
constexpr UINT kMinTaggedObjectSize = 2;
} // namespace

void CObArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        for (CObject* object : m_data)
            ar << object;
        return;
    }
    const DWORD_PTR count = ar.ReadCheckedCount(kMinTaggedObjectSize);
    RemoveAll();
    // Grows as objects arrive rather than by the stored count.
    for (DWORD_PTR i = 0; i < count; ++i)
    {
        CObject* object = nullptr;
        ar >> object;
        m_data.push_back(object);
    }
}
