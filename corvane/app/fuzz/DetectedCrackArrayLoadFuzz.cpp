// Arbitrary bytes as a stored crack array. A record that loads must store
// again and load back to the same bytes; one that does not must fail with an
// archive exception without leaking the elements read so far.

#include "app/DetectedCrackArray.h"
#include "base/Archive.h"
#include "base/MemFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using Bytes = std::vector<BYTE>;

bool Load(CDetectedCrackArray& array, Bytes bytes)
{
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try
    {
        array.Serialize(ar);
        return true;
    }
    catch (const CException&)
    {
        return false;
    }
}

Bytes Store(CDetectedCrackArray& array)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    array.Serialize(ar);
    ar.Close();
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDetectedCrackArray array;
    if (!Load(array, Bytes(data, data + size)))
        return 0;
    if (const CDetectedCrack* largest = array.GetLargest())
    {
        (void)largest->GetDescription(0);
        (void)largest->GetDescription(7);
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
        {
            if (const CDetectedCrack* crack = array.GetAt(i))
                (void)largest->Contains(*crack);
        }
    }
    const Bytes stored = Store(array);
    CDetectedCrackArray again;
    if (!Load(again, stored) || Store(again) != stored)
        std::abort();
    return 0;
}
