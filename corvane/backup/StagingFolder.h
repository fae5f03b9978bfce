#pragma once
// The private folder a restore extracts into before it replaces anything:
// made with a unique name below a given parent (beside the data it will
// replace, so the final moves stay on one disk) and removed with everything
// in it when the restore ends, whether it finished, failed or was cancelled.

#include <string>

namespace corvane::records
{

class StagingFolder
{
public:
    explicit StagingFolder(const std::string& parent);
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
