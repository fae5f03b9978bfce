#include "backup/PendingArchive.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace corvane::records
{

PendingArchive::PendingArchive(std::string target) : m_target(std::move(target))
{
    struct stat st
    {
    };
    if (::stat(m_target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    {
        m_fd = ::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return;
    }
    std::random_device device;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt)
    {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".part-%06x", device() & 0xFFFFFFu);
        m_temporary = m_target + suffix;
        // Mode 0666 less the umask, as the archive made in place would get.
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        m_temporary.clear();
}

PendingArchive::~PendingArchive()
{
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

int PendingArchive::Take()
{
    return std::exchange(m_fd, -1);
}

bool PendingArchive::Commit()
{
    if (m_temporary.empty())
        return true;
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return false;
    m_temporary.clear();
    return true;
}

} // namespace corvane::records
