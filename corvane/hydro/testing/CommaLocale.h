#pragma once
// Switches the C library's number formatting to a locale with a decimal
// comma for the test's lifetime. When the machine has no such locale built,
// one is compiled into a temporary folder from the system's locale sources;
// Ok() is false when neither works, and the caller skips its check.

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

class CommaLocale
{
public:
    CommaLocale() : m_old(std::setlocale(LC_NUMERIC, nullptr))
    {
        m_ok = Set() || (Build() && Set());
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, m_old.c_str());
        if (!m_folder.empty())
        {
            ::unsetenv("LOCPATH");
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Ok() const { return m_ok; }

private:
    static bool Set()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        {
            if (std::setlocale(LC_NUMERIC, name) != nullptr)
                return *std::localeconv()->decimal_point == ',';
        }
        return false;
    }
    bool Build()
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("corvane-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        const std::string command = "localedef -i de_DE -f UTF-8 '" +
                                    (m_folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return false;
        ::setenv("LOCPATH", m_folder.c_str(), 1);
        return true;
    }

    std::string m_old;
    std::filesystem::path m_folder;
    bool m_ok = false;
};
