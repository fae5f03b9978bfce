/*
 * Write builds every section's bytes first, so each offset in the section table is known before
 * the header and table are laid out; it then appends the sections in order. Read checks the
 * header, the section count, each section's place and size, and that no two sections overlap. It
 * then reads every section into a local list, and only when all succeed are the header fields and
 * sections stored.
 */
#include "server/PropertySet.h"

#include "server/PropertyBytes.h"

#include <algorithm>
#include <utility>

namespace
{
// The header is 2 bytes of byte order, 2 of format, 4 of system version, 16 of class id and 4 of
// section count. Each table entry is a 16-byte format id and a 4-byte offset.
constexpr size_t kHeaderSize = 28;
constexpr size_t kSectionEntrySize = 20;
} // namespace

const CPropertySection* CPropertySet::GetSection(const FormatId& formatId) const
{
    const auto found =
        std::find_if(m_sections.begin(), m_sections.end(),
                     [&](const CPropertySection& s) { return s.m_formatId == formatId; });
    return found == m_sections.end() ? nullptr : &*found;
}

CPropertySection* CPropertySet::GetSection(const FormatId& formatId)
{
    return const_cast<CPropertySection*>(std::as_const(*this).GetSection(formatId));
}

std::vector<BYTE> CPropertySet::Write() const
{
    std::vector<std::vector<BYTE>> sections;
    for (const CPropertySection& section : m_sections)
        sections.push_back(section.Write());
    std::vector<BYTE> out;
    propertybytes::Put16(out, kByteOrder);
    propertybytes::Put16(out, m_wFormat);
    propertybytes::Put32(out, m_dwSystemVersion);
    out.insert(out.end(), m_classId.begin(), m_classId.end());
    propertybytes::Put32(out, static_cast<DWORD>(m_sections.size()));
    // With two sections, the first starts at 28 + 2 * 20 = 68 and the second at 68 plus the
    // first's size.
    size_t offset = kHeaderSize + kSectionEntrySize * m_sections.size();
    for (size_t i = 0; i < m_sections.size(); ++i)
    {
        out.insert(out.end(), m_sections[i].m_formatId.begin(), m_sections[i].m_formatId.end());
        propertybytes::Put32(out, static_cast<DWORD>(offset));
        offset += sections[i].size();
    }
    for (const std::vector<BYTE>& section : sections)
        out.insert(out.end(), section.begin(), section.end());
    return out;
}

bool CPropertySet::Read(const std::vector<BYTE>& bytes, CString& reason)
{
    m_sections.clear();
    const BYTE* data = bytes.data();
    const size_t size = bytes.size();
    if (size < kHeaderSize)
    {
        reason = "it is cut short";
        return false;
    }
    // Format versions above 1 are refused.
    if (propertybytes::Le16(data) != kByteOrder || propertybytes::Le16(data + 2) > 1)
    {
        reason = "it is not a property set";
        return false;
    }
    const DWORD count = propertybytes::Le32(data + 24);
    // A 68-byte stream has room for at most (68 - 28) / 20 = 2 table entries.
    if (count > (size - kHeaderSize) / kSectionEntrySize || count > propertybytes::kMaxItems)
    {
        reason = "it claims more sections than it holds";
        return false;
    }
    // Where each section lies: inside the stream, and apart from the others
    // (sections that overlapped would read the same bytes many times over).
    std::vector<std::pair<size_t, size_t>> places(count);
    for (DWORD i = 0; i < count; ++i)
    {
        const size_t at = propertybytes::Le32(data + kHeaderSize + kSectionEntrySize * i + 16);
        // `at` is checked against `size` first so that `size - at` cannot wrap; the 8 bytes hold
        // the section's size and property count.
        if (at > size || size - at < 8)
        {
            reason = "a section lies outside the stream";
            return false;
        }
        places[i] = {at, propertybytes::Le32(data + at)};
        if (places[i].second > size - at)
        {
            reason = "a section runs past the end of the stream";
            return false;
        }
    }
    std::vector<std::pair<size_t, size_t>> sorted = places;
    std::sort(sorted.begin(), sorted.end());
    // Sorted by start, each section must end by the next one's start: (68, 40) and (100, 20)
    // overlap, because 108 passes 100.
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i - 1].first + sorted[i - 1].second > sorted[i].first)
        {
            reason = "two sections overlap";
            return false;
        }
    std::vector<CPropertySection> sections(count);
    // The section entries start the set's item count, so sections, properties, names and elements
    // together stay under kMaxItems.
    size_t items = count;
    for (DWORD i = 0; i < count; ++i)
    {
        const BYTE* entry = data + kHeaderSize + kSectionEntrySize * i;
        std::copy(entry, entry + 16, sections[i].m_formatId.begin());
        if (!sections[i].Read(data + places[i].first, places[i].second, reason, items))
            return false;
    }
    m_wFormat = propertybytes::Le16(data + 2);
    m_dwSystemVersion = propertybytes::Le32(data + 4);
    std::copy(data + 8, data + 24, m_classId.begin());
    m_sections = std::move(sections);
    return true;
}
