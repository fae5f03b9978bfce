#pragma once
// Hands files to the desktop's own programs, in place of the shell's
// "open" verb and of mail through the system's mail interface: xdg-open
// shows a file in the viewer the desktop has for its kind, xdg-email opens
// the user's mail program on a new message with a file attached. The
// program and its arguments go as an argument vector, never through a
// shell, so no file name can change what runs; paths go absolute, so none
// reads as an option. Nothing waits for the program started; a program that
// ends with a failure (the desktop has nothing behind it: xdg-open and
// xdg-email end with status 3) is reported to the caller's handler on the
// window thread, so the user hears of it, not only standard error.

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
    // Called on the window thread when a started program ends with a
    // nonzero exit status (given).
    using FailureHandler = std::function<void(int status)>;
    // Replaces the runner (tests record what would run); an empty one puts
    // the real start back. Returns the one it replaced.
    static Runner SetRunner(Runner runner);

    // `program` is an executable file in one of the PATH's folders.
    static bool IsProgramAvailable(const std::string& program);
    static bool Run(const std::vector<std::string>& argv, FailureHandler failed = {});

    // xdg-open with the file.
    static bool OpenFile(const std::string& path, FailureHandler failed = {});
    // xdg-open with a web address.
    static bool OpenUrl(const std::string& url, FailureHandler failed = {});
    // xdg-email with the file as the message's attachment.
    static bool MailFile(const std::string& path, FailureHandler failed = {});
    // What an exit status of xdg-open or xdg-email says, in a few words.
    static std::string DescribeStatus(int status);
};
