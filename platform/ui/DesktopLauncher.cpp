/*
 * Starts the desktop's helper programs from an argument vector, or hands the vector to a runner
 * installed through SetRunner. OpenFile, OpenUrl and MailFile build the vector and go through Run.
 * The real start first checks that argv[0] is an executable on the PATH. It then starts the
 * program asynchronously with a WatchedProgram attached, which passes a nonzero exit status to the
 * caller's handler. All calls share one installed runner, and DescribeStatus turns such a status
 * into words for the user.
 */
#include "ui/DesktopLauncher.h"

#include <wx/process.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace
{
// A function-local static, so the runner exists on first use whatever the order of static
// initialisation; it stays empty until SetRunner installs one.
CDesktopLauncher::Runner& InstalledRunner()
{
    static CDesktopLauncher::Runner runner;
    return runner;
}

// Hears the end of a started program on the window thread and deletes
// itself then.
class WatchedProgram : public wxProcess
{
public:
    explicit WatchedProgram(CDesktopLauncher::FailureHandler failed) : m_failed(std::move(failed))
    {
    }
    // Status 0 is success and is not reported. The object deletes itself here, so it must be made
    // with new and must not be touched once wxExecute has taken it.
    void OnTerminate(int, int status) override
    {
        if (status != 0 && m_failed)
            m_failed(status);
        delete this;
    }

private:
    CDesktopLauncher::FailureHandler m_failed;
};

bool StartProgram(const std::vector<std::string>& argv, CDesktopLauncher::FailureHandler failed)
{
    if (argv.empty() || !CDesktopLauncher::IsProgramAvailable(argv[0]))
        return false;
    std::vector<const char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv)
        arguments.push_back(argument.c_str());
    // wxExecute takes a null-terminated array of C strings; the pointers stay valid because argv
    // outlives the call.
    arguments.push_back(nullptr);
    auto* watch = new WatchedProgram(std::move(failed));
    if (wxExecute(arguments.data(), wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE, watch) > 0)
        return true;
    // Not started: the process object was never handed over.
    delete watch;
    return false;
}

std::string Absolute(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // On failure the path is returned unchanged rather than empty.
    return error ? path : absolute.string();
}
} // namespace

CDesktopLauncher::Runner CDesktopLauncher::SetRunner(Runner runner)
{
    // The old runner is moved out before the new one goes in, so a test can put it back by passing
    // the return value to SetRunner again.
    Runner previous = std::move(InstalledRunner());
    InstalledRunner() = std::move(runner);
    return previous;
}

bool CDesktopLauncher::IsProgramAvailable(const std::string& program)
{
    // A name with a slash is refused, so only a bare name searched on the PATH counts:
    // "/usr/bin/xdg-open" gives false.
    if (program.empty() || program.find('/') != std::string::npos)
        return false;
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    const std::string folders = path;
    size_t start = 0;
    // The `<=` lets a trailing entry be seen: for "/bin:", the first pass tries "/bin/<program>",
    // the second finds the empty entry at 5..5, and start becomes 6, ending the loop.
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

bool CDesktopLauncher::Run(const std::vector<std::string>& argv, FailureHandler failed)
{
    // An installed runner gets only the vector, so `failed` is never called on that path.
    if (const Runner& runner = InstalledRunner())
        return runner(argv);
    return StartProgram(argv, std::move(failed));
}

bool CDesktopLauncher::OpenFile(const std::string& path, FailureHandler failed)
{
    return Run({kOpenProgram, Absolute(path)}, std::move(failed));
}

bool CDesktopLauncher::OpenUrl(const std::string& url, FailureHandler failed)
{
    return Run({kOpenProgram, url}, std::move(failed));
}

bool CDesktopLauncher::MailFile(const std::string& path, FailureHandler failed)
{
    return Run({kMailProgram, "--attach", Absolute(path)}, std::move(failed));
}

std::string CDesktopLauncher::DescribeStatus(int status)
{
    // The exit statuses the desktop's xdg tools share.
    switch (status)
    {
    case 1:
        return "it was given arguments it does not take";
    case 2:
        return "the file it was given does not exist";
    case 3:
        return "the desktop has no program behind it for this";
    case 4:
        return "the program behind it failed";
    default:
        // Any other status, 5 for example, gives "it ended with status 5".
        return "it ended with status " + std::to_string(status);
    }
}
