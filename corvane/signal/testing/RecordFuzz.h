#pragma once
// Shared by the fuzz targets of the small records: arbitrary bytes as a
// stored record. The first byte says how the archive sees its file (bit 0: a
// file that cannot tell its size, like a pipe); the rest is the record.
//
// A record that loads must store again, and what it stores must load back and
// store the same bytes. A record that does not load may only fail with an
// archive exception; any other exception escapes and is a finding.

#include "base/Archive.h"
#include "base/MemFile.h"
#include "base/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace recordfuzz
{

using Bytes = std::vector<BYTE>;

class UnseekableMemFile : public CMemFile
{
public:
    using CMemFile::CMemFile;
    bool CanSeek() const override { return false; }
};

inline void SilenceMessageBoxes()
{
    SetMessageBoxHandler([](const CString&, const CString&, UINT) { return IDOK; });
}

template <class Record> bool Load(Record& record, Bytes bytes, bool seekable = true)
{
    BYTE* data = bytes.empty() ? nullptr : bytes.data();
    const auto size = static_cast<UINT>(bytes.size());
    std::unique_ptr<CMemFile> file = seekable ? std::make_unique<CMemFile>(data, size)
                                              : std::make_unique<UnseekableMemFile>(data, size);
    CArchive ar(file.get(), CArchive::load);
    try
    {
        record.Serialize(ar);
        return true;
    }
    catch (const CArchiveException&)
    {
        return false;
    }
}

template <class Record> Bytes Store(Record& record)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    record.Serialize(ar);
    ar.Close();
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// Stores a loaded record, loads what it stored into `again` and aborts
// unless that loads and stores the same bytes.
template <class Record> void CheckRoundTrip(Record& record, Record& again)
{
    const Bytes stored = Store(record);
    if (!Load(again, stored) || Store(again) != stored)
        std::abort();
}

// Loads the input into a new record; when it loads, checks the round trip.
// Returns the loaded record (null when it did not load) for further checks.
template <class Record>
std::unique_ptr<Record> LoadAndRoundTrip(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return nullptr;
    const bool seekable = (data[0] & 1) == 0;
    auto record = std::make_unique<Record>();
    if (!Load(*record, Bytes(data + 1, data + size), seekable))
        return nullptr;
    Record again;
    CheckRoundTrip(*record, again);
    return record;
}

} // namespace recordfuzz
