/*
 * Provides the application object and its profile settings, which go to an INI file named after
 * the application until SetRegistryKey is called, and afterwards to
 * HKEY_CURRENT_USER\Software\<key>\<profile name>\<section>. The constructor publishes the object
 * for AfxGetApp. Every registry read or write opens its section through GetSectionKey, which
 * creates any missing keys of the path, and closes that handle before returning. In INI mode
 * binary data is written as letter text by EncodeBinary and read back through GetProfileString and
 * DecodeBinary.
 */
#include "registry/WinApp.h"

#include "base/MessageBox.h"
#include "base/StringTable.h"
#include "registry/Profile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

std::atomic<CWinApp*> g_app{nullptr};

// Profile texts read from an INI file: at most one 4096-byte buffer at once.
constexpr DWORD kIniBufferSize = 4096;
constexpr char kSoftwareKey[] = "Software";

std::string ProgramName()
{
    // glibc's short program name; when it is null or empty the fixed name is used.
    const char* name = program_invocation_short_name;
    return name && *name ? name : "Corvane";
}

// Binary data in an INI file: two letters 'A'..'P' a byte, low half first.
std::string EncodeBinary(const BYTE* data, UINT bytes)
{
    std::string text;
    text.reserve(bytes * 2);
    for (UINT i = 0; i < bytes; ++i)
    {
        // 0x3C becomes "MD": the low half 0xC gives 'A'+12 = 'M', the high half 0x3 gives 'D'.
        text += static_cast<char>('A' + (data[i] & 0x0F));
        text += static_cast<char>('A' + ((data[i] >> 4) & 0x0F));
    }
    return text;
}

bool DecodeBinary(const CString& text, std::vector<BYTE>& data)
{
    // An odd length, or any letter outside 'A'..'P', makes decoding fail.
    if (text.GetLength() % 2 != 0)
        return false;
    data.clear();
    for (int i = 0; i < text.GetLength(); i += 2)
    {
        const int low = text[i] - 'A';
        const int high = text[i + 1] - 'A';
        if (low < 0 || low > 15 || high < 0 || high > 15)
            return false;
        // The pair "MD" gives low 12 and high 3, so the byte is 0x3C.
        data.push_back(static_cast<BYTE>((high << 4) | low));
    }
    return true;
}

} // namespace

CWinApp* AfxGetApp()
{
    return g_app.load();
}

CWinApp::CWinApp(LPCTSTR appName) : m_appName(appName ? appName : ProgramName())
{
    // These C-string pointers point into the member strings and are reset whenever those strings
    // are reassigned.
    m_pszAppName = m_appName.c_str();
    // Without a registry key the profile is an INI file named after the application: "Editor"
    // gives "Editor.ini".
    m_profileName = m_appName + ".ini";
    m_pszProfileName = m_profileName.c_str();
    AfxSetAppName(m_pszAppName);
    g_app.store(this);
}

CWinApp::~CWinApp()
{
    CWinApp* self = this;
    // Clears the global only if it still points here, so destroying an older application does not
    // unset a newer one.
    g_app.compare_exchange_strong(self, nullptr);
}

void CWinApp::SetRegistryKey(LPCTSTR registryKey)
{
    // A null key leaves INI mode in place.
    if (!registryKey)
        return;
    m_registryKey = registryKey;
    m_pszRegistryKey = m_registryKey.c_str();
    // In registry mode the profile name loses its ".ini" and becomes the key below the company
    // key.
    m_profileName = m_pszAppName ? m_pszAppName : m_appName;
    m_pszProfileName = m_profileName.c_str();
}

void CWinApp::SetRegistryKey(UINT registryKeyId)
{
    CString key;
    // If the string resource cannot be loaded, the settings stay where they were.
    if (AfxLoadString(registryKeyId, key))
        SetRegistryKey(key);
}

HKEY CWinApp::GetAppRegistryKey()
{
    // Both names are needed to build the path; callers then fall back to defaults or fail.
    if (!m_pszRegistryKey || !m_pszProfileName)
        return nullptr;
    // "Software" always exists on Windows; a fresh hive here may lack it, so
    // it is created like the keys below it.
    HKEY software = nullptr;
    HKEY company = nullptr;
    HKEY app = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kSoftwareKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_WRITE | KEY_READ, nullptr, &software, &disposition) == ERROR_SUCCESS)
    {
        if (RegCreateKeyEx(software, m_pszRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_WRITE | KEY_READ, nullptr, &company, &disposition) == ERROR_SUCCESS)
        {
            // Only this deepest handle goes to the caller, who must close it; the outer keys are
            // closed here, and app stays null when an outer creation fails.
            RegCreateKeyEx(company, m_pszProfileName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_WRITE | KEY_READ, nullptr, &app, &disposition);
            RegCloseKey(company);
        }
        RegCloseKey(software);
    }
    return app;
}

