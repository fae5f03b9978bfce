/*
 * Reads and writes the label server's string settings under HKEY_CURRENT_USER, lists the PDF files
 * in a folder, and finds and registers the label server program shipped beside this one.
 * ReadString and WriteString do all the registry access. GetFileFolder falls back to a folder
 * under the XDG data home when none is stored. EnsureRegistered checks the registered server
 * before searching for the shipped one.
 */
#include "program/rules/LabelServerSettings.h"

#include "com/ComRegistration.h"
#include "contract/LabelServerContract.h"
#include "contract/LabelServerRegistration.h"
#include "registry/Registry.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace
{
// Where the build tree puts the label server, relative to the program's
// folder (set by the build).
#ifndef CORVANE_BUILD_LABEL_SERVER
#define CORVANE_BUILD_LABEL_SERVER "../../qlabcom/qlabcom"
#endif
constexpr const char* kBuildServer = CORVANE_BUILD_LABEL_SERVER;
constexpr const char* kInstalledServer = "qlabcom";

CString ReadString(const char* key, const char* name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return CString();
    // The size passed is one less than the zeroed buffer, so the last byte stays NUL even when a
    // value fills the rest. A missing key, a failed read or a non-string value all give an empty
    // string.
    char buffer[1024] = {};
    DWORD size = sizeof(buffer) - 1;
    DWORD type = 0;
    const LONG status =
        RegQueryValueEx(handle, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS && type == REG_SZ ? CString(buffer) : CString();
}

bool WriteString(const char* key, const char* name, const CString& value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                       nullptr) != ERROR_SUCCESS)
        return false;
    // The byte count is the text's length plus one, so the terminating NUL is written with it.
    const LONG status =
        RegSetValueEx(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                      static_cast<DWORD>(value.GetLength() + 1));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

bool IsProgram(const CString& path)
{
    // True when access(X_OK) reports the path executable by this process.
    return !path.IsEmpty() && ::access(path.ToUtf8().c_str(), X_OK) == 0;
}
} // namespace

namespace LabelServerSettings
{
CString GetPrinter()
{
    return ReadString(kSettingsKey, "DefPrn");
}

bool SetPrinter(const CString& name)
{
    return WriteString(kSettingsKey, "DefPrn", name);
}

CString GetFileFolder()
{
    const CString folder = ReadString(kPrintKey, "FileFolder");
    if (!folder.IsEmpty())
        return folder;
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An unset or empty XDG_DATA_HOME falls back to $HOME/.local/share. With HOME unset as well,
    // the result is "/.local/share/corvane/Labels".
    const std::string base = data != nullptr && data[0] != '\0'
                                 ? std::string(data)
                                 : std::string(home != nullptr ? home : "") + "/.local/share";
    return CString::FromUtf8(base + "/corvane/Labels");
}

bool SetFileFolder(const CString& folder)
{
    return WriteString(kPrintKey, "FileFolder", folder);
}

std::vector<CString> ListPdfFiles(const CString& folder)
{
    std::vector<CString> names;
    std::error_code ec;
    // The error_code overload turns a missing or unreadable folder into an empty list rather than
    // an exception. The extension match is exact, so "x.PDF" is not listed.
    for (const auto& entry : std::filesystem::directory_iterator(folder.ToUtf8(), ec))
        if (entry.path().extension() == ".pdf")
            names.push_back(CString::FromUtf8(entry.path().filename().string()));
    std::sort(names.begin(), names.end());
    return names;
}

CString FindShippedServer()
{
    const std::filesystem::path program = ComRegistration::GetExecutablePath().ToUtf8();
    return FindShippedServerBeside(CString::FromUtf8(program.parent_path().string()));
}

CString FindShippedServerBeside(const CString& programFolder)
{
    const std::filesystem::path folder = programFolder.ToUtf8();
    // The build tree's location is tried before the installed name, each normalised against the
    // program's folder; the first one IsProgram accepts is returned.
    for (const char* relative : {kBuildServer, kInstalledServer})
    {
        const CString candidate =
            CString::FromUtf8((folder / relative).lexically_normal().string());
        if (IsProgram(candidate))
            return candidate;
    }
    return CString();
}

bool EnsureRegistered()
{
    // A registered path that is not an executable counts as none, so the shipped server is
    // registered over it. With none shipped, the result is false and nothing is registered.
    if (IsProgram(ComRegistration::FindLocalServer(LabelServerContract::kProgID)))
        return true;
    const CString server = FindShippedServer();
    if (server.IsEmpty())
        return false;
    return LabelServerContract::Register(server);
}
} // namespace LabelServerSettings
