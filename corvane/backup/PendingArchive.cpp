#include "backup/PendingArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace corvane::records
{

namespace
{
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::size_t kSuffixLength = 6;
} // namespace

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
    // A named temporary file: the backup leaves its own archive out of the
    // data it adds by the archive's path.
    m_replacement.emplace(m_target);
    m_replacement->SetTemporaryName(m_target + ".part-", kHexDigits, kSuffixLength);
    m_replacement->SetUnnamedTemporary(false);
    // The zip writer owns a descriptor of its own; the replacement keeps
    // another to sync the file with once the writer has closed its one.
    if (m_replacement->Open() == 0)
        m_fd = ::fcntl(m_replacement->Fd(), F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0)
        m_replacement.reset();
}

PendingArchive::~PendingArchive()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int PendingArchive::Take()
{
    return std::exchange(m_fd, -1);
}

const std::string& PendingArchive::WrittenPath() const
{
    // Once committed the archive is at the target.
    if (!m_replacement || m_replacement->TemporaryPath().empty())
        return m_target;
    return m_replacement->TemporaryPath();
}

bool PendingArchive::Commit()
{
    if (!m_replacement)
        return true;
    return m_replacement->Commit() == 0;
}

} // namespace corvane::records
