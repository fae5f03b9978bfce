#pragma once
// The detected cracks of one trace. The array owns its elements; an element
// may be null (an empty slot in a stored file), and readers skip such slots.

#include "app/DetectedCrack.h"
#include "base/ObArray.h"

class CDetectedCrackArray : public CObArray
{
    DECLARE_SERIAL(CDetectedCrackArray)

public:
    CDetectedCrackArray() = default;
    ~CDetectedCrackArray() override;
    CDetectedCrackArray(const CDetectedCrackArray&) = delete;
    CDetectedCrackArray& operator=(const CDetectedCrackArray&) = delete;

    void Serialize(CArchive& ar) override;

    // Throws CInvalidArgException for an index outside the array.
    CDetectedCrack* GetAt(INT_PTR index) const;
    // Takes ownership; returns the new element's index.
    INT_PTR Add(CDetectedCrack* crack);
    // The crack with the most indications, the first of equals; null when
    // there is none.
    CDetectedCrack* GetLargest() const;
    void RemoveAllCracks();
    // Deletes the element and leaves its slot empty (null).
    void DeleteAt(INT_PTR index);
    // Removes the empty slots, keeping the order of the rest.
    void Compact();
    void Copy(const CDetectedCrackArray& source);
};
