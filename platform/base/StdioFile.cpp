/*
 * A CFile whose reads and writes go through a buffered C stream wrapped around the descriptor that
 * CFile opens. Open lets CFile open the descriptor, then fdopens it. From then on the stream owns
 * the descriptor, so Close and Abort close the stream and clear m_hFile before CFile sees it.
 * Length queries flush first so that CFile sees buffered data. The two ReadString overloads read
 * lines, dropping a CRLF end or turning it into LF.
 */
#include "base/StdioFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace
{
const char* StreamModeFor(UINT flags)
{
    // Only the two access bits pick the mode, and fdopen with "w" does not truncate the file.
    switch (flags & 0x0003)
    {
    case CFile::modeWrite:
        return "w";
    case CFile::modeReadWrite:
        return "r+";
    default:
        return "r";
    }
}
} // namespace

CStdioFile::CStdioFile(LPCTSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CStdioFile::~CStdioFile()
{
    // Abort, not Close, because Abort ignores the result of fclose and so cannot throw from the
    // destructor.
    Abort();
}

bool CStdioFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    Abort();
    // The descriptor is opened (and locked) the way CFile does it; the
    // stream only buffers it. Truncation was done by the open itself.
    if (!CFile::Open(fileName, openFlags, error))
        return false;
    m_pStream = ::fdopen(m_hFile, StreamModeFor(openFlags));
    if (m_pStream == nullptr)
    {
        // errno is saved before CFile::Abort can change it.
        const int streamError = errno;
        CFile::Abort();
        if (error)
            *error = CFileException(CFileException::OsErrorToException(streamError), streamError,
                                    m_strFileName);
        return false;
    }
    return true;
}

void CStdioFile::CheckStream() const
{
    if (m_pStream == nullptr)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
}

UINT CStdioFile::Read(void* buffer, UINT count)
{
    CheckStream();
    const size_t got = std::fread(buffer, 1, count, m_pStream);
    // A short count without a stream error means end of file and is returned as is.
    if (got < count && std::ferror(m_pStream))
        ThrowErrno(errno ? errno : EIO);
    return static_cast<UINT>(got);
}

void CStdioFile::Write(const void* buffer, UINT count)
{
    CheckStream();
    if (std::fwrite(buffer, 1, count, m_pStream) != count)
        ThrowErrno(errno ? errno : EIO);
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from)
{
    CheckStream();
    int whence = SEEK_SET;
    if (from == current)
        whence = SEEK_CUR;
    else if (from == end)
        whence = SEEK_END;
    if (::fseeko(m_pStream, static_cast<off_t>(offset), whence) != 0)
        ThrowErrno(errno);
    return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const
{
    CheckStream();
    const off_t position = ::ftello(m_pStream);
    if (position < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CStdioFile::GetLength() const
{
    CheckStream();
    // Written data may still sit in the stream's buffer.
    std::fflush(m_pStream);
    return CFile::GetLength();
}

void CStdioFile::SetLength(ULONGLONG newLength)
{
    CheckStream();
    std::fflush(m_pStream);
    CFile::SetLength(newLength);
}

void CStdioFile::Flush()
{
    if (m_pStream != nullptr && std::fflush(m_pStream) != 0)
        ThrowErrno(errno);
}

void CStdioFile::Close()
{
    if (m_pStream == nullptr)
        return;
    FILE* stream = m_pStream;
    // Cleared before fclose so that, even when fclose fails and throws, the object is left closed.
    m_pStream = nullptr;
    m_hFile = hFileNull; // fclose closes the descriptor
    if (std::fclose(stream) != 0)
        ThrowErrno(errno);
}

void CStdioFile::Abort()
{
    if (m_pStream != nullptr)
    {
        std::fclose(m_pStream);
        m_pStream = nullptr;
        m_hFile = hFileNull;
    }
    CFile::Abort();
}

void CStdioFile::WriteString(LPCTSTR text)
{
    CheckStream();
    if (text != nullptr && std::fputs(text, m_pStream) == EOF)
        ThrowErrno(errno ? errno : EIO);
}

bool CStdioFile::ReadString(CString& line)
{
    CheckStream();
    std::string text;
    bool readAnything = false;
    int ch = 0;
    // A line is everything up to a newline, which is consumed but not kept, and only one trailing
    // CR is dropped. "ab\r\n" gives "ab" and true, a bare "\n" gives an empty line and true, and
    // end of file with nothing read gives false.
    while ((ch = std::getc(m_pStream)) != EOF)
    {
        readAnything = true;
        if (ch == '\n')
            break;
        text += static_cast<char>(ch);
    }
    if (std::ferror(m_pStream))
        ThrowErrno(errno ? errno : EIO);
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    line = CString(std::move(text));
    return readAnything;
}

LPTSTR CStdioFile::ReadString(LPTSTR buffer, UINT maxLength)
{
    CheckStream();
    if (buffer == nullptr || maxLength == 0)
        return nullptr;
    UINT length = 0;
    int ch = 0;
    // length + 1 < maxLength keeps room for the NUL. With maxLength 4 at most 3 characters are
    // read, and a longer line continues on the next call.
    while (length + 1 < maxLength && (ch = std::getc(m_pStream)) != EOF)
    {
        buffer[length++] = static_cast<char>(ch);
        if (ch == '\n')
            break;
    }
    if (std::ferror(m_pStream))
        ThrowErrno(errno ? errno : EIO);
    buffer[length] = '\0';
    if (length == 0)
        return nullptr;
    // A Windows line end reads as a plain one.
    if (length >= 2 && buffer[length - 1] == '\n' && buffer[length - 2] == '\r')
    {
        // "ab\r\n" becomes "ab\n". A CR read as the buffer's last character stays, because its LF
        // is left for the next call.
        buffer[length - 2] = '\n';
        buffer[length - 1] = '\0';
    }
    return buffer;
}
