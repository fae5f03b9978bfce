/*
 * Makes a new private folder for an automation socket under the first usable base among
 * XDG_RUNTIME_DIR, TMPDIR and /tmp.
 */
#include "com/PrivateSocketFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateSocketFolder
{
namespace
{
// A base is usable only as an absolute path to an existing directory this process can write in and
// enter; an unset variable gives null and fails.
bool IsUsableFolder(const char* path)
{
    struct stat info
    {
    };
    return path != nullptr && path[0] == '/' && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) &&
           ::access(path, W_OK | X_OK) == 0;
}
} // namespace

std::string Make(std::string& error)
{
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    if (!IsUsableFolder(base))
        base = std::getenv("TMPDIR");
    if (!IsUsableFolder(base))
        base = "/tmp";
    // mkdtemp replaces the six X's in place with a unique suffix.
    std::string folder = std::string(base) + "/corvane-com-XXXXXX";
    // mkdtemp makes the folder 0700.
    if (::mkdtemp(folder.data()) == nullptr)
    {
        error =
            std::string("Cannot make a folder for the automation socket: ") + std::strerror(errno);
        return std::string();
    }
    return folder;
}
} // namespace PrivateSocketFolder
