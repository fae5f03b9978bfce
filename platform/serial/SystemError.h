#pragma once
// The thread's last error as Win32 reports it (GetLastError) and the
// system's text for an error code (FormatMessage). Linux errno values are
// translated into the Win32 codes the program's code compares against.

#include "base/String.h"
#include "registry/WinError.h"

// Win32 result codes the serial calls set, besides those of registry/WinError.h.
constexpr LONG ERROR_INVALID_FUNCTION = 1;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr LONG ERROR_NOT_READY = 21;
constexpr LONG ERROR_BAD_COMMAND = 22;
constexpr LONG ERROR_GEN_FAILURE = 31;
constexpr LONG ERROR_SHARING_VIOLATION = 32;
constexpr LONG ERROR_NOT_SUPPORTED = 50;
constexpr LONG ERROR_SEM_TIMEOUT = 121;
constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_INVALID_NAME = 123;
constexpr LONG ERROR_FILENAME_EXCED_RANGE = 206;
constexpr LONG ERROR_OPERATION_ABORTED = 995;
constexpr LONG ERROR_IO_DEVICE = 1117;
constexpr LONG ERROR_DEVICE_NOT_CONNECTED = 1167;

DWORD GetLastError();
void SetLastError(DWORD error);

// The Win32 code for a Linux errno value.
DWORD Win32ErrorFromErrno(int error);
// Sets the thread's last error from errno (or the given errno value).
void SetLastErrorFromErrno();
void SetLastErrorFromErrno(int error);

// FormatMessage flags and language ids that callers pass; only
// FORMAT_MESSAGE_FROM_SYSTEM is served, in the program's one language.
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;
constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x000000FF;
constexpr DWORD LANG_NEUTRAL = 0x00;
constexpr DWORD SUBLANG_DEFAULT = 0x01;
constexpr DWORD MAKELANGID(DWORD primary, DWORD sub)
{
    return (sub << 10) | primary;
}

// The system's text for a Win32 error code, a full sentence without a line
// break; codes without a text of their own read "Unknown error (n)."
CString GetSystemErrorText(DWORD error);

// Copies the system's text for `messageId` into `buffer` (with its
// terminating zero) and returns its length; 0 with ERROR_INSUFFICIENT_BUFFER
// when it does not fit, or ERROR_INVALID_PARAMETER for any source but the
// system. `source` and `arguments` are not used.
DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                    DWORD size, void* arguments);
inline DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                            LPSTR buffer, DWORD size, void* arguments)
{
    return FormatMessage(flags, source, messageId, languageId, buffer, size, arguments);
}
