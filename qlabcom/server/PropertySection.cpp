/*
 * Keeps a section's properties in table order and finds them by a linear search for the first
 * matching identifier. The typed getters and setters go through Find and Set, and strings are
 * converted in the code page that GetCodePage reports. Write lays out the header, the offset table
 * and the padded values. Read checks the table against the section's bytes, reads the code page
 * first, then reads every property bounded by the start of the next value.
 */
#include "server/PropertySection.h"

#include "server/PropertyBytes.h"

#include <algorithm>
#include <utility>

const CProperty* CPropertySection::Find(DWORD id) const
{
    const auto found = std::find_if(m_properties.begin(), m_properties.end(),
                                    [id](const CProperty& p) { return p.m_dwID == id; });
    return found == m_properties.end() ? nullptr : &*found;
}

CProperty* CPropertySection::Find(DWORD id)
{
    return const_cast<CProperty*>(std::as_const(*this).Find(id));
}

void CPropertySection::Set(DWORD id, CPropertyValue value)
{
    if (CProperty* property = Find(id))
        property->m_value = std::move(value);
    else
        m_properties.emplace_back(id, std::move(value));
}

WORD CPropertySection::GetCodePage() const
{
    std::int64_t codePage = 0;
    // A code page property that is missing or is not an integer counts as 1252.
    if (!GetInteger(CProperty::kCodePage, codePage))
        return kDefaultCodePage;
    // Stored as a signed word: 65001 reads as -535.
    return static_cast<WORD>(codePage);
}

bool CPropertySection::GetText(DWORD id, CString& text) const
{
    const CProperty* property = Find(id);
    if (property == nullptr || !property->m_value.IsText())
        return false;
    text = property->m_value.GetText(GetCodePage());
    return true;
}

void CPropertySection::SetText(DWORD id, const CString& text)
{
    CString stored;
    // Equal text leaves the stored bytes and type untouched, so re-saving with unchanged text
    // keeps the bytes as they were read.
    if (GetText(id, stored) && stored == text)
        return;
    const CProperty* property = Find(id);
    const DWORD type =
        property != nullptr && property->m_value.IsText() ? property->m_value.GetType() : VT_LPSTR;
    Set(id, CPropertyValue::Text(type, text, GetCodePage()));
}

bool CPropertySection::GetInteger(DWORD id, std::int64_t& value) const
{
    const CProperty* property = Find(id);
    if (property == nullptr || !property->m_value.IsInteger())
        return false;
    value = property->m_value.GetInteger();
    return true;
}

void CPropertySection::SetInteger(DWORD id, DWORD type, std::int64_t value)
{
    std::int64_t stored = 0;
    // Example: a VT_I2 property holding 5 that is set to VT_I4 with 5 stays VT_I2.
    if (GetInteger(id, stored) && stored == value)
        return;
    Set(id, CPropertyValue::Integer(type, value));
}

std::vector<BYTE> CPropertySection::Write() const
{
    const WORD codePage = GetCodePage();
    // The header takes 8 bytes of size and count, then 8 per property: with two properties the
    // first value starts at 24 and the second at 24 plus the first value's padded size.
    const size_t tableEnd = 8 + 8 * m_properties.size();
    std::vector<BYTE> values;
    std::vector<BYTE> table;
    for (const CProperty& property : m_properties)
    {
        propertybytes::Put32(table, property.m_dwID);
        propertybytes::Put32(table, static_cast<DWORD>(tableEnd + values.size()));
        property.Write(values, codePage);
    }
    std::vector<BYTE> out;
    out.reserve(tableEnd + values.size());
    propertybytes::Put32(out, static_cast<DWORD>(tableEnd + values.size()));
    propertybytes::Put32(out, static_cast<DWORD>(m_properties.size()));
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), values.begin(), values.end());
    return out;
}

bool CPropertySection::Read(const BYTE* section, size_t size, CString& reason, size_t& items)
{
    // Cleared first, so a failed read leaves the section with no properties.
    m_properties.clear();
    if (size < 8)
    {
        reason = "a section is cut short";
        return false;
    }
    const DWORD count = propertybytes::Le32(section + 4);
    // The table must fit after the 8-byte header, so a 40-byte section holds at most 4 entries;
    // the set's whole item count is checked too.
    if (count > (size - 8) / 8 || count > propertybytes::kMaxItems - items)
    {
        reason = "a section claims more properties than it holds";
        return false;
    }
    items += count;
    const size_t tableEnd = 8 + 8 * static_cast<size_t>(count);
    std::vector<std::pair<DWORD, size_t>> table(count);
    for (DWORD i = 0; i < count; ++i)
    {
        table[i] = {propertybytes::Le32(section + 8 + 8 * i),
                    propertybytes::Le32(section + 12 + 8 * i)};
        // A value must start past the table and leave room for its 4-byte type word.
        if (table[i].second < tableEnd || table[i].second > size - 4)
        {
            reason = "a property lies outside its section";
            return false;
        }
    }
    // Each value owns the bytes up to the next value (or the section's
    // end); a value that claims more is kept as those bytes. Two properties
    // never share a value: were they let to, a stream could make one value
    // count many times over.
    std::vector<size_t> starts;
    for (const auto& entry : table)
        starts.push_back(entry.second);
    std::sort(starts.begin(), starts.end());
    if (std::adjacent_find(starts.begin(), starts.end()) != starts.end())
    {
        reason = "two properties share one value";
        return false;
    }
    // A value ends at the next larger start or at the section's size: with starts 24, 40 and 56 in
    // 80 bytes, the value at 40 ends at 56 and the one at 56 ends at 80.
    auto endOf = [&](size_t at)
    {
        const auto next = std::upper_bound(starts.begin(), starts.end(), at);
        return next == starts.end() ? size : *next;
    };
    // The code page comes first: the strings and names are read in it.
    WORD codePage = kDefaultCodePage;
    for (const auto& [id, at] : table)
        if (id == CProperty::kCodePage)
        {
            CProperty property(id, {});
            size_t none = 0; // read again below, where it counts
            property.Read(section, at, endOf(at), codePage, none);
            if (property.m_value.IsInteger())
                codePage = static_cast<WORD>(property.m_value.GetInteger());
            break;
        }
    m_properties.reserve(count);
    for (const auto& [id, at] : table)
    {
        CProperty property(id, {});
        // A property that fails to read is kept as raw bytes, so a bad value never fails the
        // section.
        property.Read(section, at, endOf(at), codePage, items);
        m_properties.push_back(std::move(property));
    }
    return true;
}
