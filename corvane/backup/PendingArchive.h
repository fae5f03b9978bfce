#pragma once
// The backup archive being written: under a name of its own beside the
// target, put in place only once it is complete, so that a backup that fails
// or is cancelled leaves an earlier backup of the same name as it was. A
// target that is no regular file (a device) is written directly.

#include <string>

namespace corvane::records
{

class PendingArchive
{
public:
    explicit PendingArchive(std::string target);
    PendingArchive(const PendingArchive&) = delete;
    PendingArchive& operator=(const PendingArchive&) = delete;
    // Removes the partial archive unless it was committed.
    ~PendingArchive();

    // The descriptor, for the zip writer to own; -1 when nothing could be
    // opened.
    int Take();
    const std::string& WrittenPath() const { return m_temporary.empty() ? m_target : m_temporary; }
    // Puts the complete archive in the target's place.
    bool Commit();

private:
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
};

} // namespace corvane::records
