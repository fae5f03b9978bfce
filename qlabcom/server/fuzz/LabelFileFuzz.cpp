// Arbitrary bytes read as a label file: as an older flat file, as the
// "Contents" stream alone, and as a compound file whose "Contents" is then
// read. Reading may only fail with the framework's exceptions or a refusal;
// a document that reads is written again, and that must read back to the
// same bytes.

#include "base/Exception.h"
#include "server/CompoundFile.h"
#include "server/LayoutPage.h"
#include "server/LegacyLabelImport.h"
#include "server/TlDoc.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void ReadContents(const std::vector<BYTE>& bytes)
{
    CTlDoc document;
    try
    {
        document.ReadContents(bytes);
    }
    catch (const CException&)
    {
        return;
    }
    const std::vector<BYTE> written = document.WriteContents();
    CTlDoc again;
    again.ReadContents(written);
    if (again.WriteContents() != written)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<BYTE> bytes(data, data + size);
    CString damage;
    std::vector<std::unique_ptr<CLayoutPage>> pages;
    LegacyLabelImport::Import(bytes, pages, damage);
    ReadContents(bytes);
    LabelStreams streams;
    CString error;
    if (CompoundFile::ReadMemory(bytes, streams, error))
        ReadContents(streams.contents);
    return 0;
}
