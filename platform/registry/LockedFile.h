#pragma once
// An exclusive advisory lock (flock) on a file that is replaced by renaming:
// after locking, the path is checked to still name the locked file, so a
// writer never works on a file another writer has just replaced. Held for
// the object's lifetime.

#include <string>

class LockedFile
{
public:
    // With `create`, a missing file is created empty; otherwise a missing file
    // leaves the object unlocked with Missing() true.
    LockedFile(const std::string& path, bool create);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    bool IsLocked() const { return m_fd >= 0; }
    bool Missing() const { return m_missing; }
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_missing = false;
};
