#pragma once
// The address data files read so far, by path: every encoding of an address
// barcode opens and closes a lookup, and the national list takes a moment
// to read, so a file is read again only when it changed (its identity, size
// or time stamp).

#include "zipdb/AddressData.h"

#include <memory>
#include <string>

namespace zipdb
{
class DataFileCache
{
public:
    // The data of the file at `path`; null with the reason in `status`.
    static std::shared_ptr<const AddressData> Get(const std::string& path,
                                                  AddressData::Status& status);
};
} // namespace zipdb
