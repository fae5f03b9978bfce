// Arbitrary bytes read as a label file: as an older flat file, as the
// "Contents" stream alone, as summary information alone, and as a compound
// file whose "Contents", summary information and embedded items' pictures
// are then read, a picture that reads being drawn. Reading may
// only fail with the framework's exceptions or a refusal; a document that
// reads is written again, and that must read back to the same bytes. A
// summary is written back whole: what it writes must read and write the
// same again.

#include "base/Exception.h"
#include "gdi/ImageDC.h"
#include "server/CompoundFile.h"
#include "server/LayoutPage.h"
#include "server/LegacyLabelImport.h"
#include "server/SummaryInfo.h"
#include "server/TlDoc.h"
#include "server/TlItem.h"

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

void ReadSummary(const std::vector<BYTE>& bytes)
{
    CSummaryInfo summary;
    CString reason;
    const bool sound = summary.Read(bytes, reason);
    summary.RecordSave();
    const std::vector<BYTE> written = summary.Write();
    if (!sound)
    {
        // A damaged stream is kept as it was.
        if (!bytes.empty() && written != bytes)
            std::abort();
        return;
    }
    CSummaryInfo again;
    if (!again.Read(written, reason) || again.Write() != written)
        std::abort();
}
// Each embedded item's storage gives its picture or a reason; a picture
// that reads is drawn.
void ReadItemPictures(const std::vector<StorageNode>& storages)
{
    for (const StorageNode& storage : storages)
    {
        CTlItem item;
        CString reason;
        if (!item.LoadPresentation(&storage, reason))
        {
            if (reason.IsEmpty() || !item.GetPresentation().empty())
                std::abort();
            continue;
        }
        CImageDC dc(16, 12);
        item.Draw(&dc, CRect(0, 0, 16, 12));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<BYTE> bytes(data, data + size);
    CString damage;
    CLayoutPage page(1);
    LegacyLabelImport::Import(bytes, page, damage);
    ReadContents(bytes);
    ReadSummary(bytes);
    LabelStreams streams;
    CString error;
    if (CompoundFile::ReadMemory(bytes, streams, error))
    {
        ReadContents(streams.contents);
        ReadSummary(streams.summary);
        ReadItemPictures(streams.embeddings);
    }
    return 0;
}
