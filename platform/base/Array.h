#pragma once
// CArray: a growable array of values over std::vector, with the class
// library's interface. Indices are INT_PTR; GetAt, SetAt and RemoveAt throw
// CInvalidArgException for an index outside the array, operator[] and
// ElementAt do the same.
//
// Serialize writes the count and then the elements: numbers little-endian at
// their own width, CStrings as archive strings. Other element types
// serialise through an overload of SerializeElements of their own.

#include "base/Archive.h"
#include "base/InvalidArgException.h"
#include "base/Object.h"

#include <algorithm>
#include <bit>
#include <type_traits>
#include <vector>

template <class TYPE> void SerializeElements(CArchive& ar, TYPE* elements, INT_PTR count)
{
    if constexpr (std::is_arithmetic_v<TYPE> && std::endian::native == std::endian::little)
    {
        // The stored layout is the memory layout: move whole blocks.
        constexpr INT_PTR kBlock = 0x10000;
        for (INT_PTR done = 0; done < count; done += kBlock)
        {
            const auto bytes =
                static_cast<UINT>(std::min<INT_PTR>(kBlock, count - done) * sizeof(TYPE));
            if (ar.IsStoring())
                ar.Write(elements + done, bytes);
            else if (ar.Read(elements + done, bytes) != bytes)
                AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        }
    }
    else if constexpr (std::is_arithmetic_v<TYPE> || std::is_same_v<TYPE, CString>)
    {
        for (INT_PTR i = 0; i < count; ++i)
        {
            if (ar.IsStoring())
                ar << elements[i];
            else
                ar >> elements[i];
        }
    }
    else
    {
        // No stored layout is known for this type; an overload must say it.
        (void)elements;
        (void)count;
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    }
}

// The smallest number of bytes one stored element takes, for checking a
// count read from an archive against what is left of it.
template <class TYPE> constexpr ULONGLONG MinStoredElementSize()
{
    if constexpr (std::is_arithmetic_v<TYPE>)
        return sizeof(TYPE);
    else
        return 1;
}

template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject
{
    static_assert(!std::is_same_v<TYPE, bool>, "use BYTE or BOOL elements");

public:
    CArray() = default;
    CArray(const CArray& other) : CObject(), m_data(other.m_data) {}
    CArray& operator=(const CArray& other)
    {
        m_data = other.m_data;
        return *this;
    }

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_data.empty(); }

    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        if (newSize < 0)
            AfxThrowInvalidArgException("negative array size");
        if (growBy > 0 && static_cast<size_t>(newSize) > m_data.capacity())
            m_data.reserve(std::max(static_cast<size_t>(newSize),
                                    m_data.capacity() + static_cast<size_t>(growBy)));
        m_data.resize(static_cast<size_t>(newSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR index) const { return m_data[Checked(index)]; }
    TYPE& GetAt(INT_PTR index) { return m_data[Checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE element) { m_data[Checked(index)] = element; }
    TYPE& ElementAt(INT_PTR index) { return m_data[Checked(index)]; }
    const TYPE& ElementAt(INT_PTR index) const { return m_data[Checked(index)]; }
    TYPE& operator[](INT_PTR index) { return m_data[Checked(index)]; }
    const TYPE& operator[](INT_PTR index) const { return m_data[Checked(index)]; }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

    void SetAtGrow(INT_PTR index, ARG_TYPE element)
    {
        if (index < 0)
            AfxThrowInvalidArgException("negative array index");
        if (index >= GetSize())
            SetSize(index + 1);
        m_data[static_cast<size_t>(index)] = element;
    }
    INT_PTR Add(ARG_TYPE element)
    {
        m_data.push_back(element);
        return GetUpperBound();
    }
    // Appends a copy of the other array; returns the index of its first element.
    INT_PTR Append(const CArray& other)
    {
        const INT_PTR first = GetSize();
        if (&other == this)
        {
            const std::vector<TYPE> copy(m_data);
            m_data.insert(m_data.end(), copy.begin(), copy.end());
        }
        else
        {
            m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        }
        return first;
    }
    void Copy(const CArray& other)
    {
        if (&other != this)
            m_data = other.m_data;
    }
    // Inserts `count` copies at `index`; an index beyond the end grows the
    // array up to it first.
    void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1)
    {
        if (index < 0 || count < 0)
            AfxThrowInvalidArgException("negative array index");
        const TYPE value = element; // it may live in this array
        if (index > GetSize())
            SetSize(index);
        m_data.insert(m_data.begin() + index, static_cast<size_t>(count), value);
    }
    void InsertAt(INT_PTR startIndex, const CArray* other)
    {
        if (other == nullptr)
            AfxThrowInvalidArgException("no array to insert");
        if (startIndex < 0)
            AfxThrowInvalidArgException("negative array index");
        const std::vector<TYPE> copy(other->m_data);
        if (startIndex > GetSize())
            SetSize(startIndex);
        m_data.insert(m_data.begin() + startIndex, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        if (index < 0 || count < 0 || index + count > GetSize())
            AfxThrowInvalidArgException("array index out of range");
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }

    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring())
        {
            ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
            SerializeElements<TYPE>(ar, GetData(), GetSize());
            return;
        }
        const DWORD_PTR count = ar.ReadCheckedCount(MinStoredElementSize<TYPE>());
        RemoveAll();
        // Read in steps so that the array never holds much more memory than
        // the stream has delivered: numbers take in memory what they take in
        // the stream; other elements (strings) may take far more than their
        // one stored byte, so they grow by bounded steps.
        constexpr DWORD_PTR kStep = 4096;
        while (static_cast<DWORD_PTR>(GetSize()) < count)
        {
            const auto done = static_cast<DWORD_PTR>(GetSize());
            const DWORD_PTR step =
                std::is_arithmetic_v<TYPE>
                    ? static_cast<DWORD_PTR>(ar.SafeReserve(count - done, sizeof(TYPE)))
                    : std::min(count - done, kStep);
            SetSize(static_cast<INT_PTR>(done + step));
            SerializeElements<TYPE>(ar, GetData() + done, static_cast<INT_PTR>(step));
        }
    }

    // Range-for support.
    auto begin() { return m_data.begin(); }
    auto end() { return m_data.end(); }
    auto begin() const { return m_data.begin(); }
    auto end() const { return m_data.end(); }

protected:
    size_t Checked(INT_PTR index) const
    {
        if (index < 0 || index >= GetSize())
            throw CInvalidArgException(CString("array index out of range"));
        return static_cast<size_t>(index);
    }

    std::vector<TYPE> m_data;
};
