#pragma once
// Where the program keeps its files. The program folder of the original is
// split in two:
// - the application path, the user's writable folder
//   "$XDG_DATA_HOME/corvane/" ("~/.local/share/corvane/" by default): the
//   database, the "Data/" folder with the inspection files and the print
//   log, report files;
// - the share folder, read-only files installed with the program (blank
//   database, label templates, report layouts, firmware images):
//   "<prefix>/share/corvane/", or the folder named by $CORVANE_SHARE_DIR, so
//   that the program runs from the build tree.
// Both end in a separator, so file names are appended directly.

#include "base/String.h"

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
} // namespace ApplicationPaths
