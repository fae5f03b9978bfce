// A client program for the tests: creates the object of the ProgID given,
// prints the server's process id and waits until it is killed (the tests
// kill it to see the server end with it). With "--start-only SERVER SOCKET"
// it starts the server as CreateDispatch does, on that socket, prints its
// process id and waits to be killed without ever connecting: a client that
// dies on its way to the server.

#include "com/AutomationServerHost.h"
#include "com/OleDispatchDriver.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

namespace
{
int StartOnly(const char* server, const char* socket)
{
    std::string automation = "/Automation";
    std::string socketSwitch = std::string(CAutomationServerHost::kSocketSwitch) + socket;
    char* argv[] = {const_cast<char*>(server), automation.data(), socketSwitch.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, server, nullptr, nullptr, argv, environ) != 0)
        return 1;
    std::printf("%d\n", pid);
    std::fflush(stdout);
    for (;;)
        ::pause();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--start-only") == 0)
        return StartOnly(argv[2], argv[3]);
    if (argc < 2)
        return 2;
    COleDispatchDriver driver;
    CString error;
    if (!driver.CreateDispatch(argv[1], &error))
    {
        std::fprintf(stderr, "com-test-client: %s\n", error.ToUtf8().c_str());
        return 1;
    }
    std::printf("%d\n", driver.GetServerProcessId());
    std::fflush(stdout);
    for (;;)
        ::pause();
}
