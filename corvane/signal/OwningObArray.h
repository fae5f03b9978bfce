#pragma once
// An object array that owns elements of one class: it deletes them, copies
// them deeply, and archives them as a count, the tagged elements and a
// trailing number, as the signal records store their lists. An element may
// be null (an empty slot in a stored file); readers of the list skip it.

#include "base/Archive.h"
#include "base/ObArray.h"
#include "base/ReadOwnedObject.h"

#include <memory>

template <class T> class COwningObArray : public CObArray
{
public:
    COwningObArray() = default;
    ~COwningObArray() override { RemoveAllOwned(); }
    COwningObArray(const COwningObArray&) = delete;
    COwningObArray& operator=(const COwningObArray&) = delete;

    // Throws CInvalidArgException for an index outside the array.
    T* GetAt(INT_PTR index) const { return static_cast<T*>(CObArray::GetAt(index)); }

    // Takes ownership; returns the new element's index.
    INT_PTR Add(T* element)
    {
        std::unique_ptr<T> owned(element);
        const INT_PTR index = CObArray::Add(owned.get());
        (void)owned.release();
        return index;
    }

    // Takes ownership; an element it replaces is deleted.
    void SetAtGrow(INT_PTR index, T* element)
    {
        std::unique_ptr<T> owned(element);
        CObject* replaced =
            index >= 0 && index < GetSize() ? m_data[static_cast<size_t>(index)] : nullptr;
        CObArray::SetAtGrow(index, owned.get());
        (void)owned.release();
        if (replaced != element)
            delete replaced;
    }

    // Deletes the element and leaves its slot empty (null).
    void DeleteAt(INT_PTR index)
    {
        CObject*& slot = ElementAt(index);
        delete slot;
        slot = nullptr;
    }

    // Removes the empty slots, keeping the order of the rest.
    void Compact() { std::erase(m_data, nullptr); }

    void RemoveAllOwned()
    {
        for (CObject* object : m_data)
            delete object;
        RemoveAll();
    }

    // Replaces the elements with copies of the source's (empty slots stay
    // empty).
    void CopyOwned(const COwningObArray& source)
    {
        if (&source == this)
            return;
        RemoveAllOwned();
        m_data.reserve(static_cast<size_t>(source.GetSize()));
        for (INT_PTR i = 0; i < source.GetSize(); ++i)
        {
            const T* element = source.GetAt(i);
            std::unique_ptr<T> copy;
            if (element != nullptr)
            {
                copy = std::make_unique<T>();
                copy->Copy(*element);
            }
            Add(copy.release());
        }
    }

protected:
    void SerializeOwned(CArchive& ar, int trailerNumber)
    {
        if (ar.IsStoring())
        {
            ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
            for (CObject* object : m_data)
                ar.WriteObject(object);
            ar << trailerNumber;
            return;
        }
        RemoveAllOwned();
        const DWORD_PTR count = ReadOwnedObjectCount(ar);
        // Grows as elements arrive rather than by the stored count.
        for (DWORD_PTR i = 0; i < count; ++i)
        {
            std::unique_ptr<T> element = ReadOwnedObject<T>(ar);
            m_data.push_back(element.get());
            (void)element.release();
        }
        int trailer = 0;
        ar >> trailer; // always written; nothing reads it
    }
};
