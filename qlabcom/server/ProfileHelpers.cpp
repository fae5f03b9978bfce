/*
 * Reads and writes the label server's settings through the application's profile. Colours are kept
 * as "r,g,b" text and rectangles as four comma-separated integers, and ParseIntList reads both
 * back. A string read falls back to the machine-wide registry. Every accessor gets the application
 * from AfxGetApp and gives the default, FALSE or an empty value when there is none.
 */
#include "server/ProfileHelpers.h"

#include "registry/WinApp.h"

#include <cstdlib>

namespace ProfileHelpers
{
// Example: "5,,x,7" with skip 0 and n 3 gives 5, 0, 0 and returns "7"; "1,2" with n 3 gives 1, 2,
// 0 and returns empty.
CString ParseIntList(const CString& text, int* out, int skip, int n)
{
    const std::string s = text.GetString();
    size_t at = 0;
    for (int i = 0; i < skip; ++i)
    {
        const size_t comma = s.find(',', at);
        at = comma == std::string::npos ? s.size() : comma + 1;
    }
    int read = 0;
    while (read < n && at < s.size())
    {
        // atoi stops at the comma, so only the field's leading number counts; an empty or
        // non-numeric field reads as 0 yet still uses up a slot.
        out[read++] = std::atoi(s.c_str() + at);
        const size_t comma = s.find(',', at);
        at = comma == std::string::npos ? s.size() : comma + 1;
    }
    for (int i = read; i < n; ++i)
        out[i] = 0;
    return CString(s.substr(at));
}

CString ExtractField(const CString& text, int n)
{
    const std::string s = text.GetString();
    size_t at = 0;
    // An n of 0 or 1 skips nothing. Example: "a,b,c" gives "b" for 2, "c" for 3 and empty for 4.
    for (int i = 1; i < n; ++i)
    {
        const size_t comma = s.find(',', at);
        if (comma == std::string::npos)
            return CString();
        at = comma + 1;
    }
    const size_t comma = s.find(',', at);
    return CString(s.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
}

CString GetProfileStringFallback(LPCSTR section, LPCSTR key, LPCSTR defaultValue)
{
    CWinApp* app = AfxGetApp();
    // A null section reads the "Settings" section.
    const char* name = section != nullptr ? section : "Settings";
    CString value = app != nullptr ? app->GetProfileString(name, key, "") : CString();
    if (!value.IsEmpty())
        return value;
    // The machine's value is looked for only when the user's is empty and the application has a
    // non-empty registry key; only a REG_SZ value is taken.
    if (app != nullptr && app->m_pszRegistryKey != nullptr && app->m_pszRegistryKey[0] != 0)
    {
        CString path;
        path.Format("Software\\%s\\%s\\%s", app->m_pszRegistryKey, app->m_pszProfileName, name);
        HKEY handle = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.GetString(), 0, KEY_READ, &handle) ==
            ERROR_SUCCESS)
        {
            char buffer[4096] = {};
            // The size is one byte short of the zeroed buffer, so the text stays terminated even
            // when the stored value fills the buffer.
            DWORD size = sizeof(buffer) - 1;
            DWORD type = 0;
            if (RegQueryValueEx(handle, key, nullptr, &type, reinterpret_cast<LPBYTE>(buffer),
                                &size) == ERROR_SUCCESS &&
                type == REG_SZ)
                value = buffer;
            RegCloseKey(handle);
        }
    }
    return value.IsEmpty() ? CString(defaultValue != nullptr ? defaultValue : "") : value;
}

COLORREF GetProfileColor(LPCSTR section, LPCSTR key, COLORREF defaultValue)
{
    CWinApp* app = AfxGetApp();
    const CString value = app != nullptr ? app->GetProfileString(section, key, "") : CString();
    if (value.IsEmpty())
        return defaultValue;
    int rgb[3];
    ParseIntList(value, rgb, 0, 3);
    // Each number keeps only its low byte: "300,-1" gives red 44, green 255 and blue 0.
    return RGB(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF);
}

BOOL WriteProfileColor(LPCSTR section, LPCSTR key, COLORREF color)
{
    CString value;
    value.Format("%d,%d,%d", GetRValue(color), GetGValue(color), GetBValue(color));
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->WriteProfileString(section, key, value.GetString());
}

BOOL GetProfileRect(LPCSTR section, LPCSTR key, int values[4])
{
    CWinApp* app = AfxGetApp();
    const CString value = app != nullptr ? app->GetProfileString(section, key, "") : CString();
    // An empty value leaves `values` untouched; any value read fills all four, with missing
    // numbers as 0.
    if (value.IsEmpty())
        return FALSE;
    ParseIntList(value, values, 0, 4);
    return TRUE;
}

BOOL WriteProfileRect(LPCSTR section, LPCSTR key, const int values[4])
{
    CString value;
    value.Format("%d,%d,%d,%d", values[0], values[1], values[2], values[3]);
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->WriteProfileString(section, key, value.GetString());
}
} // namespace ProfileHelpers
