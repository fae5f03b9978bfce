#pragma once
// A module of the program: a shared library of its own (the 3D display, the
// web view) that is loaded with dlopen the first time it is needed, so that
// a start does not load what it brings. It is looked for beside the
// program's other libraries where the program is installed, else where the
// build made it, and is never closed: its windows and their code live to
// the program's end.

#include <string>
#include <vector>

namespace ProgramModule
{
// Where the module `fileName` may be: the installed program's library
// folder, then `builtPath` (empty when the build names none).
std::vector<std::string> Candidates(const std::string& fileName, const std::string& builtPath);

// The symbol `symbol` of the first of `paths` that exists, or null with a
// message for the user in `error`: the module `what` ("3D display") does
// not load, is not the program's, or is not installed (`fileName`).
void* LoadSymbol(const std::vector<std::string>& paths, const char* symbol,
                 const std::string& what, const std::string& fileName, std::string& error);
} // namespace ProgramModule
