// Arbitrary bytes as stored hydro samples (first byte: bit 0 set for a
// stream that cannot tell its size). Samples that load must store again and
// load back to the same bytes, and dump as one line per node; samples that
// do not may only fail with an archive exception, without leaking nodes.

#include "hydro/HydroAcqSingleData.h"

#include "signal/testing/RecordFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto samples = recordfuzz::LoadAndRoundTrip<CHydroAcqSingleData>(data, size);
    if (!samples)
        return 0;
    INT_PTR nodes = 0;
    for (INT_PTR i = 0; i < samples->GetSize(); ++i)
        nodes += samples->GetAt(i) != nullptr ? 1 : 0;
    const CString dump = samples->FormatDataDump();
    int lines = 0;
    for (int i = 0; i < dump.GetLength(); ++i)
        lines += dump[i] == '\n' ? 1 : 0;
    if (lines != nodes + 1)
        std::abort();
    return 0;
}
