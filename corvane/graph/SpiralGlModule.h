#pragma once
// The 3D spiral module (libcorvane_spiral.so, graph/gl/), loaded the first
// time the spiral is shown, printed or captured: beside the program's other
// libraries where it is installed, else where the build made it.

#include "graph/spiral/SpiralGl.h"

#include <string>
#include <vector>

namespace SpiralGlModule
{
// The module's functions, loaded once; null, with a message for the user
// in `error`, when the module is missing or does not load.
const SpiralGlExports* Load(std::string& error);
// The same from the first of `paths` that exists, every call anew.
const SpiralGlExports* LoadFrom(const std::vector<std::string>& paths, std::string& error);
} // namespace SpiralGlModule
