// A client program for the tests: creates the object of the ProgID given,
// prints the server's process id and waits until it is killed (the tests
// kill it to see the server end with it).

#include "com/OleDispatchDriver.h"

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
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
