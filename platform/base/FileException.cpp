#include "base/FileException.h"

#include <cerrno>

CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

int CFileException::OsErrorToException(LONG osError)
{
    switch (osError)
    {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EXDEV:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ENOTEMPTY:
    case EBUSY:
        return removeCurrentDir;
    case EMLINK:
        return directoryFull;
    case ESPIPE:
    case EINVAL:
    case EOVERFLOW:
        return badSeek;
    case EIO:
    case ENXIO:
    case ENODEV:
        return hardIO;
    case EWOULDBLOCK:
        return sharingViolation;
    case ENOLCK:
    case EDEADLK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, LPCTSTR fileName)
{
    throw CFileException(OsErrorToException(osError), osError, fileName);
}

namespace
{
const char* CauseText(int cause)
{
    switch (cause)
    {
    case CFileException::fileNotFound:
        return "The file could not be found";
    case CFileException::badPath:
        return "The path is invalid";
    case CFileException::tooManyOpenFiles:
        return "Too many files are open";
    case CFileException::accessDenied:
        return "Access to the file was denied";
    case CFileException::invalidFile:
        return "The file is not open or not valid";
    case CFileException::removeCurrentDir:
        return "The folder is in use or not empty";
    case CFileException::directoryFull:
        return "The folder is full";
    case CFileException::badSeek:
        return "The file position could not be set";
    case CFileException::hardIO:
        return "A hardware error occurred while accessing the file";
    case CFileException::sharingViolation:
        return "The file is in use by another program or user";
    case CFileException::lockViolation:
        return "The file could not be locked";
    case CFileException::diskFull:
        return "The disk is full";
    case CFileException::endOfFile:
        return "The end of the file was reached unexpectedly";
    case CFileException::genericException:
    case CFileException::none:
    default:
        return "An unexpected error occurred while accessing the file";
    }
}
} // namespace

bool CFileException::GetErrorMessage(CString& message) const
{
    message = CauseText(m_cause);
    if (!m_strFileName.IsEmpty())
        message += CString(": \"") + m_strFileName + "\"";
    message += ".";
    return true;
}

void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName)
{
    throw CFileException(cause, osError, fileName);
}
