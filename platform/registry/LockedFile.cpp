#include "registry/LockedFile.h"

#include "registry/FileUtil.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
constexpr int kMaxAttempts = 100;
} // namespace

LockedFile::LockedFile(const std::string& path, bool create)
{
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt)
    {
        // Never waits in open() for a FIFO's writer; the lock is on whatever
        // stands there, and its readers refuse what is not a regular file.
        const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (create ? O_CREAT : 0);
        const int fd = ::open(path.c_str(), flags, kNewFileMode);
        if (fd < 0)
        {
            m_missing = errno == ENOENT;
            return;
        }
        int locked;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0)
        {
            ::close(fd);
            return;
        }
        // Another writer may have renamed a new file into place while this
        // one waited for the lock: then lock that one instead.
        const FileSignature held = SignatureOfFd(fd);
        const FileSignature named = SignatureOfPath(path);
        if (named.exists && held.device == named.device && held.inode == named.inode)
        {
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
}

LockedFile::~LockedFile()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing releases the lock
}
