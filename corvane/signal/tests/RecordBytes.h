#pragma once
// Helpers for the record tests: expected archive bytes built by hand, and
// records written to and read from memory.

#include "base/testing/ArchiveBytes.h"

using RecordBytes = ByteBuilder;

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
