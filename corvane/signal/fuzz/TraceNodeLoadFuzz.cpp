// Arbitrary bytes as a stored trace node, read as the oldest data files hold
// them: as tagged objects created by class name.

#include "signal/TraceNode.h"
#include "signal/testing/RecordFuzz.h"

#include <algorithm>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    recordfuzz::SilenceMessageBoxes();
    AfxEnsureClassRegistered(RUNTIME_CLASS(CTraceNode));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    recordfuzz::LoadAndRoundTrip<CTraceNode>(data, size);

    // The node list of old files: objects with class tags, owned by the reader.
    recordfuzz::Bytes bytes(data, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    std::vector<std::unique_ptr<CObject>> nodes;
    try
    {
        const DWORD_PTR count = ar.ReadCheckedCount(2);
        for (DWORD_PTR i = 0; i < count; ++i)
        {
            CObject* node = ar.ReadObject(RUNTIME_CLASS(CTraceNode));
            // A back-reference names a node already owned here.
            const bool known =
                std::any_of(nodes.begin(), nodes.end(),
                            [node](const auto& owned) { return owned.get() == node; });
            if (node != nullptr && !known)
                nodes.emplace_back(node);
        }
    }
    catch (const CArchiveException&)
    {
    }
    return 0;
}
