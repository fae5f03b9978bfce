/*
 * Looks up keys in a std::map from strings to pointers and walks it, where a POSITION is the
 * address of a map entry.
 */
#include "base/MapStringToPtr.h"

#include "base/InvalidArgException.h"

IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)

namespace
{
using PointerPairEntry = std::pair<const CString, void*>;
} // namespace

bool CMapStringToPtr::Lookup(LPCTSTR key, void*& value) const
{
    const auto found = m_map.find(CString(key));
    if (found == m_map.end())
        return false;
    value = found->second;
    return true;
}

POSITION CMapStringToPtr::GetStartPosition() const
{
    // An empty map starts at null, so a walk loop ends before its first step.
    return m_map.empty()
               ? nullptr
               : reinterpret_cast<POSITION>(const_cast<PointerPairEntry*>(&*m_map.begin()));
}

void CMapStringToPtr::GetNextAssoc(POSITION& position, CString& key, void*& value) const
{
    if (position == nullptr || position == BEFORE_START_POSITION)
        AfxThrowInvalidArgException("invalid map position");
    const auto* entry = reinterpret_cast<const PointerPairEntry*>(position);
    key = entry->first;
    value = entry->second;
    // The next entry is found again by its key, so each step costs a lookup, and a position stays
    // usable only while its entry is in the map.
    auto next = m_map.find(entry->first);
    ++next;
    position = next == m_map.end()
                   ? nullptr
                   : reinterpret_cast<POSITION>(const_cast<PointerPairEntry*>(&*next));
}
