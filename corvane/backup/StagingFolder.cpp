/*
 * Makes a uniquely named folder under the parent with mkdtemp, keeps its path with a trailing '/'
 * only when that succeeds, and on destruction removes it and everything in it, ignoring errors.
 */
#include "backup/StagingFolder.h"

#include <cstdlib>
#include <filesystem>

namespace corvane::records
{

StagingFolder::StagingFolder(const std::string& parent)
{
    std::string pattern =
        (std::filesystem::path(parent) / (std::string(kNamePrefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()))
        m_path = pattern + "/";
}

bool StagingFolder::IsStagingName(const std::string& name)
{
    return name.rfind(kNamePrefix, 0) == 0;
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