HKEY CWinApp::GetSectionKey(LPCTSTR section)
{
    if (!section)
        return nullptr;
    HKEY app = GetAppRegistryKey();
    if (!app)
        return nullptr;
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Because the section is created, even reading a missing section leaves it behind in the
    // registry.
    RegCreateKeyEx(app, section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr,
                   &key, &disposition);
    RegCloseKey(app);
    return key;
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue)
{
    if (!m_pszRegistryKey)
        return GetPrivateProfileInt(section, entry, defaultValue, m_pszProfileName);
    HKEY key = GetSectionKey(section);
    if (!key)
        return static_cast<UINT>(defaultValue);
    DWORD value = 0;
    DWORD type = REG_NONE;
    DWORD size = sizeof value;
    const LONG result =
        RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    // Only a four-byte REG_DWORD counts; a string or any other type stored under the entry gives
    // the default.
    if (result == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value)
        return value;
    return static_cast<UINT>(defaultValue);
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue)
{
    const CString fallback(defaultValue ? defaultValue : "");
    if (!m_pszRegistryKey)
    {
        CString text;
        // An INI value longer than kIniBufferSize - 1 characters comes back truncated.
        char* buffer = text.GetBuffer(kIniBufferSize);
        GetPrivateProfileString(section, entry, fallback, buffer, kIniBufferSize, m_pszProfileName);
        text.ReleaseBuffer();
        return text;
    }
    HKEY key = GetSectionKey(section);
    if (!key)
        return fallback;
    DWORD type = REG_NONE;
    DWORD size = 0;
    // A probe with no buffer: size then counts the terminating zero, and the second call fills a
    // buffer of that size.
    LONG result = RegQueryValueEx(key, entry, nullptr, &type, nullptr, &size);
    CString text;
    if (result == ERROR_SUCCESS && type == REG_SZ)
    {
        char* buffer = text.GetBuffer(static_cast<int>(size));
        result =
            RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
        text.ReleaseBuffer();
    }
    RegCloseKey(key);
    // A failed query, or a value that is not REG_SZ, gives the fallback rather than a partial
    // string.
    return result == ERROR_SUCCESS && type == REG_SZ ? text : fallback;
}

BOOL CWinApp::GetProfileBinary(LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& data)
{
    data.clear();
    if (!m_pszRegistryKey)
    {
        const CString text = GetProfileString(section, entry, nullptr);
        // An empty or undecodable INI entry reports FALSE.
        return !text.IsEmpty() && DecodeBinary(text, data) ? TRUE : FALSE;
    }
    HKEY key = GetSectionKey(section);
    if (!key)
        return FALSE;
    DWORD type = REG_NONE;
    DWORD size = 0;
    LONG result = RegQueryValueEx(key, entry, nullptr, &type, nullptr, &size);
    if (result == ERROR_SUCCESS && type == REG_BINARY)
    {
        // Sized from the probe, then trimmed to what the second query wrote.
        data.resize(size);
        result = RegQueryValueEx(key, entry, nullptr, &type, data.data(), &size);
        data.resize(size);
    }
    RegCloseKey(key);
    if (result == ERROR_SUCCESS && type == REG_BINARY)
        return TRUE;
    data.clear();
    return FALSE;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value)
{
    if (!m_pszRegistryKey)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        return WritePrivateProfileString(section, entry, text, m_pszProfileName);
    }
    HKEY key = GetSectionKey(section);
    if (!key)
        return FALSE;
    // A negative value is stored as its two's-complement DWORD, so -1 becomes 0xFFFFFFFF, which
    // GetProfileInt returns as a UINT.
    const auto number = static_cast<DWORD>(value);
    const LONG result = RegSetValueEx(key, entry, 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value)
{
    if (!m_pszRegistryKey)
        return WritePrivateProfileString(section, entry, value, m_pszProfileName);
    LONG result = ERROR_SUCCESS;
    if (!section)
        return FALSE;
    if (!entry)
    {
        // The whole section goes, with any keys below it.
        HKEY app = GetAppRegistryKey();
        if (!app)
            return FALSE;
        result = RegDeleteTree(app, section);
        RegCloseKey(app);
        return result == ERROR_SUCCESS ? TRUE : FALSE;
    }
    HKEY key = GetSectionKey(section);
    if (!key)
        return FALSE;
    // A null value deletes just this entry; a stored string's size counts its terminating zero.
    if (!value)
        result = RegDeleteValue(key, entry);
    else
        result = RegSetValueEx(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                               static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes)
{
    if (!m_pszRegistryKey)
        return WritePrivateProfileString(section, entry, EncodeBinary(data, bytes).c_str(),
                                         m_pszProfileName);
    HKEY key = GetSectionKey(section);
    if (!key)
        return FALSE;
    const LONG result = RegSetValueEx(key, entry, 0, REG_BINARY, data, bytes);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? TRUE : FALSE;
}

LONG CWinApp::DelRegTree(HKEY parentKey, const CString& keyName)
{
    // Removes keyName and every key and value below it under parentKey.
    return RegDeleteTree(parentKey, keyName);
}
