// Arbitrary bytes as a stored crack array. A record that loads must store
// again and load back to the same bytes; one that does not must fail with an
// archive exception without leaking the elements read so far.

#include "signal/DetectedCrackArray.h"
#include "signal/testing/RecordFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDetectedCrackArray array;
    if (!recordfuzz::Load(array, recordfuzz::Bytes(data, data + size)))
        return 0;
    if (const CDetectedCrack* largest = array.GetLargest())
    {
        (void)largest->GetDescription(0);
        (void)largest->GetDescription(7);
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
        {
            if (const CDetectedCrack* crack = array.GetAt(i))
                (void)largest->Contains(*crack);
        }
    }
    CDetectedCrackArray again;
    recordfuzz::CheckRoundTrip(array, again);
    return 0;
}
