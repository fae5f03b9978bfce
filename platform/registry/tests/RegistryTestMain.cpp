// The registry tests' program. Run with CORVANE_REGISTRY_CHILD set, it is the
// second process of a sharing test: it does the job the variable names and
// exits, so one process can watch another's writes.

#include "registry/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

LONG SetString(HKEY key, const std::string& name, const std::string& value)
{
    return RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1));
}

// "set|<key>|<name>|<value>": one string value.
// "many|<key>|<prefix>|<count>": values <prefix>0 .. <prefix><count-1>, one write each.
int RunChildJob(const std::string& job)
{
    const std::vector<std::string> parts = Split(job, '|');
    if (parts.size() != 4)
        return 2;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, parts[1].c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 3;
    int failures = 0;
    if (parts[0] == "set")
        failures += SetString(key, parts[2], parts[3]) != ERROR_SUCCESS;
    else if (parts[0] == "many")
    {
        const int count = std::atoi(parts[3].c_str());
        for (int i = 0; i < count; ++i)
            failures +=
                SetString(key, parts[2] + std::to_string(i), std::to_string(i)) != ERROR_SUCCESS;
    }
    else
        return 2;
    RegCloseKey(key);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (const char* job = std::getenv("CORVANE_REGISTRY_CHILD"))
        return RunChildJob(job);
    // Whatever a test forgets, the user's own configuration stays untouched.
    std::string fallback =
        (std::filesystem::temp_directory_path() / "corvane-registry-main-XXXXXX").string();
    if (::mkdtemp(fallback.data()))
        ::setenv("XDG_CONFIG_HOME", fallback.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(fallback, ignored);
    return result;
}
