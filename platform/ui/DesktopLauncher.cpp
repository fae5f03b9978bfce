#include "ui/DesktopLauncher.h"

#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace
{
CDesktopLauncher::Runner& InstalledRunner()
{
    static CDesktopLauncher::Runner runner;
    return runner;
}

bool StartProgram(const std::vector<std::string>& argv)
{
    if (argv.empty() || !CDesktopLauncher::IsProgramAvailable(argv[0]))
        return false;
    std::vector<const char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv)
        arguments.push_back(argument.c_str());
    arguments.push_back(nullptr);
    return wxExecute(arguments.data(), wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE) > 0;
}

std::string Absolute(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}
} // namespace

CDesktopLauncher::Runner CDesktopLauncher::SetRunner(Runner runner)
{
    Runner previous = std::move(InstalledRunner());
    InstalledRunner() = std::move(runner);
    return previous;
}

bool CDesktopLauncher::IsProgramAvailable(const std::string& program)
{
    if (program.empty() || program.find('/') != std::string::npos)
        return false;
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    const std::string folders = path;
    size_t start = 0;
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty entry is the current folder, which is not searched here.
        if (end > start)
        {
            const std::string candidate = folders.substr(start, end - start) + "/" + program;
            std::error_code error;
            if (std::filesystem::is_regular_file(candidate, error) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return true;
        }
        start = end + 1;
    }
    return false;
}

bool CDesktopLauncher::Run(const std::vector<std::string>& argv)
{
    if (const Runner& runner = InstalledRunner())
        return runner(argv);
    return StartProgram(argv);
}

bool CDesktopLauncher::OpenFile(const std::string& path)
{
    return Run({kOpenProgram, Absolute(path)});
}

bool CDesktopLauncher::MailFile(const std::string& path)
{
    return Run({kMailProgram, "--attach", Absolute(path)});
}
