#pragma once
// For tests of stored formats: expected archive bytes built by hand from the
// record layouts, and archives run over memory.

#include "base/Archive.h"
#include "base/MemFile.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

using Bytes = std::vector<BYTE>;

class ByteBuilder
{
public:
    ByteBuilder& b(BYTE value)
    {
        m_bytes.push_back(value);
        return *this;
    }
    ByteBuilder& w(WORD value) { return b(LOBYTE(value)).b(HIBYTE(value)); }
    ByteBuilder& d(DWORD value) { return w(LOWORD(value)).w(HIWORD(value)); }
    ByteBuilder& i(int value) { return d(static_cast<DWORD>(value)); }
    ByteBuilder& ints(std::initializer_list<int> values)
    {
        for (int value : values)
            i(value);
        return *this;
    }
    ByteBuilder& f64(double value)
    {
        BYTE raw[sizeof value];
        std::memcpy(raw, &value, sizeof value);
        m_bytes.insert(m_bytes.end(), raw, raw + sizeof value);
        return *this;
    }
    ByteBuilder& raw(std::initializer_list<BYTE> values)
    {
        m_bytes.insert(m_bytes.end(), values.begin(), values.end());
        return *this;
    }
    ByteBuilder& text(std::string_view chars)
    {
        m_bytes.insert(m_bytes.end(), chars.begin(), chars.end());
        return *this;
    }
    // A new-class tag: 0xFFFF, schema, name length, name.
    ByteBuilder& newClass(WORD schema, std::string_view name)
    {
        return w(0xFFFF).w(schema).w(static_cast<WORD>(name.size())).text(name);
    }
    ByteBuilder& append(const Bytes& more)
    {
        m_bytes.insert(m_bytes.end(), more.begin(), more.end());
        return *this;
    }
    Bytes bytes() const { return m_bytes; }
    operator Bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

inline Bytes ContentsOf(const CMemFile& file)
{
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

inline Bytes StoreBytes(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return ContentsOf(file);
}

// A memory file that will not tell its size, like a pipe.
class UnseekableMemFile : public CMemFile
{
public:
    using CMemFile::CMemFile;
    bool CanSeek() const override { return false; }
};

// Runs `read` on an archive over a copy of `bytes` and returns how many
// bytes it consumed. When it throws, the objects the archive created are
// deleted (nobody owns them yet).
inline ULONGLONG LoadBytes(const Bytes& bytes, const std::function<void(CArchive&)>& read,
                           bool seekable = true)
{
    Bytes copy(bytes);
    BYTE* data = copy.empty() ? nullptr : copy.data();
    std::unique_ptr<CMemFile> file =
        seekable ? std::make_unique<CMemFile>(data, static_cast<UINT>(copy.size()))
                 : std::make_unique<UnseekableMemFile>(data, static_cast<UINT>(copy.size()));
    CArchive ar(file.get(), CArchive::load);
    try
    {
        read(ar);
    }
    catch (...)
    {
        for (CObject* object : ar.GetCreatedObjects())
            delete object;
        throw;
    }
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
