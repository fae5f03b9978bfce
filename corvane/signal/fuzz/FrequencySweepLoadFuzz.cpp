// Arbitrary bytes as a stored frequency sweep; the queries run over whatever
// loaded, with frequencies and levels taken from the record itself.

#include "signal/FrequencySweepData.h"
#include "signal/testing/RecordFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    recordfuzz::SilenceMessageBoxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto sweep = recordfuzz::LoadAndRoundTrip<CFrequencySweepData>(data, size);
    if (!sweep)
        return 0;
    DWORD minimum = 0;
    DWORD maximum = 0;
    int minimumFrequency = 0;
    int maximumFrequency = 0;
    sweep->GetMinMax(minimum, minimumFrequency, maximum, maximumFrequency);
    if (minimum > maximum)
        std::abort();
    const auto start = static_cast<DWORD>(sweep->m_nStartFrequency);
    const auto end = static_cast<DWORD>(sweep->m_nEndFrequency);
    for (DWORD frequency :
         {start, end, start + (end - start) / 2, static_cast<DWORD>(minimumFrequency)})
    {
        int found = 0;
        sweep->FindFrequencyAbove(frequency, minimum, found);
    }
    for (INT_PTR i = 0; i < sweep->m_amplitudes.GetSize(); ++i)
        sweep->GetFrequency(i);
    return 0;
}
