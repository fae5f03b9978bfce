#pragma once
// Where the program keeps its files. They live in two places:
// - the application path, the user's writable folder
//   "$XDG_DATA_HOME/corvane/" ("~/.local/share/corvane/" by default): the
//   database, the "Data/" folder with the inspection files and the print
//   log, report files;
// - the share folder, read-only files installed with the program (blank
//   database, label templates, report layouts, firmware images). It is
//   found from the program's own folder, so that an installed tree works
//   under any prefix and the built program runs from the build tree
//   without settings: "<prefix>/share/corvane/" beside the installed
//   program's "bin/", else the build tree's "share/corvane/", else the
//   folder of the configured prefix. $CORVANE_SHARE_DIR overrides all.
// Both end in a separator, so file names are appended directly.

#include "base/String.h"

#include <string>

namespace ApplicationPaths
{
// The variable that overrides the share folder.
constexpr const char* kShareDirVariable = "CORVANE_SHARE_DIR";

// The writable folder, ending in '/'. It is not created here.
CString GetApplicationPath();
// The read-only folder of shipped files, ending in '/'.
CString GetSharePath();
// The file `name` (relative, e.g. "blankdb.mdb") in the writable folder
// when it is there, else in the share folder (whether or not it exists
// there).
CString FindApplicationFile(LPCTSTR name);
// Creates the folder and its parents when missing; false when it cannot be
// made (or a file stands in its place).
bool EnsureFolder(LPCTSTR path);

// The user's home folder ($HOME, else the password entry's), without a
// trailing separator; empty when neither names one.
std::string HomeFolder();

// The folder of the running program (no trailing separator), or empty when
// the system cannot tell.
std::string ProgramFolder();

// What the program's folder leads to, in the installed layout or the build
// tree's (the first that exists); empty when neither does.
struct ProgramLayout
{
    std::string share;      // shipped files
    std::string gstPlugins; // the video filter element
    std::string libraries;  // libraries loaded by name (printer capabilities)
};
ProgramLayout FindProgramLayout(const std::string& programFolder);

// Puts the folders of the program's layout first on the search paths: the
// video filter element's on GStreamer's plugin path, for the video code
// that starts GStreamer later in this process, and the libraries' on the
// library path, for the label server this program starts (it loads the
// printer capabilities library by name). Called once at start-up.
void AddProgramSearchPaths();
} // namespace ApplicationPaths
