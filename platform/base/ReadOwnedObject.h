#pragma once
// Reading one element of a list that owns its elements: the element's class
// and object tags, then the element itself, created by its run-time class.

#include "base/Archive.h"

#include <memory>

// The count of elements that follows, checked against what the archive
// still holds: every stored element is at least its two-byte tag.
inline DWORD_PTR ReadOwnedObjectCount(CArchive& ar)
{
    constexpr UINT kMinTaggedObjectSize = 2;
    return ar.ReadCheckedCount(kMinTaggedObjectSize);
}

// Reads one tagged element of class T (or a class derived from it) for the
// caller to own; null for the null tag (an empty slot). A tag referring back
// to an object read earlier is refused with CArchiveException: writers never
// produce one, and accepting it would give the object two owners.
template <class T> std::unique_ptr<T> ReadOwnedObject(CArchive& ar)
{
    UINT schema = 0;
    DWORD objectTag = 0;
    CRuntimeClass* runtimeClass = ar.ReadClass(T::GetThisClass(), &schema, &objectTag);
    if (runtimeClass == nullptr)
    {
        if (objectTag != 0)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        return nullptr;
    }
    std::unique_ptr<CObject> object(runtimeClass->CreateObject());
    if (!object)
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    std::unique_ptr<T> element(static_cast<T*>(object.release()));
    ar.MapObject(element.get());
    ar.SetObjectSchema(schema);
    element->Serialize(ar);
    return element;
}
