#pragma once
// A binary file on the file system. Paths are CStrings in Windows-1252 and
// may use '\' or '/' as separator; they reach the file system as UTF-8 with
// '/'. The share modes that deny writing map to advisory locks (flock) that
// other openers using those modes respect: shareExclusive, shareDenyRead and
// a writer's shareDenyWrite take an exclusive lock, a reader's shareDenyWrite
// a shared one; a conflicting open fails at once with sharingViolation.
// Failures throw CFileException, except Open, which reports them.

#include "base/FileException.h"
#include "base/Object.h"
#include "base/String.h"

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)

public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // Ours: the open fails at once, without blocking, unless the name
        // is a regular file (not a pipe, a device or a socket).
        osRegularFileOnly = 0x100000
    };
    enum SeekPosition : UINT
    {
        begin = 0,
        current = 1,
        end = 2
    };
    static constexpr int hFileNull = -1;

    CFile() = default;
    // Opens the file and throws CFileException on failure.
    CFile(LPCTSTR fileName, UINT openFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the file; on failure fills `error` (when given) and returns false.
    virtual bool Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    virtual void Close();
    // Closes without reporting errors (for clean-up after a failure).
    virtual void Abort();
    // True when the length and position are meaningful (a regular file or
    // memory); readers use it to know how many bytes can still come.
    virtual bool CanSeek() const;

    virtual CString GetFilePath() const { return m_strFileName; }
    virtual void SetFilePath(LPCTSTR path) { m_strFileName = path; }
    CString GetFileName() const;
    // The file name without its extension.
    CString GetFileTitle() const;
    bool IsOpen() const { return m_hFile != hFileNull; }

    static void Remove(LPCTSTR fileName);
    static void Rename(LPCTSTR oldName, LPCTSTR newName);

    // The path as the file system takes it: UTF-8, backslashes made slashes.
    static std::string ToSystemPath(LPCTSTR fileName);
    // The permission bits a file made now gets: read and write for all, less
    // the process's umask. For files made under a temporary name or copied,
    // which would otherwise keep a private or the source's mode.
    static unsigned NewFileMode();

    int m_hFile = hFileNull;

protected:
    [[noreturn]] void ThrowErrno(int error) const;
    void CheckOpen() const;

    CString m_strFileName;
};
