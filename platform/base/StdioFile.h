#pragma once
// A buffered text (or binary) file over a C stream. Text is not translated:
// WriteString writes exactly what it is given, and ReadString drops a line's
// end whether it is "\n" or "\r\n", so files written on Windows read the same.

#include "base/File.h"

#include <cstdio>

class CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)

public:
    CStdioFile() = default;
    // Opens the file and throws CFileException on failure.
    CStdioFile(LPCTSTR fileName, UINT openFlags);
    ~CStdioFile() override;

    bool Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override;
    ULONGLONG GetPosition() const override;
    void SetLength(ULONGLONG newLength) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    void WriteString(LPCTSTR text);
    // Reads the next line without its line end; false at the end of the file
    // when nothing was left.
    bool ReadString(CString& line);
    // Reads at most `maxLength` - 1 characters into `buffer`, stopping after
    // a line end, which is kept as "\n"; null at the end of the file.
    LPTSTR ReadString(LPTSTR buffer, UINT maxLength);

    FILE* m_pStream = nullptr;

private:
    void CheckStream() const;
};
