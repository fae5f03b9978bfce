#pragma once
// The program's help, in place of the framework's help calls (help topics,
// context help, a window's help id): the help file installed with the
// program opens in the desktop's viewer (xdg-open); without one, a plain
// message says that no help is installed. The viewer shows the file from
// its start: a topic's context id chooses nothing in it.

#include "base/String.h"
#include "base/WinTypes.h"

class CProgramHelp
{
public:
    static constexpr const char* kNoHelpMessage = "No help is installed for this program.";
    static constexpr const char* kNoViewerMessage =
        "The help could not be shown: the desktop has no program to open it (xdg-open).";

    // Where the help file would be; the program sets it at start-up.
    static void SetHelpFile(const CString& path);
    static CString GetHelpFile();
    // The help file is there.
    static bool IsInstalled();
    // Opens the help, or says why it cannot; true when the viewer started.
    static bool ShowHelp(DWORD context = 0);
};
