#pragma once
// The Windows registry as the program's code calls it: a typed key tree with
// the Win32 key functions, their argument shapes and their result codes.
//
// HKEY_CURRENT_USER is kept in "$XDG_CONFIG_HOME/corvane/HKCU.reg" (registry
// editor text) and shared by every process of the program: each write is
// saved at once under a file lock, and each call notices another process's
// writes. HKEY_LOCAL_MACHINE is read-only: a hive file installed with the
// program plus keys that modules synthesize at run time (see
// RegisterMachineKeyProvider). HKEY_CLASSES_ROOT is the per-user classes
// (HKCU\Software\Classes) laid over the machine's (HKLM\Software\Classes);
// writes go to the per-user side.
//
// Names of keys and values are Windows-1252 text, compared without regard to
// case and stored as given. Subkeys enumerate in case-insensitive alphabetical
// order, values in the order they were created. All calls are thread-safe.

#include "base/WinTypes.h"
#include "registry/WinError.h"

#include <cstdint>
#include <functional>
#include <string>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;
using LPDWORD = DWORD*;
using PLONG = LONG*;
// Only passed through (always null in practice); never dereferenced.
struct FILETIME;
using PFILETIME = FILETIME*;
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000u});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001u});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002u});

// Value types (Win32 numbers).
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM WRITE_DAC = 0x00040000;
constexpr REGSAM WRITE_OWNER = 0x00080000;
constexpr REGSAM KEY_READ = READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
constexpr REGSAM KEY_WRITE = READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

// RegCreateKeyEx options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                    REGSAM desired, LPSECURITY_ATTRIBUTES security, PHKEY result,
                    LPDWORD disposition);
// The older forms: open or create with the most access allowed (read-only
// below HKEY_LOCAL_MACHINE).
LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCloseKey(HKEY key);
LONG RegFlushKey(HKEY key);

// With `data` null and `dataSize` given, only the size is returned. Strings
// are counted with their terminating zero. A buffer too small gives
// ERROR_MORE_DATA with the needed size in *dataSize.
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD dataSize);
// String data (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) is stored with its
// terminating zero even when the caller's size leaves it out.
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD dataSize);
LONG RegDeleteValue(HKEY key, LPCSTR valueName);
// The unnamed (default) value of a subkey as a string.
LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR data, PLONG dataSize);
LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD dataSize);

// `nameSize` is in characters: on entry the buffer's size with room for the
// terminating zero, on return the name's length without it.
LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                  LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                  LPSTR keyClass, LPDWORD classSize, PFILETIME lastWriteTime);
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize);

// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKey(HKEY key, LPCSTR subKey);
// Deletes a key with all its subkeys and values; with `subKey` null, empties
// `key` itself.
LONG RegDeleteTree(HKEY key, LPCSTR subKey);

// Lengths of names in characters without the terminating zero, of data in
// bytes. The class is always empty; the write time is not kept.
LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                     LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                     LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                     LPDWORD securityDescriptorSize, PFILETIME lastWriteTime);

// --- Where the hives live -------------------------------------------------

// The per-user hive file: $XDG_CONFIG_HOME/corvane/HKCU.reg (UTF-8 path).
std::string GetUserHivePath();

// The machine hive installed with the program. The environment variable
// CORVANE_MACHINE_HIVE, when set, wins over this path (tests and runs from
// the build folder). A missing file is an empty hive.
void SetMachineHivePath(const std::string& utf8Path);
std::string GetMachineHivePath();

// --- Keys synthesized at run time below HKEY_LOCAL_MACHINE ----------------

class SyntheticKey;
using MachineKeyProvider = std::function<void(SyntheticKey& key)>;

// Mounts `provider` at `path` (below HKEY_LOCAL_MACHINE, e.g.
// "HARDWARE\\DEVICEMAP\\SERIALCOMM"). Each time that key or one above or
// below it is opened, the provider fills the key afresh, so the contents are
// as current as the last open. The provider runs under the registry's lock
// and must not call the registry. Returns an id for unregistering.
int RegisterMachineKeyProvider(const char* path, MachineKeyProvider provider);
void UnregisterMachineKeyProvider(int id);
