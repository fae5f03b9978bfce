/*
 * Owns one trace's detected cracks and picks out the crack with the most indications.
 */
#include "signal/DetectedCrackArray.h"

IMPLEMENT_SERIAL(CDetectedCrackArray, CObArray, 1)

void CDetectedCrackArray::Serialize(CArchive& ar)
{
    SerializeOwned(ar, 1);
}

CDetectedCrack* CDetectedCrackArray::GetLargest() const
{
    CDetectedCrack* largest = nullptr;
    for (INT_PTR i = 0; i < GetSize(); ++i)
    {
        CDetectedCrack* crack = GetAt(i);
        // Null entries are skipped, and the strict comparison keeps the earliest of equal counts.
        if (crack != nullptr &&
            (largest == nullptr || crack->GetIndicationCount() > largest->GetIndicationCount()))
            largest = crack;
    }
    return largest;
}
