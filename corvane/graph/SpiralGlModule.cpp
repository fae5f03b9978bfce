#include "graph/SpiralGlModule.h"

#include "document/ApplicationPaths.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>

// The module in the build tree (set by the build); installed, it is one of
// the program's libraries.
#ifndef CORVANE_SPIRAL_BUILT
#define CORVANE_SPIRAL_BUILT ""
#endif

namespace
{
constexpr const char* kModuleName = "libcorvane_spiral.so";

std::vector<std::string> Candidates()
{
    std::vector<std::string> paths;
    const ApplicationPaths::ProgramLayout layout =
        ApplicationPaths::FindProgramLayout(ApplicationPaths::ProgramFolder());
    if (!layout.libraries.empty())
        paths.push_back((std::filesystem::path(layout.libraries) / kModuleName).string());
    if (*CORVANE_SPIRAL_BUILT)
        paths.push_back(CORVANE_SPIRAL_BUILT);
    return paths;
}
} // namespace

namespace SpiralGlModule
{
const SpiralGlExports* LoadFrom(const std::vector<std::string>& paths, std::string& error)
{
    for (const std::string& path : paths)
    {
        std::error_code missing;
        if (!std::filesystem::is_regular_file(path, missing))
            continue;
        // Never closed: its windows and their code live to the program's end.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
        {
            const char* reason = ::dlerror();
            error = "The 3D display module does not load: " +
                    (reason != nullptr ? std::string(reason) : path);
            return nullptr;
        }
        const auto exports =
            reinterpret_cast<SpiralGlExportsFunction>(::dlsym(module, kSpiralGlExportsSymbol));
        if (exports == nullptr || exports() == nullptr)
        {
            error = path + " is not the program's 3D display module";
            return nullptr;
        }
        error.clear();
        return exports();
    }
    error = "The 3D display module (libcorvane_spiral.so) is not installed with the program.";
    return nullptr;
}

const SpiralGlExports* Load(std::string& error)
{
    static std::once_flag once;
    static const SpiralGlExports* exports = nullptr;
    static std::string reason;
    std::call_once(once, [] { exports = LoadFrom(Candidates(), reason); });
    error = reason;
    return exports;
}
} // namespace SpiralGlModule
