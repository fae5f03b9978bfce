#pragma once
// The private folder a restore extracts into before it replaces anything:
// made with a unique name inside the data folder it restores into (so the
// final moves stay on one disk, and nothing is made outside that folder) and
// removed with everything in it when the restore ends, whether it finished,
// failed or was cancelled. A folder left by a restore that was killed is no
// data: backups leave it out.

#include <string>

namespace corvane::records
{

class StagingFolder
{
public:
    static constexpr const char* kNamePrefix = ".corvane-restore-";

    explicit StagingFolder(const std::string& parent);
    // Whether a file or folder name is one a staging folder is made under.
    static bool IsStagingName(const std::string& name);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // False when the folder could not be made.
    bool Ok() const { return !m_path.empty(); }
    // The folder with a trailing '/'.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace corvane::records
