// Arbitrary bytes as an inspection data file (".crv") read into a
// document: the whole reader, with every record the file holds. The first
// byte says how the archive sees its file (bit 0: one that cannot tell its
// size, like a pipe); the rest is the file.
//
// A file that loads must write again, and what it writes must load into
// another document and write the same bytes. A file that does not load may
// only fail with an archive exception; anything else escapes and is a
// finding.

#include "document/CorvaneDoc.h"
#include "signal/testing/RecordFuzz.h"

namespace
{
// Read as opening does: into an emptied document.
bool LoadDocument(CCorvaneDoc& doc, recordfuzz::Bytes bytes, bool seekable)
{
    doc.DeleteContents();
    BYTE* data = bytes.empty() ? nullptr : bytes.data();
    const auto size = static_cast<UINT>(bytes.size());
    std::unique_ptr<CMemFile> file =
        seekable ? std::make_unique<CMemFile>(data, size)
                 : std::make_unique<recordfuzz::UnseekableMemFile>(data, size);
    CArchive ar(file.get(), CArchive::load);
    try
    {
        doc.SerializeData(ar, FALSE);
        return true;
    }
    catch (const CArchiveException&)
    {
        return false;
    }
}

recordfuzz::Bytes StoreDocument(CCorvaneDoc& doc)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    doc.SerializeData(ar, FALSE);
    ar.Close();
    return recordfuzz::Bytes(file.GetData(), file.GetData() + file.GetLength());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    recordfuzz::SilenceMessageBoxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Kept from run to run: a document holds two traces of 144 000 samples,
    // and making them anew for every input would spend most of the time
    // allocating.
    static CCorvaneDoc doc;
    static CCorvaneDoc again;
    const bool seekable = (data[0] & 1) == 0;
    if (!LoadDocument(doc, recordfuzz::Bytes(data + 1, data + size), seekable))
        return 0;
    const recordfuzz::Bytes stored = StoreDocument(doc);
    if (!LoadDocument(again, stored, true) || StoreDocument(again) != stored)
        std::abort();
    return 0;
}
