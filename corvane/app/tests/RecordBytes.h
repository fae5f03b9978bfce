#pragma once
// Helpers for the record tests: expected archive bytes built by hand, and
// records written to and read from memory.

#include "base/Archive.h"
#include "base/MemFile.h"

#include <cstring>
#include <string_view>
#include <vector>

using Bytes = std::vector<BYTE>;

class RecordBytes
{
public:
    RecordBytes& b(BYTE value)
    {
        m_bytes.push_back(value);
        return *this;
    }
    RecordBytes& w(WORD value)
    {
        return b(static_cast<BYTE>(value)).b(static_cast<BYTE>(value >> 8));
    }
    RecordBytes& i(int value)
    {
        const auto bits = static_cast<DWORD>(value);
        return w(static_cast<WORD>(bits)).w(static_cast<WORD>(bits >> 16));
    }
    RecordBytes& d(double value)
    {
        BYTE raw[sizeof value];
        std::memcpy(raw, &value, sizeof value);
        m_bytes.insert(m_bytes.end(), raw, raw + sizeof value);
        return *this;
    }
    RecordBytes& text(std::string_view chars)
    {
        m_bytes.insert(m_bytes.end(), chars.begin(), chars.end());
        return *this;
    }
    RecordBytes& append(const Bytes& more)
    {
        m_bytes.insert(m_bytes.end(), more.begin(), more.end());
        return *this;
    }
    operator Bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// The bytes `record.Serialize` stores.
template <class Record> Bytes StoreRecord(Record& record)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    record.Serialize(ar);
    ar.Close();
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// Loads `record` from a copy of `bytes`; returns how many bytes were left.
template <class Record> ULONGLONG LoadRecord(Record& record, const Bytes& bytes)
{
    Bytes copy(bytes);
    CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    record.Serialize(ar);
    return ar.GetRemainingBytes();
}

// The cause of the CArchiveException that loading `bytes` throws, or -1.
template <class Record> int LoadFailureCause(Record& record, const Bytes& bytes)
{
    try
    {
        LoadRecord(record, bytes);
    }
    catch (const CArchiveException& e)
    {
        return e.m_cause;
    }
    return -1;
}
