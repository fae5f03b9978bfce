/*
 * Writes, removes and looks up automation class registrations in HKEY_CLASSES_ROOT through the
 * registry layer. The helpers in the anonymous namespace each touch one key: they set a default or
 * named string, create a key, delete a subtree or read a default value. The public functions chain
 * these helpers with &&, so the first failing write stops the rest and the result is false.
 * FindLocalServer reads back what RegisterClass wrote, going from the ProgID to its CLSID and then
 * to LocalServer32.
 */
#include "com/ComRegistration.h"

#include "registry/Registry.h"

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

namespace ComRegistration
{
namespace
{
bool SetDefault(const CString& key, const CString& value)
{
    const char* text = value;
    return RegSetValue(HKEY_CLASSES_ROOT, key, REG_SZ, text,
                       static_cast<DWORD>(value.GetLength())) == ERROR_SUCCESS;
}

bool SetNamed(const CString& key, const char* name, const CString& value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                       nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return false;
    const char* text = value;
    const LONG result = RegSetValueEx(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                      static_cast<DWORD>(value.GetLength() + 1));
    RegCloseKey(handle);
    return result == ERROR_SUCCESS;
}

bool CreateKey(const CString& key)
{
    HKEY handle = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                       nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

bool DeleteTree(const CString& key)
{
    const LONG result = RegDeleteTree(HKEY_CLASSES_ROOT, key);
    // A missing key counts as deleted, so unregistering a class that was never registered, or
    // unregistering it twice, still succeeds.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

CString QueryDefault(const CString& key)
{
    LONG size = 0;
    // The first call only asks for the size; a missing key or an empty value both give an empty
    // result.
    if (RegQueryValue(HKEY_CLASSES_ROOT, key, nullptr, &size) != ERROR_SUCCESS || size <= 0)
        return CString();
    // One extra zeroed byte keeps the text terminated even if the stored value lacks its
    // terminator.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    if (RegQueryValue(HKEY_CLASSES_ROOT, key, buffer.data(), &size) != ERROR_SUCCESS)
        return CString();
    return CString(buffer.data());
}

bool WriteProgID(const CString& progId, const CComClassInfo& info, bool withCurVer)
{
    bool ok = SetDefault(progId, info.m_strDescription) &&
              SetDefault(progId + "\\CLSID", info.m_strCLSID);
    if (withCurVer && !info.m_strVersionedProgID.IsEmpty())
        ok = ok && SetDefault(progId + "\\CurVer", info.m_strVersionedProgID);
    return ok;
}
} // namespace

bool RegisterClass(const CComClassInfo& info)
{
    bool ok = true;
    if (!info.m_strVersionedProgID.IsEmpty())
        ok = WriteProgID(info.m_strVersionedProgID, info, false);
    ok = ok && WriteProgID(info.m_strProgID, info, true);
    const CString clsidKey = "CLSID\\" + info.m_strCLSID;
    // The class key is replaced whole, so nothing of an older server stays.
    ok = ok && DeleteTree(clsidKey) && SetDefault(clsidKey, info.m_strDescription);
    // CLSID\{...}\ProgID names the versioned ProgID when there is one, otherwise the plain ProgID.
    ok = ok &&
         SetDefault(clsidKey + "\\ProgID", info.m_strVersionedProgID.IsEmpty()
                                               ? info.m_strProgID
                                               : info.m_strVersionedProgID) &&
         SetDefault(clsidKey + "\\VersionIndependentProgID", info.m_strProgID) &&
         CreateKey(clsidKey + "\\Programmable") &&
         SetDefault(clsidKey + "\\LocalServer32", info.m_strServerPath);
    if (!info.m_strAppID.IsEmpty())
        ok = ok && SetNamed(clsidKey, "AppID", info.m_strAppID);
    if (!info.m_strTypeLib.IsEmpty())
        ok = ok && SetDefault(clsidKey + "\\TypeLib", info.m_strTypeLib);
    return ok;
}

bool UnregisterClass(const CComClassInfo& info)
{
    bool ok = DeleteTree("CLSID\\" + info.m_strCLSID) && DeleteTree(info.m_strProgID);
    if (!info.m_strVersionedProgID.IsEmpty())
        ok = DeleteTree(info.m_strVersionedProgID) && ok;
    return ok;
}

bool RegisterAppID(const CString& appId, const CString& name, const CString& exeName)
{
    return SetDefault("AppID\\" + appId, name) && SetNamed("AppID\\" + exeName, "AppID", appId);
}

bool UnregisterAppID(const CString& appId, const CString& exeName)
{
    return DeleteTree("AppID\\" + appId) && DeleteTree("AppID\\" + exeName);
}

CString FindLocalServer(const CString& progId)
{
    if (progId.IsEmpty())
        return CString();
    // Two lookups: the ProgID's CLSID default value, then that class's LocalServer32 default;
    // either one missing gives an empty path.
    const CString clsid = QueryDefault(progId + "\\CLSID");
    if (clsid.IsEmpty())
        return CString();
    return QueryDefault("CLSID\\" + clsid + "\\LocalServer32");
}

CString GetExecutablePath()
{
    std::vector<char> buffer(PATH_MAX + 1, '\0');
    // readlink does not terminate its output, so the string is built from the returned length; a
    // failure gives an empty path.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    if (length <= 0)
        return CString();
    return CString::FromUtf8(std::string(buffer.data(), static_cast<size_t>(length)));
}
} // namespace ComRegistration
