#pragma once
// Points $XDG_CONFIG_HOME at a fresh temporary folder for one test, so the
// per-user hive (and the COM port map in it) starts empty and no test
// touches the user's own settings.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class TempUserSettings
{
public:
    TempUserSettings()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane-serial-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data()) ? pattern : std::string();
        if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
        {
            m_previous = previous;
            m_hadPrevious = true;
        }
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
    }
    ~TempUserSettings()
    {
        if (m_hadPrevious)
            ::setenv("XDG_CONFIG_HOME", m_previous.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TempUserSettings(const TempUserSettings&) = delete;
    TempUserSettings& operator=(const TempUserSettings&) = delete;

    const std::string& Root() const { return m_root; }

private:
    std::string m_root;
    std::string m_previous;
    bool m_hadPrevious = false;
};
