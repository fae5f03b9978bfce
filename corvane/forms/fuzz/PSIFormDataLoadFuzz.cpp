// Arbitrary bytes as a stored form record (first byte: bit 0 set for a
// stream that cannot tell its size). A record that loads must store again -
// every time it can hold is storable - and load back to the same bytes; one
// that does not may only fail with an archive exception.

#include "forms/PSIFormData.h"

#include "signal/testing/RecordFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto record = recordfuzz::LoadAndRoundTrip<CPSIFormData>(data, size);
    if (record)
    {
        // Mapping codes that came from a file stays inside the code range.
        const int index = CPSIFormData::PSIFormOptionToIndex(record->m_nVIPCondition);
        if (index < 0 || index > CPSIFormData::kConditionNotDetermined)
            std::abort();
    }
    return 0;
}
