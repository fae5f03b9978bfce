/*
 * Each instance makes its own folder with mkdtemp, saves both variables as they were, points
 * XDG_CONFIG_HOME at the folder and unsets CORVANE_MACHINE_HIVE. The destructor puts both
 * variables back and deletes the folder with everything in it. Folder and HivePath name where the
 * tests find the user hive under that root, and ReadFile and WriteFile let them inspect it or
 * plant bytes in it.
 */
#pragma once
// Points $XDG_CONFIG_HOME at a fresh temporary folder for one test (and
// clears the machine hive variable), so no test touches the user's files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TempConfigHome
{
public:
    TempConfigHome()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string
        // passed through data().
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane-registry-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data()) ? pattern : std::string();
        // Both are read before setenv and unsetenv below change them, so the destructor can
        // restore what the process had.
        m_previous = Get("XDG_CONFIG_HOME");
        m_previousMachine = Get("CORVANE_MACHINE_HIVE");
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        ::unsetenv("CORVANE_MACHINE_HIVE");
    }
    ~TempConfigHome()
    {
        Restore("XDG_CONFIG_HOME", m_previous);
        Restore("CORVANE_MACHINE_HIVE", m_previousMachine);
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Folder() const { return m_root + "/corvane"; }
    std::string HivePath() const { return Folder() + "/HKCU.reg"; }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

private:
    // Tells an unset variable apart from one set to empty text, so Restore unsets the first
    // instead of leaving it set to empty.
    struct Saved
    {
        bool set = false;
        std::string value;
    };
    static Saved Get(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? Saved{true, value} : Saved{};
    }
    static void Restore(const char* name, const Saved& saved)
    {
        if (saved.set)
            ::setenv(name, saved.value.c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::string m_root;
    Saved m_previous;
    Saved m_previousMachine;
};
