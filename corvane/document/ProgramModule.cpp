#include "document/ProgramModule.h"

#include "document/ApplicationPaths.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace ProgramModule
{
std::vector<std::string> Candidates(const std::string& fileName, const std::string& builtPath)
{
    std::vector<std::string> paths;
    const ApplicationPaths::ProgramLayout layout =
        ApplicationPaths::FindProgramLayout(ApplicationPaths::ProgramFolder());
    if (!layout.libraries.empty())
        paths.push_back((std::filesystem::path(layout.libraries) / fileName).string());
    if (!builtPath.empty())
        paths.push_back(builtPath);
    return paths;
}

void* LoadSymbol(const std::vector<std::string>& paths, const char* symbol,
                 const std::string& what, const std::string& fileName, std::string& error)
{
    for (const std::string& path : paths)
    {
        std::error_code missing;
        if (!std::filesystem::is_regular_file(path, missing))
            continue;
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
        {
            const char* reason = ::dlerror();
            error = "The " + what + " module does not load: " +
                    (reason != nullptr ? std::string(reason) : path);
            return nullptr;
        }
        void* found = ::dlsym(module, symbol);
        if (found == nullptr)
        {
            error = path + " is not the program's " + what + " module";
            return nullptr;
        }
        error.clear();
        return found;
    }
    error = "The " + what + " module (" + fileName + ") is not installed with the program.";
    return nullptr;
}
} // namespace ProgramModule
