#pragma once
// The 549-byte record the postal address database library reads its
// database path and queries from and writes its results into. Every text
// field has a length byte and a fixed room: texts are cut to the room,
// never written past it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CPostalAddressRecord
{
public:
    static constexpr size_t kSize = 549;
    static constexpr size_t kPathLength = 0;
    static constexpr size_t kPath = 1;
    static constexpr size_t kOpenResult = 129;
    static constexpr size_t kSearchKind = 266;
    static constexpr size_t kPostalQueryLength = 267;
    static constexpr size_t kPostalQuery = 268;
    static constexpr size_t kAddressQueryLength = 278;
    static constexpr size_t kAddressQuery = 279;
    static constexpr size_t kSearchResult = 379;

    CPostalAddressRecord() { m_bytes.fill(0); }

    void SetDatabasePath(std::string_view path);
    // Sets the query fields of one search (bytes 263 to 266 and both
    // queries); a query of a 3- or 5-digit postal code searches by kind 1.
    void SetQuery(std::string_view query);
    std::string GetDatabasePath() const { return Field(kPathLength, kPath); }
    std::string GetPostalQuery() const { return Field(kPostalQueryLength, kPostalQuery); }
    std::string GetAddressQuery() const { return Field(kAddressQueryLength, kAddressQuery); }
    const uint8_t* Data() const { return m_bytes.data(); }
    uint8_t* Data() { return m_bytes.data(); }

private:
    void SetField(size_t lengthOffset, size_t offset, size_t end, std::string_view text);
    std::string Field(size_t lengthOffset, size_t offset) const;

    std::array<uint8_t, kSize> m_bytes;
};
