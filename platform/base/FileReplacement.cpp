#include "base/FileReplacement.h"

#include <cerrno>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr std::string_view kDefaultLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kDefaultSuffixLength = 6;
constexpr int kTemporaryNameAttempts = 100;

FileReplacement::StepHook g_stepHook = nullptr;

void Reached(FileReplacement::Step step)
{
    if (g_stepHook != nullptr)
        g_stepHook(step);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Best effort: the new file is already in place, so a failure here
    // must not make the caller think the old one is still there.
    (void)::fsync(fd);
    ::close(fd);
}
} // namespace

FileReplacement::StepHook FileReplacement::SetStepHookForTests(StepHook hook)
{
    return std::exchange(g_stepHook, hook);
}

FileReplacement::FileReplacement(std::string target, mode_t newFileMode)
    : m_target(std::move(target)), m_folder(FolderOf(m_target)), m_newFileMode(newFileMode),
      m_prefix(m_target + "."), m_letters(kDefaultLetters), m_length(kDefaultSuffixLength)
{
}

FileReplacement::~FileReplacement()
{
    if (!m_committed)
        Discard();
    else if (m_fd >= 0)
        ::close(m_fd);
}

void FileReplacement::SetTemporaryName(std::string prefix, std::string_view letters,
                                       std::size_t length)
{
    m_prefix = std::move(prefix);
    m_letters = letters;
    m_length = length;
}

std::string FileReplacement::NextTemporaryName()
{
    static thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, m_letters.size() - 1);
    std::string name = m_prefix;
    for (std::size_t i = 0; i < m_length; ++i)
        name += m_letters[pick(generator)];
    return name;
}

int FileReplacement::OpenNamed()
{
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt)
    {
        m_temporary = NextTemporaryName();
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, m_newFileMode);
        if (m_fd >= 0)
            return 0;
        if (errno != EEXIST)
            break;
    }
    const int error = m_fd < 0 && errno != 0 ? errno : EEXIST;
    m_temporary.clear();
    return error;
}

int FileReplacement::Open()
{
    // The unnamed file vanishes with the process if it dies before the file
    // is complete; where the file system cannot make one, a named one is
    // made (and says why neither can be made).
    if (m_unnamedAllowed)
        m_fd = ::open(m_folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, m_newFileMode);
    if (m_fd < 0)
    {
        if (const int error = OpenNamed(); error != 0)
            return error;
    }
    struct stat old
    {
    };
    if (::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(m_fd, old.st_mode & 07777) != 0)
    {
        const int error = errno;
        Discard();
        return error;
    }
    return 0;
}

int FileReplacement::Write(const void* bytes, std::size_t size)
{
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0)
    {
        const ssize_t n = ::write(m_fd, next, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        next += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int FileReplacement::LinkUnnamed()
{
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt)
    {
        m_temporary = NextTemporaryName();
        // Linking through /proc needs no privilege, unlike AT_EMPTY_PATH,
        // which is the way left without /proc.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_temporary.c_str(), AT_SYMLINK_FOLLOW) ==
                0 ||
            (errno == ENOENT &&
             ::linkat(m_fd, "", AT_FDCWD, m_temporary.c_str(), AT_EMPTY_PATH) == 0))
            return 0;
        if (errno != EEXIST)
            break;
    }
    const int error = errno != 0 ? errno : EEXIST;
    m_temporary.clear();
    return error;
}

int FileReplacement::Commit(const std::function<void()>& beforeRename)
{
    const auto fail = [this](int error)
    {
        Discard();
        return error;
    };
    if (m_fd < 0)
        return EBADF;
    Reached(Step::Written);
    if (::fsync(m_fd) != 0)
        return fail(errno);
    Reached(Step::Synced);
    if (beforeRename)
        beforeRename();
    // An unnamed file gets its name only now, so a writer killed before
    // leaves nothing behind, and one killed between here and the rename
    // leaves a complete file under a temporary name.
    if (m_temporary.empty())
    {
        if (const int error = LinkUnnamed(); error != 0)
            return fail(error);
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return fail(errno);
    m_temporary.clear();
    m_committed = true;
    Reached(Step::Renamed);
    SyncFolder(m_folder);
    return 0;
}

int FileReplacement::TakeFd()
{
    return m_committed ? std::exchange(m_fd, -1) : -1;
}

void FileReplacement::Discard()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

int FileReplacement::Replace(const std::string& target, std::string_view bytes, mode_t newFileMode)
{
    FileReplacement replacement(target, newFileMode);
    if (const int error = replacement.Open(); error != 0)
        return error;
    if (const int error = replacement.Write(bytes.data(), bytes.size()); error != 0)
        return error;
    return replacement.Commit();
}
