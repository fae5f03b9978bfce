#pragma once
// Expected archive bytes built by hand from the record layouts, and archives
// over memory for the trace, indication and crack tests.

#include "base/Archive.h"
#include "base/MemFile.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace trace_test
{

using Bytes = std::vector<BYTE>;

class ByteBuilder
{
public:
    ByteBuilder& b(BYTE value)
    {
        m_bytes.push_back(value);
        return *this;
    }
    ByteBuilder& w(WORD value)
    {
        return b(static_cast<BYTE>(value)).b(static_cast<BYTE>(value >> 8));
    }
    ByteBuilder& i(int value)
    {
        const auto bits = static_cast<DWORD>(value);
        return w(static_cast<WORD>(bits)).w(static_cast<WORD>(bits >> 16));
    }
    ByteBuilder& ints(std::initializer_list<int> values)
    {
        for (int value : values)
            i(value);
        return *this;
    }
    ByteBuilder& raw(std::initializer_list<BYTE> values)
    {
        m_bytes.insert(m_bytes.end(), values.begin(), values.end());
        return *this;
    }
    // A new-class tag: 0xFFFF, schema, name length, name.
    ByteBuilder& newClass(WORD schema, std::string_view name)
    {
        w(0xFFFF).w(schema).w(static_cast<WORD>(name.size()));
        m_bytes.insert(m_bytes.end(), name.begin(), name.end());
        return *this;
    }
    ByteBuilder& append(const Bytes& more)
    {
        m_bytes.insert(m_bytes.end(), more.begin(), more.end());
        return *this;
    }
    operator Bytes() const { return m_bytes; }
    Bytes bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

inline Bytes StoreBytes(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// A memory file that will not tell its size, like a pipe.
class UnseekableMemFile : public CMemFile
{
public:
    using CMemFile::CMemFile;
    bool CanSeek() const override { return false; }
};

// Runs `read` on an archive over a copy of `bytes`; returns how many bytes
// the archive consumed.
inline ULONGLONG LoadBytes(const Bytes& bytes, const std::function<void(CArchive&)>& read,
                           bool seekable = true)
{
    Bytes copy(bytes);
    BYTE* data = copy.empty() ? nullptr : copy.data();
    std::unique_ptr<CMemFile> file =
        seekable ? std::make_unique<CMemFile>(data, static_cast<UINT>(copy.size()))
                 : std::make_unique<UnseekableMemFile>(data, static_cast<UINT>(copy.size()));
    CArchive ar(file.get(), CArchive::load);
    read(ar);
    ar.Flush();
    return file->GetPosition();
}

// The cause of the CArchiveException `action` throws, or -1 when it throws none.
inline int ArchiveCause(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const CArchiveException& e)
    {
        return e.m_cause;
    }
    return -1;
}

} // namespace trace_test
