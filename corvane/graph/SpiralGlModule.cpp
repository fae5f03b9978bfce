#include "graph/SpiralGlModule.h"

#include "document/ProgramModule.h"

#include <mutex>

// The module in the build tree (set by the build); installed, it is one of
// the program's libraries.
#ifndef CORVANE_SPIRAL_BUILT
#define CORVANE_SPIRAL_BUILT ""
#endif

namespace
{
constexpr const char* kModuleName = "libcorvane_spiral.so";
} // namespace

namespace SpiralGlModule
{
const SpiralGlExports* LoadFrom(const std::vector<std::string>& paths, std::string& error)
{
    const auto exports = reinterpret_cast<SpiralGlExportsFunction>(
        ProgramModule::LoadSymbol(paths, kSpiralGlExportsSymbol, "3D display", kModuleName, error));
    if (exports == nullptr)
        return nullptr;
    // A library that has the name but gives no functions is not ours either.
    const SpiralGlExports* functions = exports();
    if (functions == nullptr)
        error = "The 3D display module gives none of its functions.";
    return functions;
}

const SpiralGlExports* Load(std::string& error)
{
    static std::once_flag once;
    static const SpiralGlExports* exports = nullptr;
    static std::string reason;
    std::call_once(once, [] {
        exports = LoadFrom(ProgramModule::Candidates(kModuleName, CORVANE_SPIRAL_BUILT), reason);
    });
    error = reason;
    return exports;
}
} // namespace SpiralGlModule
