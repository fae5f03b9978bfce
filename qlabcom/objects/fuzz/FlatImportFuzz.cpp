// Arbitrary bytes read as an older flat label file, and as one art text
// record of such a file. The import may refuse the bytes or stop early with
// a message, but never throws or reads outside them; every object it keeps
// must write as a label record that reads back and writes the same bytes
// again.

#include "base/Archive.h"
#include "base/MemFile.h"
#include "objects/ArtObj.h"
#include "objects/FlatLabelImport.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
std::vector<BYTE> Write(CTlObjList& list)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.SetStringRule(CArchive::StringRule::older);
        list.Serialize(ar);
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

void Read(std::vector<BYTE> bytes, CTlObjList& list)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetStringRule(CArchive::StringRule::older);
    list.Serialize(ar);
}
// The art text record is not one of the flat file's object kinds; it is
// read on its own, with a page record of 300 dots per inch.
void ImportArtText(const std::uint8_t* data, std::size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    BYTE header[flatimport::kPageRecordSize] = {};
    header[flatimport::kResolutionOffset] = 300 & 0xFF;
    header[flatimport::kResolutionOffset + 1] = 300 >> 8;
    CArtObj art;
    const int consumed = art.ImportRecord(&file, 31, header);
    if (consumed == 0)
    {
        if (art.GetImportError().IsEmpty())
            std::abort();
        return;
    }
    art.LayOut();
    CTlObjList list;
    list.AddTail(art.Clone());
    const std::vector<BYTE> once = Write(list);
    CTlObjList again;
    Read(once, again);
    if (Write(again) != once)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ImportArtText(data, size);
    CFlatLabelImport import;
    if (!import.Read(std::vector<BYTE>(data, data + size)))
        return 0;
    for (auto& page : import.GetPages())
    {
        // A record read once is settled (older raster operations are mapped
        // on reading), so the second writing must repeat itself.
        CTlObjList once;
        Read(Write(page->objects), once);
        const std::vector<BYTE> settled = Write(once);
        CTlObjList twice;
        Read(settled, twice);
        if (Write(twice) != settled)
            std::abort();
    }
    return 0;
}
