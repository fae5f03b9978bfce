#include "backup/StagingFolder.h"

#include <cstdlib>
#include <filesystem>

namespace corvane::records
{

StagingFolder::StagingFolder(const std::string& parent)
{
    std::string pattern = (std::filesystem::path(parent) / ".corvane-restore-XXXXXX").string();
    if (::mkdtemp(pattern.data()))
        m_path = pattern + "/";
}

StagingFolder::~StagingFolder()
{
    if (!m_path.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

} // namespace corvane::records
