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
std::vector<std::string> SplitTabs(const std::string& line);
std::vector<std::string> SplitLines(const std::string& text);

} // namespace corvane::records::test
