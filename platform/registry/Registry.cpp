/*
 * Implements the Win32 registry functions by taking the registry store's recursive mutex and
 * forwarding to the single RegistryStore instance, so each key call runs as one step against the
 * shared key tree. Most functions pass straight through to the store. RegQueryValue and
 * RegSetValue instead open a temporary subkey handle, work on its unnamed value and close the
 * handle again. The Ex forms fill the parts the store does not keep, such as class and security
 * descriptor, with empty or zero results. The remaining functions build the user's damage message
 * and expose the hive paths and the machine key providers.
 */
#include "registry/Registry.h"

#include "registry/FileUtil.h"
#include "registry/HiveDamageNotice.h"
#include "registry/RegistryStore.h"

#include <cstring>
#include <mutex>

namespace
{

// Each key function below holds this lock for its whole body, so a sequence like RegQueryValue's
// open, query and close is not interleaved with another thread's calls on the store.
std::unique_lock<std::recursive_mutex> Lock()
{
    return std::unique_lock<std::recursive_mutex>(RegistryStore::Instance().Mutex());
}

RegistryStore& Store()
{
    return RegistryStore::Instance();
}

} // namespace

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result)
{
    const auto lock = Lock();
    // The options argument is dropped. Passing false means a missing key gives an error instead of
    // being created, and no disposition is reported.
    return Store().Open(key, subKey, desired, false, result, nullptr);
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired,
                    LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition)
{
    const auto lock = Lock();
    // This is the same path as RegOpenKeyEx with creation turned on. The store writes
    // REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY into disposition when one is given; the
    // class, options and security arguments are not used.
    return Store().Open(key, subKey, desired, true, result, disposition);
}

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result)
{
    const auto lock = Lock();
    // MAXIMUM_ALLOWED lets the store grant KEY_ALL_ACCESS below the user and classes roots and
    // KEY_READ below HKEY_LOCAL_MACHINE.
    return Store().Open(key, subKey, MAXIMUM_ALLOWED, false, result, nullptr);
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result)
{
    const auto lock = Lock();
    return Store().Open(key, subKey, MAXIMUM_ALLOWED, true, result, nullptr);
}

LONG RegCloseKey(HKEY key)
{
    const auto lock = Lock();
    return Store().Close(key);
}

LONG RegFlushKey(HKEY key)
{
    // Every change is saved when it is made.
    const auto lock = Lock();
    // Only resolves the handle through Validate, so the caller still learns of a handle that is
    // unknown (ERROR_INVALID_HANDLE) or whose key was deleted (ERROR_KEY_DELETED).
    return Store().Validate(key);
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                     LPDWORD dataSize)
{
    const auto lock = Lock();
    return Store().QueryValue(key, valueName, type, data, dataSize);
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    const auto lock = Lock();
    return Store().SetValue(key, valueName, type, data, dataSize);
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName)
{
    const auto lock = Lock();
    return Store().DeleteValue(key, valueName);
}

LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR data, PLONG dataSize)
{
    const auto lock = Lock();
    HKEY sub = nullptr;
    // The subkey is opened with query access only. A missing subkey returns its error before any
    // output is touched.
    if (const LONG r = Store().Open(key, subKey, KEY_QUERY_VALUE, false, &sub, nullptr);
        r != ERROR_SUCCESS)
        return r;
    DWORD type = REG_NONE;
    // The caller's size is a LONG; it is carried in a DWORD for the store and written back as a
    // LONG at the end.
    DWORD size = dataSize ? static_cast<DWORD>(*dataSize) : 0;
    LONG r = Store().QueryValue(sub, "", &type, reinterpret_cast<LPBYTE>(data),
                                dataSize ? &size : nullptr);
    // Example: a key with no default value, a buffer and *dataSize 0 gives ERROR_MORE_DATA with
    // *dataSize 1. With *dataSize of 1 or more, it writes one zero byte and succeeds.
    if (r == ERROR_FILE_NOT_FOUND)
    {
        // A key without a default value reads as the empty string.
        size = 1;
        r = (data && dataSize && *dataSize < 1) ? ERROR_MORE_DATA : ERROR_SUCCESS;
        if (r == ERROR_SUCCESS && data)
            data[0] = '\0';
    }
    if (dataSize)
        *dataSize = static_cast<LONG>(size);
    // The temporary handle is closed on every path that opened it, whatever the query returned.
    Store().Close(sub);
    return r;
}

LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD)
{
    // Only REG_SZ with a non-null string is accepted. This is checked before the lock is taken,
    // since it needs no store state.
    if (type != REG_SZ || !data)
        return ERROR_INVALID_PARAMETER;
    const auto lock = Lock();
    HKEY sub = nullptr;
    if (const LONG r = Store().Open(key, subKey, KEY_SET_VALUE, true, &sub, nullptr);
        r != ERROR_SUCCESS)
        return r;
    // The size argument is ignored: the length comes from strlen plus the terminating zero, so
    // "abc" stores 4 bytes. The subkey is created when it is missing.
    const LONG r = Store().SetValue(sub, "", REG_SZ, reinterpret_cast<const BYTE*>(data),
                                    static_cast<DWORD>(std::strlen(data) + 1));
    Store().Close(sub);
    return r;
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type,
                  LPBYTE data, LPDWORD dataSize)
{
    const auto lock = Lock();
    return Store().EnumValue(key, index, name, nameSize, type, data, dataSize);
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
                  LPDWORD classSize, PFILETIME)
{
    const auto lock = Lock();
    const LONG r = Store().EnumKey(key, index, name, nameSize);
    // The class is always empty. It is cleared only when the caller gave both a buffer and a size
    // with room for the zero.
    if (r == ERROR_SUCCESS && keyClass && classSize && *classSize > 0)
    {
        keyClass[0] = '\0';
        *classSize = 0;
    }
    return r;
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize)
{
    const auto lock = Lock();
    // nameSize is taken by value, so the name length the store writes back never reaches the
    // caller.
    return Store().EnumKey(key, index, name, &nameSize);
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey)
{
    const auto lock = Lock();
    return Store().DeleteKey(key, subKey, false);
}

LONG RegDeleteTree(HKEY key, LPCSTR subKey)
{
    const auto lock = Lock();
    return Store().DeleteKey(key, subKey, true);
}

LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                     LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                     LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                     LPDWORD securityDescriptorSize, PFILETIME)
{
    const auto lock = Lock();
    const LONG r = Store().QueryInfo(key, subKeys, maxSubKeyLength, values, maxValueNameLength,
                                     maxValueLength);
    if (r != ERROR_SUCCESS)
        return r;
    // The store keeps no classes or security descriptors, so those outputs are reported empty or
    // zero once the counts have succeeded.
    if (keyClass && classSize && *classSize > 0)
        keyClass[0] = '\0';
    if (classSize)
        *classSize = 0;
    if (maxClassLength)
        *maxClassLength = 0;
    if (securityDescriptorSize)
        *securityDescriptorSize = 0;
    return ERROR_SUCCESS;
}

std::string GetUserHivePath()
{
    // Depends on no store state, so no lock is taken.
    return CorvaneConfigFolder() + "/HKCU.reg";
}

std::string TakeUserHiveDamageNotice()
{
    const auto lock = Lock();
    // The store hands the notice over once and clears it, so a later call returns an empty string
    // until another damaged file is found.
    const RegistryHive::DamageNotice notice = Store().TakeUserDamageNotice();
    if (notice.damagedPath.empty())
        return {};
    std::string text = "The settings file '" + notice.damagedPath + "' was damaged (" +
                       notice.problem +
                       "). The settings that could not be read were reset to their defaults.";
    // An empty keptPath means no copy of the damaged file could be made.
    if (notice.keptPath.empty())
        text += " A copy of the damaged file could not be kept; it stays unchanged until one is.";
    else
        text += " The damaged file was kept as '" + notice.keptPath + "'.";
    return text;
}

void SetMachineHivePath(const std::string& utf8Path)
{
    const auto lock = Lock();
    // Only records the path. The machine hive is pointed at it on its next use, and the
    // environment variable still wins when it is set and non-empty.
    Store().SetMachineHivePath(utf8Path);
}

std::string GetMachineHivePath()
{
    const auto lock = Lock();
    return Store().MachineHivePath();
}

int RegisterMachineKeyProvider(const char* path, MachineKeyProvider provider)
{
    const auto lock = Lock();
    // Returns 0 when the provider is empty or the path is empty or cannot be split.
    return Store().AddProvider(path, std::move(provider));
}

void UnregisterMachineKeyProvider(int id)
{
    const auto lock = Lock();
    Store().RemoveProvider(id);
}
