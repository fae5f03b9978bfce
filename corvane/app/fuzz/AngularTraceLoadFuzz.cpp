// Arbitrary bytes as a stored angular trace. A record that loads must store
// again, and what it stores must load back and store the same bytes; a record
// that does not load must fail with an archive exception and leave a usable
// trace. The crack grouping runs over whatever indications were loaded.

#include "app/AngularTrace.h"
#include "base/Archive.h"
#include "base/MemFile.h"
#include "base/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using Bytes = std::vector<BYTE>;

bool Load(CAngularTrace& trace, Bytes bytes)
{
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try
    {
        trace.Serialize(ar);
        return true;
    }
    catch (const CException&)
    {
        return false;
    }
}

Bytes Store(CAngularTrace& trace)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    trace.Serialize(ar);
    ar.Close();
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

void CheckUsable(const CAngularTrace& trace)
{
    if (trace.GetFirstIndex() > trace.GetLastIndex())
        std::abort();
    if (trace.GetCount() > 0 &&
        (trace.GetFirstIndex() < 0 || trace.GetLastIndex() >= trace.GetCount()))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetMessageBoxHandler([](const CString&, const CString&, UINT) { return IDOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Kept from run to run: loading reallocates only when the count changes
    // and resets everything a record holds, and a fresh trace per run would
    // spend most of the time allocating.
    static CAngularTrace trace;
    static CAngularTrace again;
    const bool loaded = Load(trace, Bytes(data, data + size));
    CheckUsable(trace);
    if (!loaded)
        return 0;
    trace.GroupIntoCracks(2);

    const Bytes stored = Store(trace);
    if (!Load(again, stored))
        std::abort();
    if (Store(again) != stored)
        std::abort();
    return 0;
}
