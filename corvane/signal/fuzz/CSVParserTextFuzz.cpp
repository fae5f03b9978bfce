// Arbitrary text as a CSV file. The first byte chooses the header flag (bit 0)
// and the number of lines to skip (bits 1-2); the rest is the file. Loading
// may fail only as the reader reports it (never by an exception), and what it
// kept must be consistent: with a header every row has at least its fields.

#include "signal/CSVParser.h"
#include "signal/testing/FuzzTemporaryFile.h"
#include "signal/testing/RecordFuzz.h"

#include <string>

namespace
{
const std::string& Path()
{
    static const FuzzTemporaryFile file("corvane-csv-fuzz");
    return file.Path();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    recordfuzz::SilenceMessageBoxes();
    Path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int initialized = LLVMFuzzerInitialize(nullptr, nullptr);
    (void)initialized;
    if (size == 0)
        return 0;
    const bool hasHeader = (data[0] & 1) != 0;
    const int skipLines = (data[0] >> 1) & 3;
    {
        CFile file(Path().c_str(), CFile::modeCreate | CFile::modeWrite);
        file.Write(data + 1, static_cast<UINT>(size - 1));
    }

    CCSVParser parser;
    CStringArray skipped;
    const bool loaded = parser.LoadFile(Path().c_str(), hasHeader, skipLines, &skipped);
    if (skipped.GetSize() > skipLines)
        std::abort();
    const int headerFields = static_cast<int>(parser.GetHeader().GetSize());
    CString value;
    for (int row = 0; row < parser.GetRowCount(); ++row)
    {
        if (hasHeader && headerFields > 0 && !parser.GetValue(row, headerFields - 1, value))
            std::abort();
    }
    if (loaded && hasHeader)
    {
        for (const CString& name : parser.GetHeader())
        {
            // Names are looked up as C strings: one with a NUL cannot be.
            if (name.Find('\0') == -1 && parser.GetColumnIndex(name) < 0)
                std::abort();
        }
    }

    // Row by row: the same rows, then the end.
    CStdioFile file(Path().c_str(), CFile::modeRead | CFile::typeText);
    CStringArray fields;
    int rows = 0;
    while (parser.ParseLine(file, fields))
    {
        if (fields.GetSize() < 1)
            std::abort();
        ++rows;
    }
    if (fields.GetSize() != 0)
        std::abort();
    if (loaded && rows < parser.GetRowCount())
        std::abort();
    return 0;
}
