#pragma once
// The indications of one trace, in the order the analysis found them. The
// array owns its elements; an element may be null (an empty slot in a stored
// file), and readers skip such slots.

#include "app/Indication.h"
#include "base/ObArray.h"

class CIndicationArray : public CObArray
{
    DECLARE_SERIAL(CIndicationArray)

public:
    CIndicationArray() = default;
    ~CIndicationArray() override;
    CIndicationArray(const CIndicationArray&) = delete;
    CIndicationArray& operator=(const CIndicationArray&) = delete;

    void Serialize(CArchive& ar) override;

    // Throws CInvalidArgException for an index outside the array.
    CIndication* GetAt(INT_PTR index) const;
    // Takes ownership; an element it replaces is deleted.
    void SetAtGrow(INT_PTR index, CIndication* indication);
    // Takes ownership; returns the new element's index.
    INT_PTR Add(CIndication* indication);
    void RemoveAllIndications();
    void Copy(const CIndicationArray& source);
};
