#pragma once
// The detected cracks of one trace.

#include "signal/DetectedCrack.h"
#include "signal/OwningObArray.h"

class CDetectedCrackArray : public COwningObArray<CDetectedCrack>
{
    DECLARE_SERIAL(CDetectedCrackArray)

public:
    void Serialize(CArchive& ar) override;
    // The crack with the most indications, the first of equals; null when
    // there is none.
    CDetectedCrack* GetLargest() const;
    void RemoveAllCracks() { RemoveAllOwned(); }
    void Copy(const CDetectedCrackArray& source) { CopyOwned(source); }
};
