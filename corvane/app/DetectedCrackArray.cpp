#include "app/DetectedCrackArray.h"

#include "base/Archive.h"

#include <algorithm>
#include <memory>

IMPLEMENT_SERIAL(CDetectedCrackArray, CObArray, 1)

namespace
{
// Written after the elements; readers take it and ignore it.
constexpr int kTrailerNumber = 1;
// Every stored element is at least a two-byte tag.
constexpr UINT kMinTaggedObjectSize = 2;

// Reads one tagged element that this array will own. A tag referring back to
// an object read earlier is refused: the writer never produces one, and
// accepting it would give the object two owners.
std::unique_ptr<CDetectedCrack> ReadOwnedCrack(CArchive& ar)
{
    UINT schema = 0;
    DWORD objectTag = 0;
    CRuntimeClass* runtimeClass = ar.ReadClass(RUNTIME_CLASS(CDetectedCrack), &schema, &objectTag);
    if (runtimeClass == nullptr)
    {
        if (objectTag != 0)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        return nullptr;
    }
    std::unique_ptr<CObject> object(runtimeClass->CreateObject());
    if (!object)
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    std::unique_ptr<CDetectedCrack> crack(static_cast<CDetectedCrack*>(object.release()));
    ar.MapObject(crack.get());
    ar.SetObjectSchema(schema);
    crack->Serialize(ar);
    return crack;
}
} // namespace

CDetectedCrackArray::~CDetectedCrackArray()
{
    RemoveAllCracks();
}

void CDetectedCrackArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        for (CObject* object : m_data)
            ar.WriteObject(object);
        ar << kTrailerNumber;
        return;
    }
    RemoveAllCracks();
    const DWORD_PTR count = ar.ReadCheckedCount(kMinTaggedObjectSize);
    // Grows as elements arrive rather than by the stored count.
    for (DWORD_PTR i = 0; i < count; ++i)
    {
        std::unique_ptr<CDetectedCrack> crack = ReadOwnedCrack(ar);
        m_data.push_back(crack.get());
        (void)crack.release();
    }
    int trailer = 0;
    ar >> trailer;
}

CDetectedCrack* CDetectedCrackArray::GetAt(INT_PTR index) const
{
    return static_cast<CDetectedCrack*>(CObArray::GetAt(index));
}

INT_PTR CDetectedCrackArray::Add(CDetectedCrack* crack)
{
    std::unique_ptr<CDetectedCrack> owned(crack);
    const INT_PTR index = CObArray::Add(owned.get());
    (void)owned.release();
    return index;
}

CDetectedCrack* CDetectedCrackArray::GetLargest() const
{
    CDetectedCrack* largest = nullptr;
    for (INT_PTR i = 0; i < GetSize(); ++i)
    {
        CDetectedCrack* crack = GetAt(i);
        if (crack != nullptr &&
            (largest == nullptr || crack->GetIndicationCount() > largest->GetIndicationCount()))
            largest = crack;
    }
    return largest;
}

void CDetectedCrackArray::RemoveAllCracks()
{
    for (CObject* object : m_data)
        delete object;
    RemoveAll();
}

void CDetectedCrackArray::DeleteAt(INT_PTR index)
{
    CObject*& slot = ElementAt(index);
    delete slot;
    slot = nullptr;
}

void CDetectedCrackArray::Compact()
{
    std::erase(m_data, nullptr);
}

void CDetectedCrackArray::Copy(const CDetectedCrackArray& source)
{
    if (&source == this)
        return;
    RemoveAllCracks();
    m_data.reserve(static_cast<size_t>(source.GetSize()));
    for (INT_PTR i = 0; i < source.GetSize(); ++i)
    {
        const CDetectedCrack* element = source.GetAt(i);
        std::unique_ptr<CDetectedCrack> copy;
        if (element != nullptr)
        {
            copy = std::make_unique<CDetectedCrack>();
            copy->Copy(*element);
        }
        Add(copy.release());
    }
}
