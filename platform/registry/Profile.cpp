/*
 * Implements the Windows profile calls on INI files, with a bare file name resolved into the
 * configuration folder. Reads parse the file without a lock and fall back to defaults when it
 * cannot be read. Writes lock the file, parse it from the locked descriptor and apply one change.
 * They then replace the file atomically while still holding the lock.
 */
#include "registry/Profile.h"

#include "base/AnsiCodePage.h"
#include "registry/FileUtil.h"
#include "registry/IniFile.h"
#include "registry/LockedFile.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// INI files are small; a bigger one is not a settings file and is left alone.
constexpr std::size_t kMaxIniFileSize = 16 * 1024 * 1024;
constexpr const char* kWinIni = "win.ini";

// A missing, oversized, non-regular or unreadable file returns false and leaves `ini` untouched.
bool ReadIni(const std::string& path, IniFile& ini)
{
    const int fd = OpenForReading(path);
    if (fd < 0)
        return false;
    std::string bytes;
    const bool read = ReadWholeFile(fd, kMaxIniFileSize, bytes) == FileReadResult::Ok;
    ::close(fd);
    if (read)
        ini.Parse(bytes);
    return read;
}

std::string_view StripQuotes(std::string_view value)
{
    // Only a matching pair of quotes is removed: "'a'" gives "a", while "'a\"" stays as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

DWORD CopyText(std::string_view text, LPSTR buffer, DWORD size)
{
    // Needs size ≥ 1. The text is cut to size − 1 bytes, and the count copied is returned: "hello"
    // in 4 bytes gives "hel" and 3.
    const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size(), size - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return count;
}

// Names one after the other, each with its zero, and one more zero at the end.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size)
{
    std::string list;
    for (const std::string& name : names)
    {
        list += name;
        list += '\0';
    }
    // Example: {"a", "bc"} makes "a\0bc\0", 5 bytes, which fits a size of 6 or more with the final
    // zero; the result is 5.
    if (list.size() + 1 <= size)
    {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        if (list.empty() && size > 1)
            buffer[1] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2)
    {
        buffer[0] = '\0';
        return 0;
    }
    // On truncation the last name may be cut, but the list still ends in two zeros: with size 4
    // the buffer gets "a\0\0\0" and 2 is returned.
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Texts that would not read back as written (a key with '=', a section name
// with ']', a line break anywhere) are refused rather than written.
bool Writable(LPCSTR section, LPCSTR key, LPCSTR value)
{
    const std::string_view s(section);
    if (HasLineBreak(s) || s.find(']') != std::string_view::npos)
        return false;
    if (key)
    {
        const std::string_view k(key);
        const std::size_t first = k.find_first_not_of(" \t");
        // A blank key, or one starting like a section header or a comment, would parse back as
        // something other than an entry.
        if (first == std::string_view::npos || k[first] == '[' || k[first] == ';' ||
            k.find('=') != std::string_view::npos || HasLineBreak(k))
            return false;
    }
    return !value || !HasLineBreak(value);
}

} // namespace

std::string ResolveProfilePath(LPCSTR fileName)
{
    std::string path = AnsiCodePage::ToUtf8(fileName ? fileName : "");
    std::replace(path.begin(), path.end(), '\\', '/');
    // Once backslashes are slashes, any slash means a path used as given, with relative ones taken
    // from the working folder. A bare name such as "win.ini" goes under the configuration folder.
    if (path.find('/') != std::string::npos)
        return path;
    return CorvaneConfigFolder() + "/" + path;
}

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                              DWORD size, LPCSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    IniFile ini;
    // Without a file name, or when the file cannot be read, `ini` stays empty and every lookup
    // below falls back.
    if (fileName && *fileName)
        ReadIni(ResolveProfilePath(fileName), ini);
    if (!section)
        return CopyList(ini.SectionNames(), buffer, size);
    if (!key)
    {
        std::vector<std::string> keys;
        ini.KeyNames(section, keys);
        return CopyList(keys, buffer, size);
    }
    std::string value;
    if (ini.Find(section, key, value))
        return CopyText(StripQuotes(value), buffer, size);
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t'))
        fallback.remove_suffix(1);
    return CopyText(fallback, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    IniFile ini;
    std::string value;
    if (!section || !key || !fileName || !ReadIni(ResolveProfilePath(fileName), ini) ||
        !ini.Find(section, key, value))
        return static_cast<UINT>(defaultValue);
    const std::string_view text = StripQuotes(value);
    if (text.empty())
        return static_cast<UINT>(defaultValue);
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+')
        ++i;
    // Like the Windows call, the number wraps around rather than saturating.
    UINT number = 0;
    // Digits are read up to the first other character, so "12abc" gives 12 and "x" gives 0 rather
    // than the default. Wrapping: "4294967297" gives 1, and "-1" gives 0xFFFFFFFF.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = number * 10 + static_cast<UINT>(text[i] - '0');
    return negative ? 0u - number : number;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section && !key && !value)
        return TRUE; // a request to flush: every write is on disk already
    if (!section || !fileName || !*fileName || !Writable(section, key, value))
        return FALSE;
    const std::string path = ResolveProfilePath(fileName);
    const bool adding = key && value;
    // Only a write that adds a value creates anything, and only the configuration folder is made
    // on demand; other folders must exist already.
    if (adding && path.rfind(CorvaneConfigFolder() + "/", 0) == 0)
        MakeFolders(CorvaneConfigFolder());
    LockedFile lock(path, adding);
    if (!lock.IsLocked())
        return lock.Missing() && !adding ? TRUE : FALSE;
    std::string bytes;
    // The read uses the locked descriptor, which LockedFile checked still carries the path's name;
    // a newly created file reads as empty.
    if (ReadWholeFile(lock.Fd(), kMaxIniFileSize, bytes) != FileReadResult::Ok)
        return FALSE;
    IniFile ini;
    ini.Parse(bytes);
    bool changed = false;
    if (!key)
        changed = ini.DeleteSection(section);
    else if (!value)
        changed = ini.DeleteKey(section, key);
    else
        changed = ini.Set(section, key, value);
    if (!changed)
        return TRUE;
    // The replacement happens while `lock` is held. A writer waiting on the old file then finds
    // the name moved, and LockedFile locks the new file instead.
    return ReplaceFileAtomically(path, ini.Serialize()) ? TRUE : FALSE;
}

int GetProfileInt(const char* app, const char* key, int defaultValue)
{
    // A bare name, so it resolves to win.ini in the configuration folder.
    return static_cast<int>(GetPrivateProfileInt(app, key, defaultValue, kWinIni));
}

DWORD GetProfileString(LPCSTR app, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size)
{
    return GetPrivateProfileString(app, key, defaultValue, buffer, size, kWinIni);
}

BOOL WriteProfileString(LPCSTR app, LPCSTR key, LPCSTR value)
{
    return WritePrivateProfileString(app, key, value, kWinIni);
}
