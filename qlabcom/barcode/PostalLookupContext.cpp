/*
 * Opens the postal address library's data for one lookup context and runs searches through one
 * CPostalAddressRecord. The constructor resolves the open, search and close entries, writes the
 * path into a fresh record and calls open; it keeps the record only when the result is kOpened, so
 * a non-null record means an open database. The destructor calls close on it. Lookup fills the
 * query fields and searches; on a not-found result with an empty postal query field it tries the
 * street-direction search. SearchSelected and SearchAddress reuse the same record.
 */
#include "barcode/PostalLookupContext.h"

#include "barcode/PostalLibrary.h"
#include "barcode/PostalStrings.h"
#include "base/MessageBox.h"

#include <cstdio>
#include <string>

namespace
{
// Why the data cannot be used, once a process: the encoding shows no
// messages, and a data file with a damaged line is worth the line.
void ReportOpenFailure(const std::string& path, const std::string& why)
{
    // Only the first failure in the process is printed, even if a later one is for another path.
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::fprintf(stderr, "qlabcom: the postal address data %s cannot be used: %s\n", path.c_str(),
                 why.c_str());
}

std::string OpenFailure(const CPostalAddressRecord& record)
{
    // The damaged line is read before the switch, but only the kOpenDamaged case uses it.
    const auto line = zipdb::GetBytes(record.Data(), zipdb::kDamagedLine, 4);
    switch (record.GetOpenResult())
    {
    case zipdb::kOpenBadPath:
        return "the library takes no such path";
    case zipdb::kOpenUnreadable:
        return "the file is missing or cannot be read";
    case zipdb::kOpenNotAddressData:
        return "it is not an address data file (its first line)";
    case zipdb::kOpenDamaged:
        return "line " + std::to_string(line) + " is damaged";
    case zipdb::kOpenTooLarge:
        return "it is larger than the library reads";
    default:
        return "the library could not read it (open result " +
               std::to_string(record.GetOpenResult()) + ")";
    }
}

void Tell(bool show, UINT message)
{
    if (!show)
        return;
    postalstrings::Register();
    AfxMessageBox(message, MB_ICONEXCLAMATION);
}
} // namespace

PostalLookupContext::PostalLookupContext(const PostalLibrary* library,
                                         const std::string& databasePath)
{
    // With no library, the context stays closed and nothing is reported.
    if (library == nullptr)
        return;
    m_open = reinterpret_cast<zipdb::Entry>(library->Entry(zipdb::kOpenName));
    m_search = reinterpret_cast<zipdb::Entry>(library->Entry(zipdb::kSearchName));
    m_close = reinterpret_cast<zipdb::Entry>(library->Entry(zipdb::kCloseName));
    // All three entries are needed, because an opened record must later be closed.
    if (m_open == nullptr || m_search == nullptr || m_close == nullptr)
    {
        ReportOpenFailure(databasePath, "the postal address library lacks one of its entries");
        return;
    }
    // An empty path leaves the context closed without a report.
    if (databasePath.empty())
        return;
    // A path that does not fit the record would open another file.
    if (databasePath.size() > zipdb::kPathRoom)
    {
        ReportOpenFailure(databasePath,
                          "its path is longer than " + std::to_string(zipdb::kPathRoom) + " bytes");
        return;
    }
    auto record = std::make_unique<CPostalAddressRecord>();
    record->SetDatabasePath(databasePath);
    m_open(record->Data());
    if (record->GetOpenResult() != zipdb::kOpened)
    {
        ReportOpenFailure(databasePath, OpenFailure(*record));
        // A record that failed to open still gets close before it is dropped, so the destructor
        // never closes it a second time.
        m_close(record->Data());
        return;
    }
    m_record = std::move(record);
}

PostalLookupContext::~PostalLookupContext()
{
    if (m_record)
        m_close(m_record->Data());
}

// Precondition: the context is open, because the record is dereferenced without a check.
int PostalLookupContext::Search()
{
    m_search(m_record->Data());
    return m_record->GetSearchResult();
}

int PostalLookupContext::SearchSelected(int level, int index)
{
    if (!IsOpen())
        return zipdb::kNotOpen;
    m_record->SetSelected(level, index);
    return Search();
}

bool PostalLookupContext::Lookup(std::string_view query, bool showMessages)
{
    if (!IsOpen())
    {
        Tell(showMessages, postalstrings::kUnavailable);
        return false;
    }
    // A query longer than its field would be searched cut short, and
    // perhaps found as another place.
    if (!CPostalAddressRecord::FitsQuery(query))
    {
        Tell(showMessages, postalstrings::kNotSearchable);
        return false;
    }
    m_record->SetQuery(query);
    const int result = Search();
    if (result == zipdb::kFound)
    {
        m_record->SetFound();
        return true;
    }
    if (result == zipdb::kNotFound)
    {
        // The street-direction search is tried only when SetQuery left the postal query field
        // empty.
        if (m_record->GetPostalQuery().empty() && StreetDirectionSearch(query))
        {
            m_record->SetFound();
            return true;
        }
        Tell(showMessages, postalstrings::kNotFound);
    }
    else
        Tell(showMessages, result == zipdb::kNotSearchable ? postalstrings::kNotSearchable
                                                           : postalstrings::kSearchFailed);
    return false;
}

bool PostalLookupContext::SearchAddress(std::string_view query)
{
    if (!CPostalAddressRecord::FitsQuery(query))
        return false;
    // Only the address query field changes; the other fields keep what the last search left. Like
    // Search, this needs an open context.
    m_record->SetAddressQuery(query);
    return Search() == zipdb::kFound;
}
