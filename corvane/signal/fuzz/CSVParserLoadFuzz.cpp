// Arbitrary bytes as a stored CSV parser record: header strings and rows as
// tagged string arrays. Every lookup must stay inside what was loaded.

#include "signal/CSVParser.h"
#include "signal/testing/RecordFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    recordfuzz::SilenceMessageBoxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    CCSVParser kept;
    if (!recordfuzz::Load(kept, recordfuzz::Bytes(data + 1, data + size), (data[0] & 1) == 0) &&
        (kept.GetRowCount() != 0 || kept.GetHeader().GetSize() != 0))
        std::abort();

    auto parser = recordfuzz::LoadAndRoundTrip<CCSVParser>(data, size);
    if (!parser)
        return 0;
    for (const CString& name : parser->GetHeader())
    {
        // Names are looked up as C strings: one with a NUL in it cannot be.
        if (name.Find('\0') != -1)
            continue;
        const int column = parser->GetColumnIndex(name);
        if (column < 0 || column >= parser->GetHeader().GetSize())
            std::abort();
    }
    CString value;
    for (int row = -1; row <= parser->GetRowCount(); ++row)
    {
        int columns = 0;
        while (parser->GetValue(row, columns, value))
            ++columns;
        const bool inside = row >= 0 && row < parser->GetRowCount();
        if (parser->GetValue(row, -1, value) || (!inside && columns != 0))
            std::abort();
    }
    return 0;
}
