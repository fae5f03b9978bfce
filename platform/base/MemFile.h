#pragma once
// A file in memory. It either owns a buffer that grows by the given step, or
// works on a caller's buffer attached to it:
// - Attach(buffer, size) with no growth step reads (and may overwrite) the
//   caller's bytes; the file is `size` bytes long and cannot grow.
// - Attach(buffer, size, step) writes into the caller's buffer from its start;
//   once that is full the contents move to a buffer of the file's own.
// The memory handed out by Detach belongs to the caller: it was allocated
// with malloc and is released with free (or it is the caller's own buffer).

#include "base/File.h"

#include <cstdlib>

class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)

public:
    static constexpr UINT kDefaultGrowBytes = 1024;

    explicit CMemFile(UINT growBytes = kDefaultGrowBytes);
    CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    // Hands the buffer to the caller and leaves the file empty.
    BYTE* Detach();

    bool Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG newLength) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }
    bool CanSeek() const override { return true; }

    // The file's bytes (GetLength of them), valid until the next write.
    const BYTE* GetData() const { return m_pBuffer; }

private:
    void Release();
    void GrowTo(size_t newSize);

    BYTE* m_pBuffer = nullptr;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    size_t m_nPosition = 0;
    UINT m_nGrowBytes = kDefaultGrowBytes;
    bool m_bOwnsBuffer = false;
};
