/*
 * Answers a search described in a record buffer. FindEntries reads the search kind and either a
 * postal code or an address text, and gets the matching entry numbers from the data. Run then
 * clears the four result levels. When something was found, FillLevels writes for each level a
 * candidate list held in m_lists, its count, its selection and the list's address, and narrows the
 * entries by the chosen name. The lists belong to this object and are emptied by the next Run.
 */
#include "zipdb/AddressSearch.h"

#include "zipdb/record/CodePage932.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace zipdb
{
namespace search
{
// Code page 932 text: every lead byte has its trail byte, and no byte is a
// control character.
bool IsText(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c))
        {
            if (i + 1 >= text.size() || !IsTrailByte(static_cast<unsigned char>(text[i + 1])))
                return false;
            ++i;
        }
        else if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool AllDigits(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digits of a postal code query of the search kind: 3 or 5 digits
// (leading), or 7 (whole), a "-" allowed after the third; empty when the
// query has another form.
std::string CodeDigits(std::string_view query, uint8_t kind)
{
    std::string digits(query);
    // Example: "100-0001" loses its dash and becomes "1000001"; "100-" is too short to lose it and
    // fails the digit test; an empty query passes the digit test but fits no length.
    if (digits.size() > 4 && digits[3] == '-')
        digits.erase(3, 1);
    if (!AllDigits(digits))
        return {};
    const size_t n = digits.size();
    const bool fits = kind == kKindLeading ? (n == 3 || n == 5) : n == 7;
    return fits ? digits : std::string();
}

std::string_view Field(const uint8_t* record, size_t lengthAt, size_t at)
{
    return std::string_view(reinterpret_cast<const char*>(record + at), record[lengthAt]);
}
} // namespace search

using namespace search;

uint16_t AddressSearch::FindEntries(const uint8_t* record, std::vector<uint32_t>& entries) const
{
    const uint8_t kind = record[kSearchKind];
    // The stored lengths are checked against their rooms before any field is read, so Field stays
    // within each query's space.
    if ((kind != kKindLeading && kind != kKindWhole) ||
        record[kPostalQueryLength] > kPostalQueryRoom ||
        record[kAddressQueryLength] > kAddressQueryRoom)
        return kNotSearchable;
    // A postal query takes precedence; the address query is read only when the postal query is
    // empty.
    if (record[kPostalQueryLength] > 0)
    {
        const std::string digits =
            CodeDigits(Field(record, kPostalQueryLength, kPostalQuery), kind);
        if (digits.empty())
            return kNotSearchable;
        entries = m_data.FindByCode(digits, kind == kKindLeading);
    }
    else
    {
        const std::string_view query = Field(record, kAddressQueryLength, kAddressQuery);
        if (query.empty() || !IsText(query))
            return kNotSearchable;
        entries = m_data.FindByAddress(query);
    }
    return entries.empty() ? kNotFound : kFound;
}

uint16_t AddressSearch::Run(uint8_t* record)
{
    std::vector<uint32_t> entries;
    const uint16_t result = FindEntries(record, entries);
    // Clear runs after FindEntries and leaves each level's selected index untouched, and
    // FillLevels reads that index back.
    Clear(record);
    if (result == kFound)
        FillLevels(std::move(entries), record);
    SetWord(record, kSearchResult, result);
    return result;
}

void AddressSearch::Clear(uint8_t* record)
{
    for (size_t level = 0; level < kLevels; ++level)
    {
        m_lists[level].clear();
        SetBytes(record, LevelList(level), 4, 0);
        SetWord(record, LevelCount(level), 0);
        SetBytes(record, LevelAddress(level), 8, 0);
    }
}

void AddressSearch::AddCandidate(size_t level, const AddressEntry& entry, std::string_view name)
{
    std::vector<uint8_t>& list = m_lists[level];
    const size_t at = list.size();
    list.resize(at + kCandidateSize, 0);
    uint8_t* c = list.data() + at;
    c[kCandidateLevel] = static_cast<uint8_t>(level);
    // Kind is filled only for town and part candidates, and final only for part candidates; the
    // others stay zero.
    c[kCandidateKind] = level >= 2 ? entry.kind : 0;
    c[kCandidateFinal] = level == 3 ? entry.final : 0;
    // The data file's names are no longer than the room; cut all the same.
    name = name.substr(0, kCandidateNameRoom);
    c[kCandidateNameLength] = static_cast<uint8_t>(name.size());
    std::memcpy(c + kCandidateCode, entry.code.data(), std::min(entry.code.size(), size_t{7}));
    std::memcpy(c + kCandidateName, name.data(), name.size());
}

void AddressSearch::FillLevels(std::vector<uint32_t> entries, uint8_t* record)
{
    using Name = std::string_view AddressEntry::*;
    static constexpr Name kNames[kLevels] = {&AddressEntry::prefecture, &AddressEntry::city,
                                             &AddressEntry::town, &AddressEntry::part};
    // Earlier selections are kept only when the record's state says a search was found; otherwise
    // each level starts at 0.
    const bool honourSelection = record[kState] == kStateFound;
    const auto& all = m_data.Entries();
    for (size_t level = 0; level < kLevels; ++level)
    {
        const Name name = kNames[level];
        // The level's candidates: one a distinct name (in file order), and
        // at the last level one a part of the town.
        std::vector<std::string_view> names;
        for (const uint32_t e : entries)
        {
            const std::string_view n = all[e].*name;
            // Candidates stop at kMaxCandidates. At the part level each non-empty part counts,
            // even a repeated one, while the other levels keep only new names.
            if (names.size() >= kMaxCandidates)
                break;
            if (level == 3 ? n.empty() : std::find(names.begin(), names.end(), n) != names.end())
                continue;
            names.push_back(n);
            AddCandidate(level, all[e], n);
        }
        const auto count = static_cast<uint16_t>(names.size());
        uint16_t selected = honourSelection ? GetWord(record, LevelSelected(level)) : 0;
        // A selection beyond the list falls back to the first candidate: selected 5 with 3
        // candidates becomes 0.
        if (selected >= count)
            selected = 0;
        SetWord(record, LevelCount(level), count);
        SetWord(record, LevelSelected(level), selected);
        // The address is taken after this level's last AddCandidate, which may reallocate; later
        // levels write to other lists, so the address stays valid until the next Run clears it.
        const auto address = count > 0 ? reinterpret_cast<uintptr_t>(m_lists[level].data()) : 0;
        SetBytes(record, LevelList(level), 4, address);
        SetBytes(record, LevelAddress(level), 8, address);
        if (count == 0 || level == 3)
            continue;
        // The finer levels follow the selected candidate.
        const std::string_view chosen = names[selected];
        // Example: with prefectures A and B and B selected, only B's entries feed the city level.
        std::erase_if(entries, [&](uint32_t e) { return all[e].*name != chosen; });
    }
}
} // namespace zipdb
