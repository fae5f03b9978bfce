// Arbitrary bytes read as an older flat label file. The import may refuse
// the bytes or stop early with a message, but never throws or reads outside
// them; every object it keeps must write as a label record that reads back
// and writes the same bytes again.

#include "base/Archive.h"
#include "base/MemFile.h"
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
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
