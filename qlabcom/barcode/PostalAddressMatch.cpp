/*
 * Finds the postal code of an address and the length of its place part. Without an open context,
 * only a leading 7-digit code is read. Otherwise MatchByShortening looks up the address and then
 * ever shorter prefixes until TakeMatch accepts the candidate counts in the context's record.
 * ChooseCandidates then walks the levels of that record and may move the selected candidate
 * (ChooseCityEntry, ChoosePart) or set m_keepWholeText. Run reads the selected code at m_levels
 * and PlaceLength trims the searched prefix. The steps must run in that order, because each relies
 * on m_searched, m_levels and the record's selection left by the one before.
 */
#include "barcode/PostalAddressMatch.h"

#include "barcode/PostalLookupContext.h"
#include "barcode/PostalRangeTest.h"
#include "barcode/PostalText.h"

#include <array>

namespace
{
namespace addressmatch
{
constexpr std::string_view kOpen = "\x81\x69";                                   // （
constexpr std::string_view kLotWord = "\x94\xD4\x92\x6E";                        // 番地
constexpr std::string_view kLandDivision = "\x92\x6E\x8A\x84";                   // 地割
constexpr std::string_view kOthers = "\x81\x69\x82\xBB\x82\xCC\x91\xBC\x81\x6A"; // （その他）
// （次のビルを除く）
constexpr std::string_view kExceptBuildings =
    "\x81\x69\x8E\x9F\x82\xCC\x83\x72\x83\x8B\x82\xF0\x8F\x9C\x82\xAD\x81\x6A";
// （東京電力福島第二原子力発電所構内）, and the words an address names it by
constexpr std::string_view kPowerPlant =
    "\x81\x69\x93\x8C\x8B\x9E\x93\x64\x97\xCD\x95\x9F\x93\x87\x91\xE6\x93\xF1\x8C\xB4\x8E\x71"
    "\x97\xCD\x94\xAD\x93\x64\x8F\x8A\x8D\x5C\x93\xE0\x81\x6A";
// These are the bytes that follow kOpen in kPowerPlant, stopping short of its end; they are
// matched anywhere in the address.
constexpr std::string_view kPowerPlantWords =
    "\x93\x8C\x8B\x9E\x93\x64\x97\xCD\x95\x9F\x93\x87\x91\xE6\x93\xF1\x8C\xB4\x8E\x71\x97\xCD";

// Where the number of a block, lot or house ends, in the order the place
// part is cut at them.
constexpr std::array<std::string_view, 9> kNumberMarkers = {
    "\x92\x6E\x8A\x84", // 地割
    "\x92\x9A\x96\xDA", // 丁目
    "\x92\x9A",         // 丁
    "\x94\xD4\x92\x6E", // 番地
    "\x94\xD4",         // 番
    "\x8D\x86",         // 号
    "\x90\xFC",         // 線
    "\x82\xCC",         // の
    "\x83\x6D",         // ノ
};
// The numeral set: full-width digits and the Kanji numerals.
constexpr std::string_view kNumeralSet =
    "\x82\x4F\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\x82\x55\x82\x56\x82\x57\x82\x58"  // ０-９
    "\x81\x5A\x88\xEA\x93\xF1\x8E\x4F\x8E\x6C\x8C\xDC\x98\x5A\x8E\xB5\x94\xAA\x8B\xE3"  // 〇-九
    "\x8F\x5C\x88\xEB\x93\xF3\x8E\x51\x95\x53\x8C\xDE\x90\xE7\x96\x9C\x8F\x45\xE4\xDD"; // 十..萬

// Compares against the two-byte entries at even offsets only, so a match straddling two entries is
// impossible; ASCII digits are not numerals here.
bool IsNumeral(std::string_view ch)
{
    if (ch.size() != 2)
        return false;
    for (size_t i = 0; i < kNumeralSet.size(); i += 2)
        if (kNumeralSet.substr(i, 2) == ch)
            return true;
    return false;
}

// The start of the run of numerals that ends at `end`.
size_t NumeralRunStart(std::string_view text, size_t end)
{
    // Steps back one character at a time while the preceding character is a numeral; returns `end`
    // itself when none precede it.
    size_t start = end;
    while (start > 0)
    {
        const size_t previous = postal::PreviousCharacter(text, start);
        if (!IsNumeral(postal::CharacterAt(text, previous)))
            break;
        start = previous;
    }
    return start;
}

// A part's name with its first and last character removed when it holds
// "（".
std::string_view WithoutParentheses(std::string_view name)
{
    return postal::ContainsText(name, kOpen) ? postal::Inside(name) : name;
}
} // namespace addressmatch
} // namespace

