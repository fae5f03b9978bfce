#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::records::test
{

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

struct CommandResult
{
    int status = -1;
    std::string output;
};

// Runs a shell command and collects its standard output and error.
CommandResult RunCommand(const std::string& command);

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// Sets a file's access and modification times to `seconds` since 1970.
bool SetModified(const std::filesystem::path& path, std::int64_t seconds);
std::string ReadFile(const std::filesystem::path& path);
// Fills a data folder with the names a shop's folder holds that are awkward
// for an archive: a ':' inside a name, a relative path of 280 bytes, UTF-8
// names, a read-only and an empty file, each with its own time.
void WriteAwkwardDataFolder(const std::filesystem::path& data);
std::vector<std::string> SplitTabs(const std::string& line);
std::vector<std::string> SplitLines(const std::string& text);

} // namespace corvane::records::test
