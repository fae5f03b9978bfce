#pragma once
// INI files with the Windows profile calls' behaviour. Sections and keys are
// matched without regard to case; values lose surrounding blanks and one pair
// of enclosing quotes. A file name without a folder lives in
// $XDG_CONFIG_HOME/corvane/; a path is used as given ('\' read as '/').
// Files are UTF-8 (a file in the Windows code page is read as such) and are
// rewritten whole through a temporary file, under a file lock, so two
// processes never lose each other's writes. CRLF files are read and keep
// their line ends.

#include "base/WinTypes.h"

#include <string>

// `key` null: the section's key names; `section` null: the section names;
// each zero-terminated, the list ended by one more zero (a list that does not
// fit is cut and ends in two zeros; the result is then size - 2). Otherwise
// the value, or the default with trailing blanks removed (a value that does
// not fit is cut; the result is then size - 1). Returns the characters
// copied without the final zero.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                              DWORD size, LPCSTR fileName);
// The leading decimal number of the value (with its sign), 0 when the value
// has none, the default when the key is missing or empty.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// `key` null deletes the section, `value` null the key.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// The same calls on the program-wide "win.ini" (in the configuration folder).
int GetProfileInt(const char* app, const char* key, int defaultValue);
DWORD GetProfileString(LPCSTR app, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
BOOL WriteProfileString(LPCSTR app, LPCSTR key, LPCSTR value);

inline DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                      DWORD size, LPCSTR fileName)
{
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, fileName);
}
inline UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    return GetPrivateProfileInt(section, key, defaultValue, fileName);
}
inline BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    return WritePrivateProfileString(section, key, value, fileName);
}

// The UTF-8 path a profile file name stands for.
std::string ResolveProfilePath(LPCSTR fileName);
