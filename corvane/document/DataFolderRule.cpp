#include "document/DataFolderRule.h"

#include "base/File.h"
#include "document/ApplicationPaths.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace DataFolderRule
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kDefaultFolderName = "Data/";

// Where the system keeps its programs, libraries, configuration and
// devices: nothing in them is inspection data.
constexpr std::string_view kSystemFolders[] = {"/bin",  "/boot",  "/dev",   "/etc",
                                               "/lib",  "/lib32", "/lib64", "/libx32",
                                               "/proc", "/sbin",  "/sys",   "/usr"};
// Folders that hold the folders of users, disks and the system: a data
// folder may lie below them, never be one of them.
constexpr std::string_view kHolderFolders[] = {"/home", "/media", "/mnt", "/opt",
                                               "/run",  "/srv",   "/tmp", "/var"};

bool EndsInSeparator(const CString& path)
{
    if (path.IsEmpty())
        return false;
    const char last = path[path.GetLength() - 1];
    return last == '/' || last == '\\';
}

// The path without "." and ".." steps and without a separator at its end
// (the root stays "/").
std::string Normal(const std::string& path)
{
    std::string normal = fs::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

bool IsInside(const std::string& path, std::string_view folder)
{
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

template <size_t N> bool IsOneOf(const std::string& path, const std::string_view (&folders)[N])
{
    return std::find(std::begin(folders), std::end(folders), path) != std::end(folders);
}

// Why the normal path `path` is no data folder; `withBelow` also refuses
// what lies inside the system's folders.
CString ProblemOf(const std::string& path, bool withBelow)
{
    if (path == "/")
        return "it is the root of the file system";
    const std::string home = Normal(ApplicationPaths::HomeFolder());
    if (!home.empty() && path == home)
        return "it is your whole home folder";
    if (IsOneOf(path, kHolderFolders))
        return "it holds the folders of the system or of other users";
    for (const std::string_view folder : kSystemFolders)
        if (withBelow ? IsInside(path, folder) : path == folder)
            return "it lies among the system's own folders";
    return CString();
}
} // namespace

CString DefaultFolder()
{
    return ApplicationPaths::GetApplicationPath() + kDefaultFolderName;
}

bool IsSet(const CString& setting)
{
    CString trimmed = setting;
    trimmed.Trim();
    return !trimmed.IsEmpty();
}

CString Resolve(const CString& setting)
{
    CString folder = setting;
    folder.Trim();
    if (folder.IsEmpty())
        return DefaultFolder();
    if (!EndsInSeparator(folder))
        folder += "/";
    return folder;
}

CString Problem(const CString& folder)
{
    CString trimmed = folder;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return "no folder is named";
    const std::string path = CFile::ToSystemPath(trimmed);
    // A relative path would depend on the folder the program was started
    // in; a Windows one ("C:\...") names no folder here.
    if (path.front() != '/')
        return "it is not a full path beginning with '/'";
    const std::string written = Normal(path);
    if (CString problem = ProblemOf(written, true); !problem.IsEmpty())
        return problem;
    std::error_code error;
    const fs::path real = fs::weakly_canonical(path, error);
    if (!error)
        if (const std::string target = Normal(real.string()); target != written)
            if (CString problem = ProblemOf(target, false); !problem.IsEmpty())
                return problem;
    return CString();
}

CString Refusal(const CString& folder, const char* action)
{
    const CString problem = Problem(folder);
    if (problem.IsEmpty())
        return CString();
    return CString("Corvane cannot ") + action + " in the data folder '" + folder +
           "': " + problem +
           ". Please choose a folder for the inspection data in File->Preferences, on the "
           "Data Management page.";
}

bool EnsureFolderBelow(const CString& dataFolder, const CString& folder)
{
    if (!Problem(dataFolder).IsEmpty())
        return false;
    return ApplicationPaths::EnsureFolder(folder);
}

CString Prepare(const CString& dataFolder, const CString& folder, const char* action)
{
    if (CString refusal = Refusal(dataFolder, action); !refusal.IsEmpty())
        return refusal;
    if (ApplicationPaths::EnsureFolder(folder))
        return CString();
    return CString("Corvane cannot ") + action + ": the folder '" + folder +
           "' does not exist and cannot be made. Please check that its disk is there and that "
           "you may write to it, or choose another folder for the inspection data in "
           "File->Preferences, on the Data Management page.";
}
} // namespace DataFolderRule
