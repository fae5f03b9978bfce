/*
 * Keeps a last error for each thread the way Win32 callers expect it. Linux errno values are
 * translated into the Win32 codes, and the text for a code is served from a fixed table.
 * FormatMessage copies that text into the caller's buffer.
 */
#include "serial/SystemError.h"

#include <cerrno>
#include <cstring>

namespace
{

// thread_local, so each thread reads only the errors of its own calls; it starts at ERROR_SUCCESS.
thread_local DWORD t_lastError = 0;

struct ErrorText
{
    LONG code;
    const char* text;
};

// The texts a user sees in "Error opening communications port. %s".
constexpr ErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command."},
    {ERROR_OUTOFMEMORY, "Not enough storage is available to complete this operation."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_BAD_COMMAND, "The device does not recognize the command."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_SEM_TIMEOUT, "The semaphore timeout period has expired."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_BAD_PATHNAME, "The specified path is invalid."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_OPERATION_ABORTED,
     "The I/O operation has been aborted because of either a thread exit or an application "
     "request."},
    {ERROR_IO_DEVICE, "The request could not be performed because of an I/O device error."},
    {ERROR_DEVICE_NOT_CONNECTED, "The device is not connected."},
};

} // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

DWORD Win32ErrorFromErrno(int error)
{
    // Several errno values share one Win32 code, and any value not listed becomes
    // ERROR_GEN_FAILURE.
    switch (error)
    {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    // A port another program holds. Windows answers "access denied" there,
    // which sends a user to the port's permissions; here the two are told
    // apart, and the user learns that another program has the port.
    case EBUSY:
    // On Linux EWOULDBLOCK is the same value as EAGAIN, so any would-block failure reads as a
    // sharing violation too.
    case EWOULDBLOCK:
        return ERROR_SHARING_VIOLATION;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOTTY:
    case ENOSYS:
        return ERROR_INVALID_FUNCTION;
    case EOPNOTSUPP:
        return ERROR_NOT_SUPPORTED;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENXIO:
    case ENODEV:
        return ERROR_DEVICE_NOT_CONNECTED;
    case ETIMEDOUT:
        return ERROR_SEM_TIMEOUT;
    case EINTR:
    case ECANCELED:
        return ERROR_OPERATION_ABORTED;
    case EIO:
        return ERROR_IO_DEVICE;
    default:
        return ERROR_GEN_FAILURE;
    }
}

void SetLastErrorFromErrno()
{
    // Reads errno at the moment of the call, so it must come straight after the failing system
    // call, before anything else can change errno.
    SetLastErrorFromErrno(errno);
}

void SetLastErrorFromErrno(int error)
{
    SetLastError(Win32ErrorFromErrno(error));
}

CString GetSystemErrorText(DWORD error)
{
    // A linear search through the table: ERROR_SEM_TIMEOUT gives "The semaphore timeout period has
    // expired."
    for (const ErrorText& entry : kErrorTexts)
    {
        if (static_cast<DWORD>(entry.code) == error)
            return entry.text;
    }
    CString text;
    text.Format("Unknown error (%u).", error);
    return text;
}

DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                    DWORD size, void* arguments)
{
    // The language, source and arguments are ignored.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const CString text = GetSystemErrorText(messageId);
    const DWORD length = static_cast<DWORD>(text.GetLength());
    // `size` must count the terminating zero too: a 20-character text needs a size of at least 21.
    // The buffer is left untouched when it does not fit.
    if (length + 1 > size)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.GetString(), length + 1);
    // The returned length leaves out the terminating zero.
    return length;
}
