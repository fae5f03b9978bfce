#include "base/File.h"

#include "base/AnsiCodePage.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace
{
constexpr UINT kAccessMask = 0x0003;
constexpr UINT kShareMask = 0x0070;

// The advisory lock that stands for a share mode, or 0 for none.
int LockFor(UINT flags)
{
    const UINT share = flags & kShareMask;
    const bool writes = (flags & kAccessMask) != CFile::modeRead;
    switch (share)
    {
    case CFile::shareExclusive:
    case CFile::shareDenyRead:
        return LOCK_EX;
    case CFile::shareDenyWrite:
        // Readers that deny writing may share; a writer that denies writing
        // keeps everyone else who asks out.
        return writes ? LOCK_EX : LOCK_SH;
    default:
        return 0;
    }
}

int OpenFlagsFor(UINT flags)
{
    int result = 0;
    switch (flags & kAccessMask)
    {
    case CFile::modeWrite:
        result = O_WRONLY;
        break;
    case CFile::modeReadWrite:
        result = O_RDWR;
        break;
    default:
        result = O_RDONLY;
        break;
    }
    if (flags & CFile::modeCreate)
    {
        result |= O_CREAT;
        if (!(flags & CFile::modeNoTruncate))
            result |= O_TRUNC;
    }
    return result | O_CLOEXEC;
}
} // namespace

CFile::CFile(LPCTSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile()
{
    if (IsOpen())
        Abort();
}

std::string CFile::ToSystemPath(LPCTSTR fileName)
{
    std::string path = AnsiCodePage::ToUtf8(fileName ? fileName : "");
    for (char& ch : path)
    {
        if (ch == '\\')
            ch = '/';
    }
    return path;
}

unsigned CFile::NewFileMode()
{
    // The umask can be read without changing it only from /proc; setting and
    // restoring it would race with other threads making files.
    unsigned mask = 0;
    bool known = false;
    if (FILE* status = std::fopen("/proc/self/status", "re"))
    {
        char line[256];
        while (!known && std::fgets(line, sizeof line, status))
            known = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
    }
    if (!known)
    {
        const mode_t old = ::umask(022);
        ::umask(old);
        mask = old;
    }
    return 0666u & ~mask;
}

bool CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    if (IsOpen())
        Abort();
    CString path(fileName);
    path.Replace('\\', '/');
    m_strFileName = path;
    auto fail = [&](int errorNumber)
    {
        if (error)
            *error = CFileException(CFileException::OsErrorToException(errorNumber), errorNumber,
                                    m_strFileName);
        return false;
    };
    if (path.IsEmpty())
        return fail(ENOENT);

    const std::string systemPath = ToSystemPath(fileName);
    const bool regularOnly = (openFlags & osRegularFileOnly) != 0;
    // Opening a pipe waits for a writer; without blocking the open returns
    // and the check below refuses it.
    const int blocking = regularOnly ? O_NONBLOCK | O_NOCTTY : 0;
    const int fd = ::open(systemPath.c_str(), OpenFlagsFor(openFlags) | blocking, 0666);
    if (fd < 0)
        return fail(errno);

    struct stat info = {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    {
        ::close(fd);
        return fail(EISDIR);
    }
    if (regularOnly)
    {
        const int flags = ::fcntl(fd, F_GETFL);
        if (!S_ISREG(info.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        {
            ::close(fd);
            return fail(ENODEV);
        }
    }
    if (const int lock = LockFor(openFlags); lock != 0)
    {
        if (::flock(fd, lock | LOCK_NB) != 0)
        {
            const int lockError = errno;
            ::close(fd);
            return fail(lockError == EWOULDBLOCK ? EWOULDBLOCK : lockError);
        }
    }
    m_hFile = fd;
    return true;
}

void CFile::ThrowErrno(int error) const
{
    CFileException::ThrowOsError(error, m_strFileName);
}

void CFile::CheckOpen() const
{
    if (!IsOpen())
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
}

UINT CFile::Read(void* buffer, UINT count)
{
    CheckOpen();
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count)
    {
        const ssize_t got = ::read(m_hFile, out + done, count - done);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (got == 0)
            break;
        done += static_cast<UINT>(got);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    CheckOpen();
    const auto* in = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count)
    {
        const ssize_t put = ::write(m_hFile, in + done, count - done);
        if (put < 0)
        {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        done += static_cast<UINT>(put);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    CheckOpen();
    int whence = SEEK_SET;
    if (from == current)
        whence = SEEK_CUR;
    else if (from == end)
        whence = SEEK_END;
    else if (from != begin)
        ThrowErrno(EINVAL);
    const off_t position = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (position < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const
{
    CheckOpen();
    struct stat info = {};
    if (::fstat(m_hFile, &info) != 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(info.st_size);
}

void CFile::SetLength(ULONGLONG newLength)
{
    CheckOpen();
    if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0)
        ThrowErrno(errno);
}

ULONGLONG CFile::GetPosition() const
{
    CheckOpen();
    const off_t position = ::lseek(m_hFile, 0, SEEK_CUR);
    if (position < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(position);
}

void CFile::Flush()
{
    if (!IsOpen())
        return;
    // Pipes and terminals cannot be synced; that is not a failure.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close()
{
    if (!IsOpen())
        return;
    const int fd = m_hFile;
    m_hFile = hFileNull;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void CFile::Abort()
{
    if (!IsOpen())
        return;
    ::close(m_hFile);
    m_hFile = hFileNull;
}

bool CFile::CanSeek() const
{
    struct stat info = {};
    return IsOpen() && ::fstat(m_hFile, &info) == 0 && S_ISREG(info.st_mode);
}

CString CFile::GetFileName() const
{
    const CString path = GetFilePath();
    return path.Mid(path.ReverseFind('/') + 1);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

void CFile::Remove(LPCTSTR fileName)
{
    const std::string path = ToSystemPath(fileName);
    if (::unlink(path.c_str()) != 0)
    {
        CString name(fileName);
        name.Replace('\\', '/');
        CFileException::ThrowOsError(errno, name);
    }
}

void CFile::Rename(LPCTSTR oldName, LPCTSTR newName)
{
    const std::string from = ToSystemPath(oldName);
    const std::string to = ToSystemPath(newName);
    if (::rename(from.c_str(), to.c_str()) != 0)
    {
        CString name(oldName);
        name.Replace('\\', '/');
        CFileException::ThrowOsError(errno, name);
    }
}
