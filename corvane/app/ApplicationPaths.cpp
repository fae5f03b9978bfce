/*
 * Resolves the program's writable data folder, from XDG_DATA_HOME or the home folder, and its
 * read-only share folder, from an environment override or the install prefix. Both always end in
 * '/'. FindApplicationFile prefers a copy in the writable folder over the shipped one, and
 * EnsureFolder creates a folder tree on demand.
 */
#include "app/ApplicationPaths.h"

#include "base/File.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <pwd.h>
#include <unistd.h>

#ifndef CORVANE_INSTALL_DATADIR
#define CORVANE_INSTALL_DATADIR "/usr/local/share/corvane"
#endif

namespace
{
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = Variable("HOME");
    if (home.empty())
    {
        // Used when HOME is unset or empty; the result stays empty if the password entry has no
        // folder either.
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir)
            home = entry->pw_dir;
    }
    return home;
}

CString WithSeparator(std::string folder)
{
    // An empty folder becomes "/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return CString::FromUtf8(folder);
}
} // namespace

namespace ApplicationPaths
{
CString GetApplicationPath()
{
    // XDG: a relative value is to be ignored.
    std::string dataHome = Variable("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/')
        dataHome = HomeFolder() + "/.local/share";
    return WithSeparator(dataHome + "/corvane");
}

CString GetSharePath()
{
    const std::string overridden = Variable(kShareDirVariable);
    return WithSeparator(overridden.empty() ? std::string(CORVANE_INSTALL_DATADIR) : overridden);
}

CString FindApplicationFile(LPCTSTR name)
{
    const CString writable = GetApplicationPath() + name;
    std::error_code error;
    // With the error_code overload, a path that cannot be checked counts as absent instead of
    // throwing, so the share path is returned.
    if (std::filesystem::exists(CFile::ToSystemPath(writable), error))
        return writable;
    return GetSharePath() + name;
}

bool EnsureFolder(LPCTSTR path)
{
    const std::filesystem::path folder(CFile::ToSystemPath(path));
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    std::filesystem::create_directories(folder, error);
    // Checked again after creation, so a path where a file blocks the folder reports false.
    return !error && std::filesystem::is_directory(folder, error);
}
} // namespace ApplicationPaths
