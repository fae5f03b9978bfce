#pragma once
// CGridPtrList: the small registry in which the grid keeps objects by index
// (cell types, fonts). Entries are never moved, so an index stays valid.

#include "base/Object.h"
#include "base/WinTypes.h"

#include <array>
#include <vector>

class CGridPtrList : public CObject
{
public:
    // The index of the new entry, or -1 when the list cannot grow.
    int Add(void* pointer, long value = 0, const BYTE* id = nullptr);
    int SetValue(int index, long value);
    long GetValue(int index) const;
    void* GetItem(int index) const;
    void RemoveAll();
    int GetCapacity() const { return static_cast<int>(m_entries.size()); }
    int GetCount() const { return m_count; }

private:
    struct Entry
    {
        bool inUse = false;
        void* pointer = nullptr;
        long value = 0;
        std::array<BYTE, 16> id{};
    };
    std::vector<Entry> m_entries;
    int m_count = 0;
};
