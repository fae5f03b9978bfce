#include "editors/ui/WebViewModule.h"

#include "document/ApplicationPaths.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

// The module in the build tree (set by the build); installed, it is one of
// the program's libraries loaded by name.
#ifndef CORVANE_WEBVIEW_BUILT
#define CORVANE_WEBVIEW_BUILT ""
#endif

namespace
{
constexpr const char* kModuleName = "libcorvane_webview.so";

std::vector<std::string> Candidates()
{
    std::vector<std::string> paths;
    // Beside the program's other libraries loaded by name, where it is
    // installed; then where the build made it.
    const ApplicationPaths::ProgramLayout layout =
        ApplicationPaths::FindProgramLayout(ApplicationPaths::ProgramFolder());
    if (!layout.libraries.empty())
        paths.push_back((std::filesystem::path(layout.libraries) / kModuleName).string());
    if (*CORVANE_WEBVIEW_BUILT)
        paths.push_back(CORVANE_WEBVIEW_BUILT);
    return paths;
}

struct LoadedModule
{
    NewWebViewBrowserFunction make = nullptr;
    std::string error;
};

LoadedModule LoadOnce()
{
    LoadedModule loaded;
    for (const std::string& path : Candidates())
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        // Never closed: its views and their code live to the program's end.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
        {
            const char* reason = ::dlerror();
            loaded.error = reason != nullptr ? reason : path + " does not load";
            return loaded;
        }
        loaded.make =
            reinterpret_cast<NewWebViewBrowserFunction>(::dlsym(module, kNewWebViewBrowserSymbol));
        if (loaded.make == nullptr)
            loaded.error = path + " is not the program's web view module";
        return loaded;
    }
    loaded.error = "The web view module (libcorvane_webview.so) is not installed with the program.";
    return loaded;
}
} // namespace

namespace WebViewModule
{
NewWebViewBrowserFunction Load(std::string& error)
{
    static std::once_flag once;
    static LoadedModule loaded;
    std::call_once(once, [] { loaded = LoadOnce(); });
    error = loaded.error;
    return loaded.make;
}
} // namespace WebViewModule
