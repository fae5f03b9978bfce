#pragma once
// A growable array of font records (the face lists, a face's style
// variants), with its persisted form: the element count, then each record
// raw as it lies in memory (192 bytes).

#include "base/Archive.h"
#include "objects/FontRecord.h"

#include <vector>

class FontRecordArray
{
public:
    static constexpr int kRecordSize = 192;

    int GetSize() const { return static_cast<int>(m_records.size()); }
    bool IsEmpty() const { return m_records.empty(); }
    // Keeps the elements; new ones are fresh records. Growing reserves by
    // the growth step, or without one by a share of the count.
    void SetSize(int size, int growBy = -1);
    int Add(const FontRecord& record);
    void RemoveAll() { m_records.clear(); }
    FontRecord& operator[](int i) { return m_records[static_cast<size_t>(i)]; }
    const FontRecord& operator[](int i) const { return m_records[static_cast<size_t>(i)]; }
    int GetCapacity() const { return static_cast<int>(m_records.capacity()); }

    void Serialize(CArchive& ar);

    // One record's raw form and back.
    static void StoreRaw(CArchive& ar, const FontRecord& record);
    static FontRecord LoadRaw(CArchive& ar);

private:
    std::vector<FontRecord> m_records;
    int m_growBy = 0;
};
