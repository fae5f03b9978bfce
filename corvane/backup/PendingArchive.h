#pragma once
// The backup archive being written: under a name of its own beside the
// target, put in place only once it is complete (FileReplacement), so that a
// backup that fails, is cancelled or is killed leaves an earlier backup of
// the same name as it was. A target that is no regular file (a device) is
// written directly.

#include "base/FileReplacement.h"

#include <optional>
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
    const std::string& WrittenPath() const;
    // Puts the complete archive in the target's place.
    bool Commit();

private:
    std::string m_target;
    // Absent when the target is written directly.
    std::optional<FileReplacement> m_replacement;
    int m_fd = -1;
};

} // namespace corvane::records
