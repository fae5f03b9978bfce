// Arbitrary bytes read as a label's object list in the label server's
// string rule. Reading may only fail with CArchiveException or
// CFileException and must leave nothing behind; a list that reads is written
// again, and that writing must read back and write the same bytes.

#include "base/Archive.h"
#include "base/FileException.h"
#include "base/MemFile.h"
#include "objects/TlObjList.h"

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

bool Read(std::vector<BYTE> bytes, CTlObjList& list)
{
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetStringRule(CArchive::StringRule::older);
    try
    {
        list.Serialize(ar);
        return true;
    }
    catch (const CArchiveException&)
    {
    }
    catch (const CFileException&)
    {
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CTlObjList list;
    if (!Read(std::vector<BYTE>(data, data + size), list))
        return 0;
    const std::vector<BYTE> first = Write(list);
    CTlObjList again;
    if (!Read(first, again) || Write(again) != first)
        std::abort();
    return 0;
}
