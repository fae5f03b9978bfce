#pragma once
// The program's own version: four numbers major.minor.build.revision, from
// the build (the project version). The inspection records carry it as one
// number of four decimal digits, major x 1000 + minor x 100 + build x 10 +
// revision (3.0.0.0 is 3000).

#include "base/String.h"

namespace ProgramVersion
{
// "%d.%d.%d.%d", e.g. "4.0.0.0".
CString GetVersionString();
int GetVersionNumber();
// The number of "a.b.c.d" (missing parts count 0); 0 for a text that does
// not start with a number.
int VersionNumberOf(const char* versionText);
} // namespace ProgramVersion
