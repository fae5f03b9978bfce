#include "registry/RegistryHive.h"

#include "registry/RegFileCodec.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr std::size_t kProblemsShown = 5;
constexpr int kMaxDamagedCopies = 1000;
constexpr std::string_view kTooLarge = "the file is too large";
constexpr std::string_view kUnreadable = "the file cannot be read";

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool Exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}
} // namespace

RegistryHive::RegistryHive(std::string rootName)
    : m_rootName(std::move(rootName)), m_root(std::make_shared<RegKeyNode>())
{
}

RegistryHive::~RegistryHive()
{
    HoldFd(-1);
}

bool RegistryHive::SetPath(const std::string& path)
{
    if (path == m_path)
        return false;
    m_root->Clear();
    m_path = path;
    m_signature = {};
    m_damaged = false;
    m_damagedBytes.clear();
    HoldFd(-1);
    return true;
}

bool RegistryHive::Refresh()
{
    if (m_writeDepth > 0 || m_path.empty())
        return false;
    if (SignatureOfPath(m_path) == m_signature)
        return false;
    Load();
    return true;
}

void RegistryHive::Load()
{
    std::string bytes;
    FileSignature signature;
    FileReadResult result = FileReadResult::Missing;
    const int fd = m_path.empty() ? -1 : ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        signature = SignatureOfFd(fd);
        result = ReadWholeFile(fd, kMaxFileSize, bytes);
        HoldFd(fd);
    }
    else if (errno != ENOENT)
        result = FileReadResult::Failed;

    RegKeyNode loaded;
    std::vector<std::string> problems;
    if (result == FileReadResult::Ok)
        RegFileCodec::Parse(bytes, m_rootName, loaded, problems);
    else if (result == FileReadResult::TooLarge)
        problems.emplace_back(kTooLarge);
    else if (result == FileReadResult::Failed)
        problems.emplace_back(kUnreadable);
    m_root->Reconcile(loaded);
    m_signature = signature;
    m_damaged = !problems.empty();
    m_damagedBytes = m_damaged ? std::move(bytes) : std::string();
    if (m_damaged)
    {
        std::fprintf(stderr, "corvane: %s is damaged; what could be read is used:\n",
                     m_path.c_str());
        for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i)
            std::fprintf(stderr, "  %s\n", problems[i].c_str());
    }
}

bool RegistryHive::KeepDamagedFile()
{
    std::string copy = m_path + ".damaged";
    for (int n = 1; Exists(copy) && n < kMaxDamagedCopies; ++n)
        copy = m_path + ".damaged-" + std::to_string(n);
    if (Exists(copy))
        return false;
    // A hard link keeps the file as it is, whatever could be read of it.
    if (::link(m_path.c_str(), copy.c_str()) != 0)
    {
        if (m_damagedBytes.empty() || !ReplaceFileAtomically(copy, m_damagedBytes))
            return false;
    }
    std::fprintf(stderr, "corvane: the damaged %s was kept as %s\n", m_path.c_str(), copy.c_str());
    return true;
}

bool RegistryHive::Save()
{
    if (m_damaged && Exists(m_path) && !KeepDamagedFile())
        return false;
    int fd = -1;
    if (!ReplaceFileAtomically(m_path, RegFileCodec::Format(*m_root, m_rootName), &fd))
        return false;
    // The new file is unlocked once it is in place, so another writer may
    // already have replaced it: the signature must be the written file's own.
    m_signature = SignatureOfFd(fd);
    HoldFd(fd);
    m_damaged = false;
    m_damagedBytes.clear();
    return true;
}

bool RegistryHive::BeginWrite()
{
    if (m_writeDepth > 0)
    {
        ++m_writeDepth;
        return true;
    }
    if (m_path.empty() || !MakeFolders(FolderOf(m_path)))
        return false;
    m_lock = std::make_unique<LockedFile>(m_path, true);
    if (!m_lock->IsLocked())
    {
        m_lock.reset();
        return false;
    }
    if (SignatureOfPath(m_path) != m_signature)
        Load();
    m_writeDepth = 1;
    m_dirty = false;
    m_rollback = false;
    return true;
}

bool RegistryHive::EndWrite(bool commit)
{
    if (m_writeDepth == 0)
        return false;
    if (!commit)
        m_rollback = true;
    if (--m_writeDepth > 0)
        return true;
    bool saved = true;
    if (m_dirty)
    {
        saved = !m_rollback && Save();
        if (!saved)
            Load(); // back to what the file holds
    }
    m_lock.reset();
    m_dirty = false;
    const bool ok = saved && !m_rollback;
    m_rollback = false;
    return ok;
}

void RegistryHive::HoldFd(int fd)
{
    if (m_heldFd >= 0 && m_heldFd != fd)
        ::close(m_heldFd);
    m_heldFd = fd;
}
