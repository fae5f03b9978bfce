#pragma once
// Hands files to the desktop's own programs, in place of the shell's
// "open" verb and of mail through the system's mail interface: xdg-open
// shows a file in the viewer the desktop has for its kind, xdg-email opens
// the user's mail program on a new message with a file attached. The
// program and its arguments go as an argument vector, never through a
// shell, so no file name can change what runs; paths go absolute, so none
// reads as an option. Nothing waits for the program started.

#include <functional>
#include <string>
#include <vector>

class CDesktopLauncher
{
public:
    static constexpr const char* kOpenProgram = "xdg-open";
    static constexpr const char* kMailProgram = "xdg-email";

    // How a program is started: argv[0] searched on the PATH, the whole
    // vector as its arguments; false when it could not be started.
    using Runner = std::function<bool(const std::vector<std::string>& argv)>;
    // Replaces the runner (tests record what would run); an empty one puts
    // the real start back. Returns the one it replaced.
    static Runner SetRunner(Runner runner);

    // `program` is an executable file in one of the PATH's folders.
    static bool IsProgramAvailable(const std::string& program);
    static bool Run(const std::vector<std::string>& argv);

    // xdg-open with the file.
    static bool OpenFile(const std::string& path);
    // xdg-email with the file as the message's attachment.
    static bool MailFile(const std::string& path);
};
