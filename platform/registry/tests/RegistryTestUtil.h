/*
 * Thin helpers that let registry tests create keys, write string and DWORD values, and read values
 * and key listings back without repeating the buffer handling. Query asks once for the size and a
 * second time for the bytes. The two enumerators step through indices until the API stops
 * returning success.
 */
#pragma once
// Small helpers shared by the registry tests.

#include "registry/Registry.h"

#include <string>
#include <vector>

// Any failure comes back as nullptr, so callers check the handle rather than an error code.
inline HKEY CreateKey(HKEY parent, const char* path, REGSAM access = KEY_ALL_ACCESS)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

inline LONG SetString(HKEY key, const char* name, const std::string& value)
{
    // The size counts the terminating NUL, which c_str() supplies, so the stored REG_SZ data
    // carries it.
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1));
}

inline LONG SetDword(HKEY key, const char* name, DWORD value)
{
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         sizeof value);
}

// The value's bytes and type; an empty type of REG_NONE with the error code
// when it cannot be read.
struct ReadValue
{
    LONG result = ERROR_SUCCESS;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;

    // Cuts at the first NUL, dropping the stored terminator and anything after it. Data with no
    // NUL comes back whole, because find then returns npos and substr keeps everything.
    std::string Text() const
    {
        std::string text(data.begin(), data.end());
        return text.substr(0, text.find('\0'));
    }
};

inline ReadValue Query(HKEY key, const char* name)
{
    ReadValue value;
    DWORD size = 0;
    // The first call passes no buffer and only learns the size.
    value.result = RegQueryValueEx(key, name, nullptr, &value.type, nullptr, &size);
    if (value.result != ERROR_SUCCESS)
        return value;
    value.data.resize(size);
    value.result = RegQueryValueEx(key, name, nullptr, &value.type, value.data.data(), &size);
    // Trims to the size the second call reports, which may be smaller than the first.
    value.data.resize(size);
    return value;
}

inline std::vector<std::string> SubkeyNames(HKEY key)
{
    std::vector<std::string> names;
    char name[256];
    // Ends at the first unsuccessful call, whether that is the end of the list or any other error.
    for (DWORD i = 0;; ++i)
    {
        DWORD size = sizeof name;
        if (RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // RegEnumKeyEx returns the name length without its NUL in size, so the NUL is not copied.
        names.emplace_back(name, size);
    }
    return names;
}

inline std::vector<std::string> ValueNames(HKEY key)
{
    std::vector<std::string> names;
    char name[1024];
    for (DWORD i = 0;; ++i)
    {
        DWORD size = sizeof name;
        if (RegEnumValue(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, size);
    }
    return names;
}
