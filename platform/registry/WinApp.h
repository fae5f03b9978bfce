#pragma once
// The application object without windows: the program's name and where its
// settings live, with the profile calls the code reads and writes settings
// through. With a registry key (SetRegistryKey) settings live under
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>, one key per
// section; without one, in the INI file "<app name>.ini". The GUI
// application object derives from this class.

#include "base/String.h"
#include "registry/Registry.h"

#include <string>
#include <vector>

class CWinApp
{
public:
    // Without a name the program file's name is used. The newest application
    // object becomes AfxGetApp() and names the message boxes.
    explicit CWinApp(LPCTSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    // Settings then live under HKEY_CURRENT_USER\Software\<key>\<app name>.
    void SetRegistryKey(LPCTSTR registryKey);
    void SetRegistryKey(UINT registryKeyId);

    // Open keys the caller closes; null when they cannot be opened.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCTSTR section);

    // An int comes only from a REG_DWORD value and a string only from a REG_SZ
    // value; a value of any other type reads as the default.
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& data);

    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
    // A null entry deletes the whole section, a null value the entry.
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
    BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes);

    // Deletes a key with everything below it.
    LONG DelRegTree(HKEY parentKey, const CString& keyName);

    // Read freely; they point into storage this object owns. Code that assigns
    // its own text must keep that text alive.
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;

private:
    std::string m_appName;
    std::string m_registryKey;
    std::string m_profileName;
};

// The application object, or null before one exists.
CWinApp* AfxGetApp();
