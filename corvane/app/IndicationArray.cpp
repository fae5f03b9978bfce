#include "app/IndicationArray.h"

#include "base/Archive.h"

#include <memory>

IMPLEMENT_SERIAL(CIndicationArray, CObArray, 2)

namespace
{
// Written after the elements; readers take it and ignore it.
constexpr int kTrailerNumber = 2;
// Every stored element is at least a two-byte tag.
constexpr UINT kMinTaggedObjectSize = 2;

// Reads one tagged element that this array will own. A tag referring back to
// an object read earlier is refused: the writer never produces one, and
// accepting it would give the object two owners.
std::unique_ptr<CIndication> ReadOwnedIndication(CArchive& ar)
{
    UINT schema = 0;
    DWORD objectTag = 0;
    CRuntimeClass* runtimeClass = ar.ReadClass(RUNTIME_CLASS(CIndication), &schema, &objectTag);
    if (runtimeClass == nullptr)
    {
        if (objectTag != 0)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        return nullptr;
    }
    std::unique_ptr<CObject> object(runtimeClass->CreateObject());
    if (!object)
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    std::unique_ptr<CIndication> indication(static_cast<CIndication*>(object.release()));
    ar.MapObject(indication.get());
    ar.SetObjectSchema(schema);
    indication->Serialize(ar);
    return indication;
}
} // namespace

CIndicationArray::~CIndicationArray()
{
    RemoveAllIndications();
}

void CIndicationArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        for (CObject* object : m_data)
            ar.WriteObject(object);
        ar << kTrailerNumber;
        return;
    }
    RemoveAllIndications();
    const DWORD_PTR count = ar.ReadCheckedCount(kMinTaggedObjectSize);
    // Grows as elements arrive rather than by the stored count.
    for (DWORD_PTR i = 0; i < count; ++i)
    {
        std::unique_ptr<CIndication> indication = ReadOwnedIndication(ar);
        m_data.push_back(indication.get());
        (void)indication.release();
    }
    int trailer = 0;
    ar >> trailer;
}

CIndication* CIndicationArray::GetAt(INT_PTR index) const
{
    return static_cast<CIndication*>(CObArray::GetAt(index));
}

void CIndicationArray::SetAtGrow(INT_PTR index, CIndication* indication)
{
    std::unique_ptr<CIndication> owned(indication);
    CObject* replaced =
        index >= 0 && index < GetSize() ? m_data[static_cast<size_t>(index)] : nullptr;
    CObArray::SetAtGrow(index, owned.get());
    (void)owned.release();
    if (replaced != indication)
        delete replaced;
}

INT_PTR CIndicationArray::Add(CIndication* indication)
{
    std::unique_ptr<CIndication> owned(indication);
    const INT_PTR index = CObArray::Add(owned.get());
    (void)owned.release();
    return index;
}

void CIndicationArray::RemoveAllIndications()
{
    for (CObject* object : m_data)
        delete object;
    RemoveAll();
}

void CIndicationArray::Copy(const CIndicationArray& source)
{
    if (&source == this)
        return;
    RemoveAllIndications();
    m_data.reserve(static_cast<size_t>(source.GetSize()));
    for (INT_PTR i = 0; i < source.GetSize(); ++i)
    {
        const CIndication* element = source.GetAt(i);
        std::unique_ptr<CIndication> copy;
        if (element != nullptr)
        {
            copy = std::make_unique<CIndication>();
            copy->Copy(*element);
        }
        Add(copy.release());
    }
}
