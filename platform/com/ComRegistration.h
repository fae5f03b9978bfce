#pragma once
// Registration of automation classes under HKEY_CLASSES_ROOT, as a local
// server's registry script writes it: the ProgID keys with their CLSID (and
// CurVer), and the CLSID key with ProgID, VersionIndependentProgID, an empty
// Programmable key, LocalServer32 (here the server's executable path) and
// the AppID and TypeLib values. CreateDispatch finds a server by its ProgID
// through these keys.

#include "base/String.h"

struct CComClassInfo
{
    CString m_strProgID;          // version-independent, e.g. "Corvane.CorvaneInterface"
    CString m_strVersionedProgID; // e.g. "Corvane.CorvaneInterface.1"; may be empty
    CString m_strCLSID;           // "{...}"
    CString m_strDescription;
    CString m_strServerPath;
    CString m_strAppID;   // may be empty
    CString m_strTypeLib; // may be empty
};

namespace ComRegistration
{
bool RegisterClass(const CComClassInfo& info);
// Removes what RegisterClass wrote; true when nothing of it is left.
bool UnregisterClass(const CComClassInfo& info);
// AppID\{id} with the name as its default value, and AppID\<exe name> whose
// value AppID names the id.
bool RegisterAppID(const CString& appId, const CString& name, const CString& exeName);
bool UnregisterAppID(const CString& appId, const CString& exeName);

// The executable registered for `progId` (through its CLSID); empty when the
// class is not registered.
CString FindLocalServer(const CString& progId);
// This process's executable.
CString GetExecutablePath();
} // namespace ComRegistration
