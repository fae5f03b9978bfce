/*
 * Writes and reads one property: typed values go to CPropertyValue, while identifier 0 is laid out
 * here as the dictionary's count and entries. A value that fails to read in either form is kept as
 * its raw bytes, so Write gives back those bytes.
 */
#include "server/Property.h"

#include "server/PropertyBytes.h"

#include <algorithm>

CProperty CProperty::Dictionary(std::vector<Name> names)
{
    CProperty dictionary;
    dictionary.m_dwID = kDictionary;
    dictionary.m_names = std::move(names);
    return dictionary;
}

void CProperty::Write(std::vector<BYTE>& out, WORD codePage) const
{
    if (m_dwID != kDictionary || m_value.IsRaw())
    {
        m_value.Write(out);
        return;
    }
    // Names are counted in characters; in a Unicode section each name is
    // padded to 4 bytes, in any other only the whole dictionary is.
    const bool unicode = codePage == CPropertyValue::kCodePageUnicode;
    const size_t start = out.size();
    propertybytes::Put32(out, static_cast<DWORD>(m_names.size()));
    for (const Name& name : m_names)
    {
        propertybytes::Put32(out, name.id);
        // The length is in characters: a Unicode name "ab" with its terminator is 6 bytes, is
        // stored as 3, and is then padded with 2 zeros.
        propertybytes::Put32(out, static_cast<DWORD>(name.characters.size() / (unicode ? 2 : 1)));
        const size_t characters = out.size();
        out.insert(out.end(), name.characters.begin(), name.characters.end());
        if (unicode)
            propertybytes::Pad(out, characters);
    }
    propertybytes::Pad(out, start);
}

bool CProperty::ReadDictionary(const BYTE* data, size_t at, size_t end, WORD codePage,
                               size_t& items)
{
    const bool unicode = codePage == CPropertyValue::kCodePageUnicode;
    const size_t width = unicode ? 2 : 1;
    if (end - at < 4)
        return false;
    // The count is checked by division, so a huge count cannot overflow the check: with 20 bytes
    // left, at most 2 entries pass. It is also checked against the room left in the set's whole
    // item count.
    const DWORD count = propertybytes::Le32(data + at);
    at += 4;
    // Every entry takes at least its identifier and its length.
    if (count > (end - at) / 8 || count > propertybytes::kMaxItems - items)
        return false;
    items += count;
    std::vector<Name> names(count);
    for (Name& name : names)
    {
        if (end - at < 8)
            return false;
        name.id = propertybytes::Le32(data + at);
        const DWORD length = propertybytes::Le32(data + at + 4);
        at += 8;
        if (length > (end - at) / width)
            return false;
        name.characters.assign(data + at, data + at + length * width);
        at += length * width;
        // Skips the name's padding but never past `end`: a 3-character Unicode name of 6 bytes is
        // followed by 2 bytes of padding.
        if (unicode)
            at = std::min(end, at + (4 - length * width % 4) % 4);
    }
    m_names = std::move(names);
    return true;
}

void CProperty::Read(const BYTE* data, size_t at, size_t end, WORD codePage, size_t& items)
{
    // Both are cleared first, so a dictionary never keeps an old value and a value never keeps old
    // names.
    m_value = CPropertyValue();
    m_names.clear();
    if (m_dwID == kDictionary ? ReadDictionary(data, at, end, codePage, items)
                              : CPropertyValue::Read(data, at, end, m_value, items))
        return;
    m_value = CPropertyValue::Raw(data, at, end);
}
