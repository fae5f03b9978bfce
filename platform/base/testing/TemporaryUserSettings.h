#pragma once
// Points $XDG_CONFIG_HOME at a fresh temporary folder while it lives, so a
// test's COM port map (and every other per-user setting) starts empty and
// the user's own settings stay untouched. Processes started meanwhile
// inherit the folder, so a simulator program maps its port there too.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class TemporaryUserSettings
{
public:
    TemporaryUserSettings()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane-sim-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data()) ? pattern : std::string();
        if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
        {
            m_previous = previous;
            m_hadPrevious = true;
        }
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
    }
    ~TemporaryUserSettings()
    {
        if (m_hadPrevious)
            ::setenv("XDG_CONFIG_HOME", m_previous.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TemporaryUserSettings(const TemporaryUserSettings&) = delete;
    TemporaryUserSettings& operator=(const TemporaryUserSettings&) = delete;

    const std::string& Root() const { return m_root; }

private:
    std::string m_root;
    std::string m_previous;
    bool m_hadPrevious = false;
};
