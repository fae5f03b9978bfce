// The street-direction search: a Kyoto address names its place by a street
// crossing and a direction ("烏丸通三条上る場之町"), which the postal address
// data holds as the part of a town. The text after the ward is taken apart
// at each character and searched as the street words followed by what
// comes before them; a search that names exactly one place of that ward,
// marked as a complete place, is the address.

#include "barcode/PostalLookupContext.h"
#include "barcode/PostalText.h"

#include <algorithm>
#include <array>

namespace
{
namespace street
{
constexpr std::array<std::string_view, 5> kDirectionWords = {
    "\x8B\xB4\x93\x8C\x82\x53\x92\x9A\x96\xDA", // 橋東４丁目
    "\x93\x8C\x93\xFC",                         // 東入
    "\x90\xBC\x93\xFC",                         // 西入
    "\x8F\xE3\x82\xE9",                         // 上る
    "\x89\xBA\x82\xE9",                         // 下る
};
constexpr std::string_view kPrefecture = "\x8B\x9E\x93\x73\x95\x7B"; // 京都府
constexpr std::string_view kCity = "\x8B\x9E\x93\x73\x8E\x73";       // 京都市
constexpr std::string_view kWard = "\x8B\xE6";                       // 区

// A found search that names one place of the ward, marked as complete.
bool IsOnePlaceOf(const CPostalAddressRecord& record, std::string_view ward)
{
    for (int level = 0; level < CPostalAddressRecord::kLevels; ++level)
        if (record.GetCount(level) != 1)
            return false;
    return record.GetCandidate(3, 0).final && record.GetCandidate(1, 0).name == ward;
}
} // namespace street
} // namespace

bool PostalLookupContext::StreetDirectionSearch(std::string_view query)
{
    using namespace street;
    using postal::FindText;
    if (std::none_of(kDirectionWords.begin(), kDirectionWords.end(),
                     [&](std::string_view word) { return postal::ContainsText(query, word); }))
        return false;
    std::string_view rest = query;
    if (const size_t at = FindText(rest, kPrefecture); at != std::string_view::npos)
    {
        if (at != 0)
            return false;
        rest.remove_prefix(kPrefecture.size());
    }
    std::string ward(kWard);
    if (const size_t at = FindText(rest, kCity); at != std::string_view::npos)
    {
        if (at != 0)
            return false;
        rest.remove_prefix(kCity.size());
        const size_t end = FindText(rest, kWard);
        if (end == std::string_view::npos)
            return false;
        ward = std::string(kCity) + std::string(rest.substr(0, end + kWard.size()));
        rest.remove_prefix(end + kWard.size());
    }
    std::string head;
    for (size_t at = 0; at < rest.size();)
    {
        const std::string_view character = postal::CharacterAt(rest, at);
        head += character;
        at += character.size();
        if (!SearchAddress(head))
            continue;
        const std::string reordered = std::string(rest.substr(at)) + head;
        if (SearchAddress(reordered) && IsOnePlaceOf(*m_record, ward))
            return true;
    }
    return false;
}
