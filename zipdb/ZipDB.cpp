/*
 * Implements the three C entries over a table that maps each record's address to a Context: the
 * shared data it opened and the AddressSearch whose lists the record points into. One mutex guards
 * the table, and Open reads the file outside it, so a slow load does not hold up other records'
 * searches. Each entry catches every exception and writes its result into the record before
 * returning it.
 */
#include "zipdb/ZipDB.h"

#include "zipdb/AddressSearch.h"
#include "zipdb/DataFileCache.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace
{
using namespace zipdb;

// What one record opened: its data and the lists of its last search.
struct Context
{
    // Declared before search, so it is destroyed after it; the search keeps only a reference to
    // this data.
    std::shared_ptr<const AddressData> data;
    std::unique_ptr<AddressSearch> search;
};

std::mutex& Mutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<const void*, Context>& Contexts()
{
    static std::map<const void*, Context> contexts;
    return contexts;
}

// Drops what the record opened before (the caller holds the lock). The
// record's lists of the last search go first: they point into the context.
void Forget(uint8_t* record)
{
    const auto found = Contexts().find(record);
    if (found == Contexts().end())
        return;
    found->second.search->Clear(record);
    Contexts().erase(found);
}

uint16_t Open(uint8_t* record)
{
    SetWord(record, kOpenResult, kOpenFailed);
    // Cleared first, so only a damaged file read by this call leaves a line number here.
    SetBytes(record, kDamagedLine, 4, 0);
    {
        const std::lock_guard<std::mutex> lock(Mutex());
        Forget(record);
    }
    const size_t length = record[kPathLength];
    if (length == 0 || length > kPathRoom)
        return kOpenBadPath;
    const std::string path(reinterpret_cast<const char*>(record + kPath), length);
    AddressData::Status status;
    auto data = DataFileCache::Get(path, status);
    if (!data)
    {
        SetBytes(record, kDamagedLine, 4, status.line);
        // A null result whose status still says kOpened is reported as kOpenFailed.
        return status.result != kOpened ? status.result : kOpenFailed;
    }
    Context context;
    context.search = std::make_unique<AddressSearch>(*data);
    context.data = std::move(data);
    const std::lock_guard<std::mutex> lock(Mutex());
    Contexts()[record] = std::move(context);
    return kOpened;
}
} // namespace

extern "C" int ZipDB_Open(void* record) noexcept
{
    if (record == nullptr)
        return kOpenFailed;
    auto* bytes = static_cast<uint8_t*>(record);
    uint16_t result = kOpenFailed;
    try
    {
        result = Open(bytes);
    }
    catch (...) // no exception leaves a C entry; memory ran out
    {
        result = kOpenFailed;
    }
    SetWord(bytes, kOpenResult, result);
    return result;
}

extern "C" int ZipDB_Search(void* record) noexcept
{
    // A null record is answered as not open and is never written.
    if (record == nullptr)
        return kNotOpen;
    auto* bytes = static_cast<uint8_t*>(record);
    uint16_t result = kNotOpen;
    try
    {
        const std::lock_guard<std::mutex> lock(Mutex());
        const auto found = Contexts().find(record);
        if (found != Contexts().end())
            result = found->second.search->Run(bytes);
    }
    catch (...)
    {
        result = kSearchFailed;
    }
    SetWord(bytes, kSearchResult, result);
    // On any result but kFound every level reads as empty, so the caller never follows a list
    // address left from an earlier search.
    if (result != kFound)
        for (size_t level = 0; level < kLevels; ++level)
        {
            SetWord(bytes, LevelCount(level), 0);
            SetBytes(bytes, LevelList(level), 4, 0);
            SetBytes(bytes, LevelAddress(level), 8, 0);
        }
    return result;
}

extern "C" int ZipDB_Close(void* record) noexcept
{
    if (record == nullptr)
        return 0;
    const std::lock_guard<std::mutex> lock(Mutex());
    Forget(static_cast<uint8_t*>(record));
    return 0;
}
