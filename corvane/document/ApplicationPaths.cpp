/*
 * Works out where the program's files live on Linux. The user's writable data folder comes from
 * XDG_DATA_HOME or the home folder. The read-only share folder comes from an environment override,
 * else the layout found beside the running executable, else a configured prefix. GetSharePath and
 * AddProgramSearchPaths both read the executable's folder from /proc and pass it to
 * FindProgramLayout, which tries the installed layout before the build tree's.
 * AddProgramSearchPaths changes this process's environment.
 */
#include "document/ApplicationPaths.h"

#include "base/File.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <pwd.h>
#include <unistd.h>

#ifndef CORVANE_INSTALL_DATADIR
// GetSharePath falls back to this when no override is set and neither layout is found; the build
// may define it.
#define CORVANE_INSTALL_DATADIR "/usr/local/share/corvane"
#endif
// The layouts, relative to the program's folder (set by the build).
#ifndef CORVANE_INSTALLED_SHARE
#define CORVANE_INSTALLED_SHARE "../share/corvane"
#define CORVANE_INSTALLED_GST_PLUGINS "../lib/gstreamer-1.0"
#define CORVANE_INSTALLED_LIBRARIES "../lib/corvane"
#endif
#ifndef CORVANE_BUILD_SHARE
#define CORVANE_BUILD_SHARE "../../share/corvane"
#define CORVANE_BUILD_GST_PLUGINS "../../gst-plugins"
#define CORVANE_BUILD_LIBRARIES "../../tldevcap"
#endif

namespace
{
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Purely textual, without touching the disk. Example: "/opt/c/bin" and "../share/corvane" give
// "/opt/c/bin/../share/corvane", normalised to "/opt/c/share/corvane". Symlinks are not followed.
std::string Normal(const std::string& folder, const char* relative)
{
    return std::filesystem::path(folder + "/" + relative).lexically_normal().string();
}

// A missing path or a failed check yields false instead of throwing.
bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Puts `folder` (when it exists) first on a colon-separated search path.
void PrependToPath(const char* variable, const std::string& folder)
{
    // A layout that was not found adds nothing, so the variable stays as it was.
    if (folder.empty() || !IsFolder(folder))
        return;
    const std::string current = Variable(variable);
    // Example: current "/usr/lib" and folder "/opt/c/lib/corvane" give
    // "/opt/c/lib/corvane:/usr/lib". An unset variable gets the folder alone, with no empty entry
    // after a colon.
    const std::string path = current.empty() ? folder : folder + ":" + current;
    ::setenv(variable, path.c_str(), 1);
}

// Adds '/' only when it is missing, so "a" and "a/" both give "a/".
CString WithSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return CString::FromUtf8(folder);
}
} // namespace

namespace ApplicationPaths
{
std::string HomeFolder()
{
    std::string home = Variable("HOME");
    if (home.empty())
    {
        // The password entry is consulted only when HOME is unset or empty.
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir)
            home = entry->pw_dir;
    }
    // Example: "/home/u//" becomes "/home/u", while a lone "/" is kept.
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home;
}

CString GetApplicationPath()
{
    // XDG: a relative value is to be ignored.
    std::string dataHome = Variable("XDG_DATA_HOME");
    // Example: XDG_DATA_HOME="data" is ignored and gives "$HOME/.local/share/corvane/".
    if (dataHome.empty() || dataHome.front() != '/')
        dataHome = HomeFolder() + "/.local/share";
    return WithSeparator(dataHome + "/corvane");
}

CString GetSharePath()
{
    const std::string overridden = Variable(kShareDirVariable);
    if (!overridden.empty())
        return WithSeparator(overridden);
    // An empty program folder makes FindProgramLayout return empty fields, so the configured
    // prefix is used.
    const std::string found = FindProgramLayout(ProgramFolder()).share;
    return WithSeparator(found.empty() ? std::string(CORVANE_INSTALL_DATADIR) : found);
}

CString FindApplicationFile(LPCTSTR name)
{
    const CString writable = GetApplicationPath() + name;
    std::error_code error;
    // An existence check that fails counts as absent, so the share path is returned.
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
    // The final check also returns false when a file, not a folder, stands at the path.
    return !error && std::filesystem::is_directory(folder, error);
}

std::string ProgramFolder()
{
    std::error_code error;
    // The link names the executable's absolute path; its parent is the folder.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

ProgramLayout FindProgramLayout(const std::string& programFolder)
{
    if (programFolder.empty())
        return {};
    // The installed layout first: an installed program never sits in a
    // build tree, while a build tree's program could, by its depth, point
    // at an unrelated folder.
    if (const std::string share = Normal(programFolder, CORVANE_INSTALLED_SHARE); IsFolder(share))
        return {share, Normal(programFolder, CORVANE_INSTALLED_GST_PLUGINS),
                Normal(programFolder, CORVANE_INSTALLED_LIBRARIES)};
    if (const std::string share = Normal(programFolder, CORVANE_BUILD_SHARE); IsFolder(share))
        return {share, Normal(programFolder, CORVANE_BUILD_GST_PLUGINS),
                Normal(programFolder, CORVANE_BUILD_LIBRARIES)};
    return {};
}

void AddProgramSearchPaths()
{
    const ProgramLayout layout = FindProgramLayout(ProgramFolder());
    // Only this process and the processes it starts afterwards see these changes.
    PrependToPath("GST_PLUGIN_PATH", layout.gstPlugins);
    PrependToPath("LD_LIBRARY_PATH", layout.libraries);
}
} // namespace ApplicationPaths
