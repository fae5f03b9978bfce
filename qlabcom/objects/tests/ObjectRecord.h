#pragma once
// An object's own record as its Serialize writes it.

#include "base/Archive.h"
#include "base/MemFile.h"
#include "objects/TlObj.h"

#include <vector>

inline std::vector<BYTE> RecordOf(CTlObj& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}
