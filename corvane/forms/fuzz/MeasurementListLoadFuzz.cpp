// Arbitrary bytes as the document's two stored measurement lists, read one
// after the other through one archive as the data file holds them (first
// byte: bit 0 set for a stream that cannot tell its size). Lists that load
// must store again and load back to the same bytes; lists that do not may
// only fail with an archive exception, and without leaking what was read.

#include "forms/QDMeasurementList.h"

#include "signal/testing/RecordFuzz.h"

namespace
{
struct TwoLists
{
    CQDMeasurementList first;
    CQDMeasurementList second;

    void Serialize(CArchive& ar)
    {
        first.Serialize(ar);
        second.Serialize(ar);
    }
};

void Use(const CQDMeasurementList& list)
{
    (void)list.GetSummaryText();
    CQDMeasurementList copy;
    copy.CopyFrom(list);
    POSITION position = list.GetHeadPosition();
    while (position != nullptr)
    {
        if (const CQDMeasurement* measurement = list.GetNextMeasurement(position))
        {
            (void)measurement->FormatDepth();
            (void)measurement->GetLocationText();
            (void)measurement->GetConditionText();
            if (measurement->HasImage() != 0 && measurement->GetPicture()->empty())
                std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto lists = recordfuzz::LoadAndRoundTrip<TwoLists>(data, size);
    if (lists)
    {
        Use(lists->first);
        Use(lists->second);
    }
    return 0;
}
