#pragma once
// The streams of a label's compound file, read and written with libgsf:
// "Contents", the summary information, and on reading the optional
// "Layouts" storage with one stream a page, the embedded items' storages
// and every other stream and storage of the root, kept byte for byte.
// Every stream's size is checked before it is read.

#include "base/String.h"
#include "base/WinTypes.h"

#include <array>
#include <utility>
#include <vector>

// A stream or storage of the compound file kept as it was read (an
// embedded item's own data, or what another program put in the label): a
// storage's class id and every stream and storage inside it.
struct StorageNode
{
    CString name;
    bool isStorage = false;
    std::array<BYTE, 16> classId{};
    std::vector<BYTE> bytes;
    std::vector<StorageNode> children;
};

struct LabelStreams
{
    static constexpr const char* kContents = "Contents";
    static constexpr const char* kSummary = "\005SummaryInformation";
    static constexpr const char* kLayouts = "Layouts";
    // No stream of a label comes near this; a larger one is damage.
    static constexpr long long kMaxStreamSize = 64LL * 1024 * 1024;

    std::vector<BYTE> contents;
    std::vector<BYTE> summary;
    bool hasSummary = false;
    bool hasLayouts = false;
    std::vector<std::pair<CString, std::vector<BYTE>>> layouts;
    // The "Embedding <n>" storages of the embedded items.
    std::vector<StorageNode> embeddings;
    // What else the root storage holds (streams and storages other
    // programs gave the label, such as "\005DocumentSummaryInformation"),
    // and the root's class id: a label saved over its own file keeps them.
    std::vector<StorageNode> others;
    std::array<BYTE, 16> rootClassId{};
    // The names of the other parts that could not be read (damaged or
    // impossibly large), which a save cannot keep.
    CString unreadOthers;
};

namespace CompoundFile
{
// False with a message when the file is not a compound file with a
// "Contents" stream, or a stream cannot be read.
bool Read(const CString& path, LabelStreams& streams, CString& error);
bool ReadMemory(const std::vector<BYTE>& bytes, LabelStreams& streams, CString& error);
// Writes to a temporary name beside `path` and renames it into place.
bool Write(const CString& path, const LabelStreams& streams, CString& error);
} // namespace CompoundFile
