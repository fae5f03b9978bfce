// Arbitrary bytes as a stored indication array. A record that loads must
// store again and load back to the same bytes; one that does not must fail
// with an archive exception without leaking the elements read so far.

#include "signal/IndicationArray.h"
#include "signal/testing/RecordFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CIndicationArray array;
    if (!recordfuzz::Load(array, recordfuzz::Bytes(data, data + size)))
        return 0;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
    {
        if (const CIndication* indication = array.GetAt(i))
            (void)indication->GetAngleDegrees();
    }
    CIndicationArray again;
    recordfuzz::CheckRoundTrip(array, again);
    return 0;
}
