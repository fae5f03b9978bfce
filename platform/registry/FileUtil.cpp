/*
 * Wraps POSIX calls for the settings files. It locates the configuration folder, opens and reads a
 * file whole under a size cap, and replaces a file through FileReplacement. It also takes stat
 * signatures, so a caller can compare a file's identity and times before and after. IsValidUtf8
 * lets readers choose how to decode the bytes they read.
 */
#include "registry/FileUtil.h"

#include "base/FileReplacement.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr mode_t kNewFolderMode = 0700;
constexpr std::size_t kReadChunk = 64 * 1024;

// The order of preference is a non-empty $HOME, then the password entry for the real user id, then
// /tmp.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

FileSignature FromStat(const struct stat& st)
{
    FileSignature s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    // Seconds and nanoseconds are folded into one count, so == on FileSignature also catches
    // changes within the same second.
    s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // The status-change time also moves on a mode change or when a link is added to or removed
    // from the file, cases the modification time does not show.
    s.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

} // namespace

std::string CorvaneConfigFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored. Trailing slashes are then dropped, so "/x/" gives
    // "/x/corvane".
    std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeFolder() + "/.config";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/corvane";
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st
    {
    };
    // A name that already exists counts only if it is a folder; a file in the way makes the whole
    // call false.
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::size_t slash = path.find_last_of('/');
    // Parents are made first, top down through the recursion. A slash at index 0 stops the
    // recursion at the root.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    // EEXIST covers another process creating the same folder between the stat and the mkdir.
    return ::mkdir(path.c_str(), kNewFolderMode) == 0 || errno == EEXIST;
}

int OpenForReading(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    // Reads of a regular file never block anyway; the flag only mattered
    // for the open itself.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

FileReadResult ReadWholeFile(int fd, std::size_t limit, std::string& bytes)
{
    bytes.clear();
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return FileReadResult::Failed;
    if (!S_ISREG(st.st_mode))
        return FileReadResult::NotRegular;
    // A reported size of 0 is not trusted: such files are still read, and the limit is checked
    // chunk by chunk.
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > limit)
        return FileReadResult::TooLarge;
    // The descriptor may have been read before, as a lock's descriptor can be, so reading restarts
    // at offset 0.
    if (::lseek(fd, 0, SEEK_SET) < 0)
        return FileReadResult::Failed;
    // The size is only a hint: the file may grow while it is read.
    char chunk[kReadChunk];
    for (;;)
    {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileReadResult::Failed;
        if (n == 0)
            return FileReadResult::Ok;
        // On TooLarge or Failed, `bytes` keeps what was read so far.
        if (bytes.size() + static_cast<std::size_t>(n) > limit)
            return FileReadResult::TooLarge;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

bool LinkOpenFile(int fd, const std::string& path)
{
    // Linking through /proc needs no privilege, unlike AT_EMPTY_PATH.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // AT_SYMLINK_FOLLOW makes linkat follow the /proc link to the open file itself rather than
    // link the symbolic link.
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, int* keptFd)
{
    FileReplacement replacement(path, kNewFileMode);
    // Each step returns 0 on success, and the first failure stops the chain before the file is
    // renamed into place.
    if (replacement.Open() != 0 || replacement.Write(bytes.data(), bytes.size()) != 0 ||
        replacement.Commit() != 0)
        return false;
    if (keptFd)
        *keptFd = replacement.TakeFd();
    return true;
}

bool IsWriteTemporaryName(std::string_view name, std::string_view fileName)
{
    // Example: for fileName "win.ini", "win.ini.a1B2c3" has length 7 + 1 + 6 = 14 and matches,
    // while "win.ini.tmp" does not.
    if (name.size() != fileName.size() + 1 + kTemporarySuffixLength ||
        name.substr(0, fileName.size()) != fileName || name[fileName.size()] != '.')
        return false;
    for (const char c : name.substr(fileName.size() + 1))
        if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            return false;
    return true;
}

FileSignature SignatureOfPath(const std::string& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
    {
        FileSignature unreadable;
        // A missing file gives exists false with error 0; any other stat failure keeps its errno.
        unreadable.error = errno == ENOENT ? 0 : errno;
        return unreadable;
    }
    return FromStat(st);
}

FileSignature SignatureOfFd(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return {};
    return FromStat(st);
}

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size())
    {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
        {
            extra = 1;
            cp = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            extra = 2;
            cp = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            extra = 3;
            cp = lead & 0x07;
        }
        else
            return false;
        // The last continuation byte, at i + extra, must lie inside the text.
        if (i + extra >= bytes.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
        {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Indexed by the count of continuation bytes, this rejects overlong forms: C0 80 decodes
        // to 0, below 0x80. The check also rejects surrogate halves, and leads F5 to F7, which
        // pass the mask but exceed 0x10FFFF.
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}
