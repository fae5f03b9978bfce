/*
 * Reads and writes a fixed byte block shared with the zipdb search. Queries and the database path
 * go in as length-prefixed, zero-padded fields. Counts, selected indexes and candidate arrays come
 * back at zipdb offsets. SetQuery sends a postal-code-shaped query to the postal field and
 * anything else to the address field, clearing both first. Candidates are read through a pointer
 * stored in the block.
 */
#include "barcode/PostalAddressRecord.h"

#include <algorithm>
#include <cstring>

namespace
{
bool AllDigits(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The query's postal code form: 1 for a 3- or 5-digit code (search kind
// 1), 2 for a 7-digit one, 0 for an address.
int PostalForm(std::string_view q)
{
    // "12345" and "123-45" give 1, "1234567" and "123-4567" give 2, "1234" gives 0; the size test
    // keeps q[3] in range.
    const bool dashed =
        q.size() > 4 && q[3] == '-' && AllDigits(q.substr(0, 3)) && AllDigits(q.substr(4));
    if (AllDigits(q) && (q.size() == 3 || q.size() == 5))
        return 1;
    if (dashed && q.size() == 6)
        return 1;
    if ((AllDigits(q) && q.size() == 7) || (dashed && q.size() == 8))
        return 2;
    return 0;
}
} // namespace

void CPostalAddressRecord::SetField(size_t lengthOffset, size_t offset, size_t end,
                                    std::string_view text)
{
    // Room for the text and its NUL inside the field; the length byte
    // holds at most 255 anyway.
    const size_t room = std::min<size_t>(end - offset - 1, 255);
    const size_t length = std::min(text.size(), room);
    // The whole field is zeroed first, so a shorter new text leaves no old bytes and stays
    // NUL-terminated.
    std::memset(m_bytes.data() + offset, 0, end - offset);
    if (length > 0) // an empty query may have no characters at all
        std::memcpy(m_bytes.data() + offset, text.data(), length);
    m_bytes[lengthOffset] = static_cast<uint8_t>(length);
}

// Reads exactly as many bytes as the length byte holds, not up to a NUL.
std::string CPostalAddressRecord::Field(size_t lengthOffset, size_t offset) const
{
    return std::string(reinterpret_cast<const char*>(m_bytes.data() + offset),
                       m_bytes[lengthOffset]);
}

void CPostalAddressRecord::SetDatabasePath(std::string_view path)
{
    SetField(kPathLength, kPath, kOpenResult, path);
}

bool CPostalAddressRecord::FitsQuery(std::string_view query)
{
    // The allowed length depends on which field PostalForm would route the query to.
    return query.size() <=
           (PostalForm(query) != 0 ? zipdb::kPostalQueryRoom : zipdb::kAddressQueryRoom);
}

void CPostalAddressRecord::SetQuery(std::string_view query)
{
    // Flags and state are set for a new whole search, and both query fields are cleared before the
    // matching one is written.
    m_bytes[zipdb::kQueryFlag1] = 1;
    m_bytes[zipdb::kState] = zipdb::kStateNew;
    m_bytes[zipdb::kQueryFlag2] = 1;
    m_bytes[kSearchKind] = zipdb::kKindWhole;
    SetField(kPostalQueryLength, kPostalQuery, kAddressQueryLength, {});
    SetField(kAddressQueryLength, kAddressQuery, kSearchResult, {});
    const int form = PostalForm(query);
    if (form == 1)
        m_bytes[kSearchKind] = zipdb::kKindLeading;
    if (form != 0)
        SetField(kPostalQueryLength, kPostalQuery, kAddressQueryLength, query);
    else
        SetField(kAddressQueryLength, kAddressQuery, kSearchResult, query);
}

void CPostalAddressRecord::SetAddressQuery(std::string_view query)
{
    SetField(kAddressQueryLength, kAddressQuery, kSearchResult, query);
}

int CPostalAddressRecord::GetCount(int level) const
{
    // An out-of-range level reads as no candidates, so GetCandidate returns an empty one for it.
    if (level < 0 || level >= kLevels)
        return 0;
    return zipdb::GetWord(m_bytes.data(), zipdb::LevelCount(static_cast<size_t>(level)));
}

int CPostalAddressRecord::GetSelected(int level) const
{
    if (level < 0 || level >= kLevels)
        return 0;
    return zipdb::GetWord(m_bytes.data(), zipdb::LevelSelected(static_cast<size_t>(level)));
}

void CPostalAddressRecord::SetSelected(int level, int index)
{
    // A bad level, or an index that does not fit 16 bits, is ignored without a change.
    if (level >= 0 && level < kLevels && index >= 0 && index <= 0xFFFF)
        zipdb::SetWord(m_bytes.data(), zipdb::LevelSelected(static_cast<size_t>(level)),
                       static_cast<uint16_t>(index));
}

CPostalAddressRecord::Candidate CPostalAddressRecord::GetCandidate(int level, int index) const
{
    Candidate candidate;
    if (index < 0 || index >= GetCount(level))
        return candidate;
    // The level's candidate array is reached through an 8-byte pointer stored in the block; zero
    // means there is none.
    const auto address = static_cast<uintptr_t>(
        zipdb::GetBytes(m_bytes.data(), zipdb::LevelAddress(static_cast<size_t>(level)), 8));
    if (address == 0)
        return candidate;
    // Candidates lie kCandidateSize bytes apart in one contiguous array.
    const auto* c = reinterpret_cast<const uint8_t*>(address) +
                    static_cast<size_t>(index) * zipdb::kCandidateSize;
    const auto text = [c](size_t at, size_t room)
    {
        const auto* start = reinterpret_cast<const char*>(c + at);
        // strnlen stops at the field's room, so an unterminated field still yields a bounded
        // string.
        return std::string(start, strnlen(start, room));
    };
    candidate.kind = c[zipdb::kCandidateKind];
    // `final` is true only when the byte is exactly 1.
    candidate.final = c[zipdb::kCandidateFinal] == 1;
    candidate.code = text(zipdb::kCandidateCode, zipdb::kCandidateCodeRoom);
    candidate.name = text(zipdb::kCandidateName, zipdb::kCandidateNameRoom);
    return candidate;
}
