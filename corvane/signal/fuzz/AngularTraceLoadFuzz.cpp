// Arbitrary bytes as a stored angular trace. A record that loads must store
// again, and what it stores must load back and store the same bytes; a record
// that does not load must fail with an archive exception and leave a usable
// trace. The crack grouping runs over whatever indications were loaded.

#include "signal/AngularTrace.h"
#include "signal/testing/RecordFuzz.h"

namespace
{
void CheckUsable(const CAngularTrace& trace)
{
    if (trace.GetFirstIndex() > trace.GetLastIndex())
        std::abort();
    if (trace.GetCount() > 0 &&
        (trace.GetFirstIndex() < 0 || trace.GetLastIndex() >= trace.GetCount()))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    recordfuzz::SilenceMessageBoxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Kept from run to run: loading reallocates only when the count changes
    // and resets everything a record holds, and a fresh trace per run would
    // spend most of the time allocating.
    static CAngularTrace trace;
    static CAngularTrace again;
    const bool loaded = recordfuzz::Load(trace, recordfuzz::Bytes(data, data + size));
    CheckUsable(trace);
    if (!loaded)
        return 0;
    trace.GroupIntoCracks(2);
    recordfuzz::CheckRoundTrip(trace, again);
    return 0;
}
