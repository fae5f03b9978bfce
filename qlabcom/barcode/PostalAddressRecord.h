#pragma once
// The 549-byte record the postal address library reads its database path
// and queries from and writes its results into (its layout is the
// library's, zipdb/record/ZipDBRecord.h). Every text field has a length
// byte and a fixed room: texts are cut to the room, never written past it;
// the candidates are read only within the counts the library gave.

#include "zipdb/record/ZipDBRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CPostalAddressRecord
{
public:
    static constexpr size_t kSize = zipdb::kRecordSize;
    static constexpr size_t kPathLength = zipdb::kPathLength;
    static constexpr size_t kPath = zipdb::kPath;
    static constexpr size_t kOpenResult = zipdb::kOpenResult;
    static constexpr size_t kSearchKind = zipdb::kSearchKind;
    static constexpr size_t kPostalQueryLength = zipdb::kPostalQueryLength;
    static constexpr size_t kPostalQuery = zipdb::kPostalQuery;
    static constexpr size_t kAddressQueryLength = zipdb::kAddressQueryLength;
    static constexpr size_t kAddressQuery = zipdb::kAddressQuery;
    static constexpr size_t kSearchResult = zipdb::kSearchResult;
    static constexpr int kLevels = static_cast<int>(zipdb::kLevels);

    // One candidate of a level, as the library listed it.
    struct Candidate
    {
        int kind = 0;
        bool final = false;
        std::string code; // the postal code text
        std::string name;
    };

    CPostalAddressRecord() { m_bytes.fill(0); }

    void SetDatabasePath(std::string_view path);
    // Sets the query fields of one search (bytes 263 to 266 and both
    // queries); a query of a 3- or 5-digit postal code searches by kind 1.
    void SetQuery(std::string_view query);
    // Only the address query, for a search the caller makes itself.
    void SetAddressQuery(std::string_view query);
    // Whether the query fits its field: a longer one would be searched cut.
    static bool FitsQuery(std::string_view query);
    std::string GetDatabasePath() const { return Field(kPathLength, kPath); }
    std::string GetPostalQuery() const { return Field(kPostalQueryLength, kPostalQuery); }
    std::string GetAddressQuery() const { return Field(kAddressQueryLength, kAddressQuery); }
    int GetOpenResult() const { return zipdb::GetWord(m_bytes.data(), kOpenResult); }
    int GetSearchResult() const { return zipdb::GetWord(m_bytes.data(), kSearchResult); }
    void SetFound() { m_bytes[zipdb::kState] = zipdb::kStateFound; }

    int GetCount(int level) const;
    int GetSelected(int level) const;
    void SetSelected(int level, int index);
    // Candidate `index` of `level`; empty when there is no such candidate.
    Candidate GetCandidate(int level, int index) const;

    const uint8_t* Data() const { return m_bytes.data(); }
    uint8_t* Data() { return m_bytes.data(); }

private:
    void SetField(size_t lengthOffset, size_t offset, size_t end, std::string_view text);
    std::string Field(size_t lengthOffset, size_t offset) const;

    std::array<uint8_t, kSize> m_bytes;
};
