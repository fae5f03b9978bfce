#pragma once
// One lookup context of the postal address library: its three entries, a
// record with the database path in it, opened for the length of one
// encoding and closed again. A library without one of the entries, or a
// database that does not open, leaves the context closed: no lookups.

#include "barcode/PostalAddressRecord.h"
#include "zipdb/record/ZipDBRecord.h"

#include <memory>
#include <string>
#include <string_view>

class PostalLibrary;

class PostalLookupContext
{
public:
    PostalLookupContext(const PostalLibrary* library, const std::string& databasePath);
    ~PostalLookupContext();
    PostalLookupContext(const PostalLookupContext&) = delete;
    PostalLookupContext& operator=(const PostalLookupContext&) = delete;

    bool IsOpen() const { return m_record != nullptr; }

    // The address lookup: true when the query (a postal code or an address)
    // is found; an address that names a street crossing with its direction
    // is also looked for by its street. With `showMessages` a failure is
    // told in a message box.
    bool Lookup(std::string_view query, bool showMessages);
    // Selects candidate `index` of `level` and searches again, which lists
    // the finer levels for it; the library's result.
    int SearchSelected(int level, int index);
    // The record of the last search (only while open).
    const CPostalAddressRecord& Record() const { return *m_record; }
    CPostalAddressRecord& Record() { return *m_record; }

private:
    int Search();
    // The street-direction search of an address the library did not find.
    bool StreetDirectionSearch(std::string_view query);
    bool SearchAddress(std::string_view query);

    zipdb::Entry m_open = nullptr;
    zipdb::Entry m_search = nullptr;
    zipdb::Entry m_close = nullptr;
    std::unique_ptr<CPostalAddressRecord> m_record; // null when not open
};
