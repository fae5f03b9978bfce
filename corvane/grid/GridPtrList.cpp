/*
 * Keeps pointers, each with a value and a 16-byte id, in slots that grow ten at a time. Add takes
 * the first free slot and returns its index, which SetValue and the getters take back as the
 * handle.
 */
#include "grid/GridPtrList.h"

#include <algorithm>

int CGridPtrList::Add(void* pointer, long value, const BYTE* id)
{
    if (m_count >= static_cast<int>(m_entries.size()))
    {
        // Growth stops before the size could pass what an int index holds, and Add then returns
        // -1.
        if (m_entries.size() > 0x7FFFFFF0u - 10)
            return -1;
        m_entries.resize(m_entries.size() + 10);
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        Entry& entry = m_entries[i];
        if (entry.inUse)
            continue;
        entry.inUse = true;
        entry.pointer = pointer;
        entry.value = value;
        if (id)
            std::copy(id, id + 16, entry.id.begin());
        ++m_count;
        return static_cast<int>(i);
    }
    return -1;
}

int CGridPtrList::SetValue(int index, long value)
{
    // Returns 1 for an index out of range, 2 for a free slot, and 0 once the value is stored.
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return 1;
    if (!m_entries[index].inUse)
        return 2;
    m_entries[index].value = value;
    return 0;
}

long CGridPtrList::GetValue(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return 0;
    return m_entries[index].value;
}

void* CGridPtrList::GetItem(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()) || !m_entries[index].inUse)
        return nullptr;
    return m_entries[index].pointer;
}

void CGridPtrList::RemoveAll()
{
    m_entries.clear();
    m_count = 0;
}
