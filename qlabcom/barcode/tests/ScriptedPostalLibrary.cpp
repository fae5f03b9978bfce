// A postal address library of the tests' own: it opens any data and
// answers every search with the number its address query spells ("7"
// answers 7), listing no candidates. Built a second time without its close
// entry, as a library that lacks one of the three.

#include "zipdb/record/ZipDBRecord.h"

#include <cstdlib>
#include <string>

extern "C" __attribute__((visibility("default"))) int ZipDB_Open(void* record)
{
    zipdb::SetWord(static_cast<uint8_t*>(record), zipdb::kOpenResult, zipdb::kOpened);
    return 0;
}

extern "C" __attribute__((visibility("default"))) int ZipDB_Search(void* record)
{
    auto* bytes = static_cast<uint8_t*>(record);
    const std::string query(reinterpret_cast<const char*>(bytes + zipdb::kAddressQuery),
                            bytes[zipdb::kAddressQueryLength]);
    const auto result = static_cast<uint16_t>(std::atoi(query.c_str()));
    zipdb::SetWord(bytes, zipdb::kSearchResult, result);
    return result;
}

#ifndef WITHOUT_CLOSE
extern "C" __attribute__((visibility("default"))) int ZipDB_Close(void*)
{
    return 0;
}
#endif
