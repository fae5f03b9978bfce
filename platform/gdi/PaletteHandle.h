#pragma once
// The object behind a palette handle. Every target of this layer shows true
// colour, so a palette only keeps its entries for those who read them back.

#include "gdi/GdiHandle.h"

#include <algorithm>
#include <cstring>
#include <vector>

class CPaletteHandle : public CGdiHandle
{
public:
    explicit CPaletteHandle(std::vector<PALETTEENTRY> entries)
        : CGdiHandle(OBJ_PAL), m_entries(std::move(entries))
    {
    }

    std::vector<PALETTEENTRY>& GetEntries() { return m_entries; }
    const std::vector<PALETTEENTRY>& GetEntries() const { return m_entries; }

    // A palette's object data is its entry count.
    int GetObjectData(int size, void* buffer) const override
    {
        const WORD count = static_cast<WORD>(std::min<std::size_t>(m_entries.size(), 0xFFFF));
        if (buffer == nullptr)
            return sizeof count;
        if (size < static_cast<int>(sizeof count))
            return 0;
        std::memcpy(buffer, &count, sizeof count);
        return sizeof count;
    }

private:
    std::vector<PALETTEENTRY> m_entries;
};