using namespace addressmatch;

// A closed context is stored as null so Run takes the postal-code path. m_address and the
// m_searched slices are views, so the caller's text must outlive this object.
PostalAddressMatch::PostalAddressMatch(PostalLookupContext* context, std::string_view address)
    : m_context(context != nullptr && context->IsOpen() ? context : nullptr), m_address(address)
{
}

bool PostalAddressMatch::Run(postal::AddressLookupResult& result)
{
    // Cleared first, so every false return leaves the result in its default state.
    result = {};
    // Without the address data only an address that begins with its postal
    // code can be printed.
    if (m_context == nullptr)
        return MatchByPostalCode(result);
    // With it, an address the data does not know fails, even one that
    // begins with a postal code.
    if (!MatchByShortening())
        return false;
    ChooseCandidates();
    const CPostalAddressRecord& record = m_context->Record();
    // Reads the code at the deepest matched level, using the index ChooseCandidates may have just
    // changed.
    const std::string code = record.GetCandidate(m_levels, record.GetSelected(m_levels)).code;
    // The candidate's code, whole: 7 digits, "-" allowed after the third.
    // A damaged one gives no bars.
    std::string digits;
    // The code must be consumed to its end, so trailing text after the digits also yields no bars.
    if (code.empty() || postal::LeadingPostalCode(code, &digits) != code.size())
        return false;
    result.found = true;
    result.code = digits;
    result.placeLength = PlaceLength();
    return true;
}

bool PostalAddressMatch::MatchByPostalCode(postal::AddressLookupResult& result) const
{
    std::string digits;
    const size_t length = postal::LeadingPostalCode(m_address, &digits);
    if (length == 0)
        return false;
    result.found = true;
    result.code = digits;
    // The consumed code text counts as the place part, so whatever follows it is the display
    // number.
    result.placeLength = length;
    return true;
}

bool PostalAddressMatch::MatchByShortening()
{
    m_searched = m_address;
    while (!m_searched.empty())
    {
        if (m_context->Lookup(m_searched, false))
        {
            // A lookup that succeeds but whose counts TakeMatch refuses is treated like a miss,
            // and the prefix shrinks again.
            m_levels = TakeMatch();
            if (m_levels != 0)
                return true;
        }
        // Drops the last whole character, so a two-byte character is never split.
        m_searched = m_searched.substr(0, postal::PreviousCharacter(m_searched, m_searched.size()));
    }
    return false;
}

int PostalAddressMatch::TakeMatch()
{
    const CPostalAddressRecord& record = m_context->Record();
    int count = 0;
    // Counts how many leading levels, at most 3, hold exactly one candidate.
    while (count < 3 && record.GetCount(count) == 1)
        ++count;
    if (count == 2)
    {
        if (record.GetCount(2) > 0 && record.GetCandidate(2, 0).kind == 1)
            return 2;
        // With zero towns MatchFirstTownWithParts finds nothing and returns 0.
        return record.GetCount(2) == 2 ? MatchOneOfTwoTowns() : MatchFirstTownWithParts();
    }
    if (count != 3)
        return 0;
    const int parts = record.GetCount(3);
    if (parts == 0)
        return 2;
    const std::string first = record.GetCandidate(3, 0).name;
    if (parts == 1)
    {
        const std::string_view behind = m_address.substr(m_searched.size());
        // With the whole address matched, `behind` is empty and every single part is accepted.
        // Otherwise the part's name must begin with the unmatched rest, for example "12" after a
        // searched prefix.
        return first.starts_with(kOpen) || first.starts_with(behind) ? 3 : 0;
    }
    return first.starts_with(kOpen) ? 3 : 0;
}

int PostalAddressMatch::MatchOneOfTwoTowns()
{
    const CPostalAddressRecord& record = m_context->Record();
    for (int town = 0; town < 2; ++town)
    {
        // Each search replaces the level-3 candidates the record holds, so the counts are read
        // after it.
        m_context->SearchSelected(2, town);
        const int parts = record.GetCount(3);
        if (parts >= 2)
            return 3;
        if (parts != 1)
            continue;
        const std::string name = record.GetCandidate(3, 0).name;
        const std::string_view inside = WithoutParentheses(name);
        if (!inside.empty() && postal::ContainsText(m_address, inside))
            return 3;
        if (town == 1)
        {
            // Reselects the first town so later reads of the record see its candidates.
            m_context->SearchSelected(2, 0);
            return 2;
        }
    }
    return 0;
}

