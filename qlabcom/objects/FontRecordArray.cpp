/*
 * Grows the font record array and reads and writes its persisted form: a count, then each record
 * as 192 raw bytes. StoreRaw writes the 176-byte file form, patched to hold the effect code and
 * all the flag bits, then a 16-byte tail with the four fields the file form leaves out. LoadRaw
 * reads the same layout back. Serialize runs these once per record after the count.
 */
#include "objects/FontRecordArray.h"

#include <algorithm>
#include <cstring>

namespace
{
// Little-endian whatever the host's byte order, matching GetRaw32.
void PutRaw32(BYTE* p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

DWORD GetRaw32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
           (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}
} // namespace

void FontRecordArray::SetSize(int size, int growBy)
{
    // A negative growBy keeps the step already set.
    if (growBy >= 0)
        m_growBy = growBy;
    size = std::max(size, 0);
    const size_t wanted = static_cast<size_t>(size);
    if (wanted > m_records.capacity())
    {
        size_t step = static_cast<size_t>(m_growBy);
        // Without a set step, growth is an eighth of the count, clamped to 4..1024; 40 records
        // grow by 5, 8 records by 4.
        if (step == 0)
            step = std::clamp<size_t>(m_records.size() / 8, 4, 1024);
        // Reserving past the current capacity by the step means repeated Add calls reallocate once
        // per step, not on every call.
        m_records.reserve(std::max(wanted, m_records.capacity() + step));
    }
    m_records.resize(wanted);
}

int FontRecordArray::Add(const FontRecord& record)
{
    const int at = GetSize();
    // Add goes through SetSize so the growth step applies; back() is then the new slot.
    SetSize(at + 1);
    m_records.back() = record;
    return at;
}

void FontRecordArray::StoreRaw(CArchive& ar, const FontRecord& r)
{
    // The record as it lies in memory: the 176-byte file form with the
    // effect as its code and the flags whole, then the four fields the
    // file form leaves out.
    auto form = r.Export(0);
    // These offsets are overwritten, so the raw form holds the effect code and the whole flags
    // instead of what Export put there.
    PutRaw32(form.data() + 156, static_cast<DWORD>(r.Effect));
    PutRaw32(form.data() + 172, r.flags);
    BYTE tail[16];
    PutRaw32(tail + 0, static_cast<DWORD>(r.syntheticItalic));
    PutRaw32(tail + 4, static_cast<DWORD>(r.syntheticBold));
    PutRaw32(tail + 8, r.textColor);
    PutRaw32(tail + 12, r.reserved);
    ar.Write(form.data(), static_cast<UINT>(form.size()));
    ar.Write(tail, sizeof tail);
}

FontRecord FontRecordArray::LoadRaw(CArchive& ar)
{
    BYTE raw[kRecordSize];
    // A short read throws instead of yielding a half-filled record.
    if (ar.Read(raw, kRecordSize) != kRecordSize)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    FontRecord r;
    r.Import(raw);
    // Import has filled the record; these raw fields then take precedence over what it set at
    // these offsets.
    r.Effect = static_cast<int>(GetRaw32(raw + 156));
    r.flags = GetRaw32(raw + 172);
    r.syntheticItalic = static_cast<int>(GetRaw32(raw + 176));
    r.syntheticBold = static_cast<int>(GetRaw32(raw + 180));
    r.textColor = GetRaw32(raw + 184);
    r.reserved = GetRaw32(raw + 188);
    return r;
}

void FontRecordArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(m_records.size());
        for (const FontRecord& record : m_records)
            StoreRaw(ar, record);
        return;
    }
    const DWORD_PTR count = ar.ReadCheckedCount(kRecordSize);
    // The old elements are dropped and every slot starts as a fresh record before LoadRaw
    // overwrites it.
    m_records.clear();
    SetSize(static_cast<int>(count));
    for (FontRecord& record : m_records)
        record = LoadRaw(ar);
}
