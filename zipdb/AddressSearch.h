#pragma once
// One search of the address data as the record asks it: the entries its
// query names, and level by level the candidates of the selected chain
// (the prefectures of those entries, the cities of the selected prefecture,
// the towns of the selected city, the parts of the selected town), written
// into the record. The lists stay here until the next search.

#include "zipdb/AddressData.h"
#include "zipdb/record/ZipDBRecord.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zipdb
{
class AddressSearch
{
public:
    static constexpr size_t kMaxCandidates = 0xFFFF;

    explicit AddressSearch(const AddressData& data) : m_data(data) {}

    // The search result, also written into the record with the lists.
    uint16_t Run(uint8_t* record);
    // Empties the record's lists.
    void Clear(uint8_t* record);

private:
    // kFound with the entries, or why nothing can be searched.
    uint16_t FindEntries(const uint8_t* record, std::vector<uint32_t>& entries) const;
    void FillLevels(std::vector<uint32_t> entries, uint8_t* record);
    void AddCandidate(size_t level, const AddressEntry& entry, std::string_view name);

    const AddressData& m_data;
    std::array<std::vector<uint8_t>, kLevels> m_lists;
};
} // namespace zipdb
