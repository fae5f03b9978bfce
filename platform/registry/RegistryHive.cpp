#include "registry/RegistryHive.h"

#include "registry/RegFileCodec.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace
{
constexpr std::size_t kProblemsShown = 5;
constexpr int kMaxDamagedCopies = 1000;
constexpr std::string_view kTooLarge = "the file is too large";
constexpr std::string_view kUnreadable = "the file cannot be read";
constexpr std::string_view kNotRegular = "it is not a regular file";

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool Exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// The same file with the same contents; a new link to it changes neither.
bool SameFile(const FileSignature& a, const FileSignature& b)
{
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs;
}

// The same damage as the one the user was told of: the same file, or a name
// that still cannot be looked at for the same reason.
bool SameDamage(const FileSignature& a, const FileSignature& b)
{
    return a.exists ? SameFile(a, b) : a.error != 0 && a == b;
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
    m_keptSignature = {};
    m_reportedSignature = {};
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
    const int fd = m_path.empty() ? -1 : OpenForReading(m_path);
    const int openError = errno;
    if (fd >= 0)
    {
        signature = SignatureOfFd(fd);
        result = ReadWholeFile(fd, kMaxFileSize, bytes);
        HoldFd(fd);
    }
    else if (openError != ENOENT)
    {
        result = FileReadResult::Failed;
        // Known by its path, so that it is reported (and read) only once.
        signature = SignatureOfPath(m_path);
    }

    RegKeyNode loaded;
    std::vector<std::string> problems;
    if (result == FileReadResult::Ok)
        RegFileCodec::Parse(bytes, m_rootName, loaded, problems);
    else if (result == FileReadResult::TooLarge)
        problems.emplace_back(kTooLarge);
    else if (result == FileReadResult::NotRegular)
        problems.emplace_back(kNotRegular);
    else if (result == FileReadResult::Failed && fd < 0)
    {
        std::string reason = std::strerror(openError);
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
        problems.push_back(std::string(kUnreadable) + ": " + reason);
    }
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
        // The user hears of it once per damaged file, with where its copy
        // is; the copy is made now, from the very file that was read.
        if (!SameDamage(m_signature, m_reportedSignature))
        {
            m_reportedSignature = m_signature;
            m_damageNotice.damagedPath = m_path;
            m_damageNotice.problem = problems.front();
            m_damageNotice.keptPath = KeepDamagedFile(fd);
            // The new link changed the file's status time, not the file.
            if (fd >= 0)
                m_signature = SignatureOfFd(fd);
        }
    }
}

RegistryHive::DamageNotice RegistryHive::TakeDamageNotice()
{
    return std::exchange(m_damageNotice, {});
}

std::string RegistryHive::KeepDamagedFile(int fd)
{
    std::string copy = m_path + ".damaged";
    for (int n = 1; Exists(copy) && n < kMaxDamagedCopies; ++n)
        copy = m_path + ".damaged-" + std::to_string(n);
    if (Exists(copy))
        return {};
    // A hard link keeps the file as it is, whatever could be read of it;
    // through the open file it is the file that was read, even when another
    // process has replaced the name meanwhile.
    const bool linked =
        fd >= 0 ? LinkOpenFile(fd, copy) : ::link(m_path.c_str(), copy.c_str()) == 0;
    if (!linked && (m_damagedBytes.empty() || !ReplaceFileAtomically(copy, m_damagedBytes)))
        return {};
    m_keptSignature = m_signature;
    std::fprintf(stderr, "corvane: the damaged %s was kept as %s\n", m_path.c_str(), copy.c_str());
    return copy;
}

void RegistryHive::RemoveStaleTemporaries() const
{
    // Called under the file's lock: every writer of the file holds it while
    // its temporary exists, so one seen now belongs to a writer that died.
    const std::size_t slash = m_path.find_last_of('/');
    if (slash == std::string::npos)
        return;
    const std::string fileName = m_path.substr(slash + 1);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_path.substr(0, slash), error))
    {
        if (IsWriteTemporaryName(entry.path().filename().string(), fileName) &&
            entry.is_regular_file(error))
            std::filesystem::remove(entry.path(), error);
    }
}

bool RegistryHive::Save()
{
    // A damaged file is never written over before a copy of it is kept.
    if (m_damaged && Exists(m_path) && !SameFile(m_keptSignature, SignatureOfPath(m_path)) &&
        KeepDamagedFile(-1).empty())
        return false;
    RemoveStaleTemporaries();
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
    // A loop of symbolic links can be neither locked nor written through;
    // once it has been kept aside (and the user told) it makes way for a
    // new file, as any other damaged file does at the first write.
    if (m_damaged && m_signature.error == ELOOP && m_keptSignature == m_signature)
        ::unlink(m_path.c_str());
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