int PostalAddressMatch::MatchFirstTownWithParts()
{
    const CPostalAddressRecord& record = m_context->Record();
    const int towns = record.GetCount(2);
    // Stops at the first town that is found with parts, leaving that town selected.
    for (int town = 0; town < towns; ++town)
        if (m_context->SearchSelected(2, town) == zipdb::kFound && record.GetCount(3) > 0)
            return 3;
    return 0;
}

void PostalAddressMatch::ChooseCandidates()
{
    CPostalAddressRecord& record = m_context->Record();
    std::string_view text = m_searched;
    // Strips each level's first candidate name off the front of the searched text. At the first
    // level that does not lead the text, it makes that level's choice and stops. When every level
    // leads, the selection is left unchanged.
    for (int level = 0; level <= m_levels; ++level)
    {
        const std::string name = record.GetCandidate(level, 0).name;
        if (record.GetCount(level) > 0 && text.starts_with(name))
        {
            text.remove_prefix(name.size());
            continue;
        }
        if (level == 2 && m_levels == 3)
        {
            const std::string part = record.GetCandidate(3, 0).name;
            // When the first part's name leads the remaining text, PlaceLength keeps the whole
            // searched prefix.
            m_keepWholeText = record.GetCount(3) > 0 && text.starts_with(part);
        }
        else if (level == 2)
            ChooseCityEntry();
        else if (level == 1 || level == 3)
            ChoosePart();
        return;
    }
}

void PostalAddressMatch::ChooseCityEntry()
{
    CPostalAddressRecord& record = m_context->Record();
    // Acts only when the first town entry has kind 1 and a second entry exists.
    if (record.GetCandidate(2, 0).kind != 1 || record.GetCount(2) < 2)
        return;
    const CPostalAddressRecord::Candidate second = record.GetCandidate(2, 1);
    if (second.kind == 2)
    {
        // Only the text beyond the matched prefix is searched for kLotWord.
        if (postal::ContainsText(m_address.substr(m_searched.size()), kLotWord))
            record.SetSelected(2, 1);
    }
    else if (second.name == kPowerPlant && postal::ContainsText(m_address, kPowerPlantWords))
        record.SetSelected(2, 1);
}

void PostalAddressMatch::ChoosePart()
{
    CPostalAddressRecord& record = m_context->Record();
    const int parts = record.GetCount(3);
    if (parts == 0)
        return;
    // A leading kExceptBuildings entry means the following entries name buildings; the text before
    // their kOpen is looked for in the address.
    if (record.GetCandidate(3, 0).name == kExceptBuildings)
    {
        // The buildings listed after it: the first the address names.
        for (int i = 1; i < parts; ++i)
        {
            const std::string name = record.GetCandidate(3, i).name;
            const std::string_view building =
                std::string_view(name).substr(0, postal::FindText(name, kOpen));
            if (!building.empty() && postal::ContainsText(m_address, building))
            {
                record.SetSelected(3, i);
                return;
            }
        }
        return;
    }
    // When the address holds kLandDivision, the default selection is kept.
    if (postal::ContainsText(m_address, kLandDivision))
        return;
    for (int i = 0; i < parts; ++i)
    {
        const CPostalAddressRecord::Candidate part = record.GetCandidate(3, i);
        const std::string_view name = part.name;
        // The scan ends at the first part not opening with kOpen.
        if (name.substr(0, kOpen.size()) != kOpen)
            return;
        // A later part whose range fits the address overrides this choice.
        if (name == kOthers)
            record.SetSelected(3, i); // for the time being
        else if (postal::IsInRange(name, m_address))
        {
            record.SetSelected(3, i);
            return;
        }
    }
}

// Cuts the text before the numerals that lead up to each marker, in kNumberMarkers order, then
// trims any trailing numerals. For a town name followed by numerals, a block marker and more
// numerals, the cut leaves only the town name.
size_t PostalAddressMatch::PlaceLength() const
{
    if (m_keepWholeText)
        return m_searched.size();
    std::string_view text = m_searched;
    for (const std::string_view marker : kNumberMarkers)
    {
        const size_t at = postal::FindText(text, marker);
        if (at == std::string_view::npos)
            continue;
        // A marker with no numerals before it (start == at) does not cut, so a name that merely
        // contains one is kept.
        const size_t start = NumeralRunStart(text, at);
        if (start < at)
            text = text.substr(0, start);
    }
    return NumeralRunStart(text, text.size());
}
