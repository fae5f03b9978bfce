#pragma once
// One hive and the file that keeps it. Every call first checks (one stat)
// whether another process replaced the file and, if so, reads it again into
// the same key objects, so open handles follow. A write takes the file's
// lock, reads the newest file, applies the change and saves the whole hive
// through a temporary file renamed into place. A damaged file loads as far
// as it can be read and is kept as "<file>.damaged" as soon as it is found,
// so it is never written over; a notice for the user says so once.

#include "registry/FileUtil.h"
#include "registry/LockedFile.h"
#include "registry/RegKeyNode.h"

#include <memory>
#include <string>

class RegistryHive
{
public:
    // A hive file larger than this is not read (and is kept, not overwritten).
    static constexpr std::size_t kMaxFileSize = 64 * 1024 * 1024;

    // `rootName` names the root in the file ("HKEY_CURRENT_USER").
    explicit RegistryHive(std::string rootName);
    ~RegistryHive();
    RegistryHive(const RegistryHive&) = delete;
    RegistryHive& operator=(const RegistryHive&) = delete;

    const std::shared_ptr<RegKeyNode>& Root() const { return m_root; }
    const std::string& Path() const { return m_path; }

    // Points the hive at another file: the keys read so far count as deleted.
    // True when the path changed.
    bool SetPath(const std::string& path);
    // Reads the file again when it changed; true when it did.
    bool Refresh();

    // A write: BeginWrite locks the file and brings the hive up to date
    // (false when the file cannot be locked or its folder made); the caller
    // changes keys, calls MarkDirty, and EndWrite saves (commit) or goes back
    // to the file's contents (no commit). Writes nest: only the outermost
    // EndWrite saves, and a nested one without commit makes it go back.
    bool BeginWrite();
    void MarkDirty() { m_dirty = true; }
    bool EndWrite(bool commit);
    bool InWrite() const { return m_writeDepth > 0; }

    // The damaged file found last, once: where it was, what was wrong and
    // where its copy is (empty when no copy could be made).
    struct DamageNotice
    {
        std::string damagedPath;
        std::string problem;
        std::string keptPath;
    };
    DamageNotice TakeDamageNotice();

private:
    void Load();
    bool Save();
    // Keeps the damaged file (the one open on `fd`, or the one at the path
    // with -1) under a new name; the name, or empty when it failed.
    std::string KeepDamagedFile(int fd);
    void RemoveStaleTemporaries() const;
    void HoldFd(int fd);

    std::string m_rootName;
    std::string m_path;
    std::shared_ptr<RegKeyNode> m_root;
    FileSignature m_signature;
    // The file last read or written stays open so that its inode number is
    // not reused by a later file, which would hide a change from Refresh.
    int m_heldFd = -1;
    bool m_damaged = false;
    std::string m_damagedBytes;
    FileSignature m_keptSignature;     // the damaged file last kept aside
    FileSignature m_reportedSignature; // the damaged file last reported
    DamageNotice m_damageNotice;
    std::unique_ptr<LockedFile> m_lock;
    int m_writeDepth = 0;
    bool m_dirty = false;
    bool m_rollback = false;
};
