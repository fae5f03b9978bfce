/*
 * Looks up, walks and stores a std::map of string pairs, where a POSITION is the address of an
 * entry, as in the pointer map.
 */
#include "base/MapStringToString.h"

#include "base/Archive.h"
#include "base/InvalidArgException.h"

IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)

namespace
{
using StringPairEntry = std::pair<const CString, CString>;
// A stored pair is at least two empty strings of one length byte each.
constexpr UINT kMinStoredPairSize = 2;
} // namespace

bool CMapStringToString::Lookup(LPCTSTR key, CString& value) const
{
    const auto found = m_map.find(CString(key));
    if (found == m_map.end())
        return false;
    value = found->second;
    return true;
}

POSITION CMapStringToString::GetStartPosition() const
{
    return m_map.empty()
               ? nullptr
               : reinterpret_cast<POSITION>(const_cast<StringPairEntry*>(&*m_map.begin()));
}

void CMapStringToString::GetNextAssoc(POSITION& position, CString& key, CString& value) const
{
    if (position == nullptr || position == BEFORE_START_POSITION)
        AfxThrowInvalidArgException("invalid map position");
    const auto* entry = reinterpret_cast<const StringPairEntry*>(position);
    // The successor is found by looking the entry up again by its key, before key and value are
    // copied out; null marks the end.
    const auto next = std::next(m_map.find(entry->first));
    key = entry->first;
    value = entry->second;
    position = next == m_map.end()
                   ? nullptr
                   : reinterpret_cast<POSITION>(const_cast<StringPairEntry*>(&*next));
}

void CMapStringToString::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        // The count comes first, then the pairs in key order.
        ar.WriteCount(static_cast<DWORD_PTR>(m_map.size()));
        for (const auto& [key, value] : m_map)
            ar << key << value;
        return;
    }
    // Loading adds to what the map holds, as the class library does.
    const DWORD_PTR count = ar.ReadCheckedCount(kMinStoredPairSize);
    for (DWORD_PTR i = 0; i < count; ++i)
    {
        CString key;
        CString value;
        ar >> key >> value;
        // A key already present, or repeated in the stream, keeps the value read last.
        m_map[key] = value;
    }
}
