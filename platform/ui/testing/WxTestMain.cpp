// The main of every window test program: GoogleTest runs inside an
// initialised wx application (without its event loop; tests drive events
// themselves through FlushWxEvents).

#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace
{
// A display that is slow to answer under a heavily loaded machine can make
// the toolkit's start fail once although the server is there. The program
// starts itself again once, with its first arguments, before it gives up.
void StartAgainOnce(const std::vector<char*>& originalArgs)
{
    if (std::getenv("CORVANE_WX_START_AGAIN") != nullptr)
        return;
    setenv("CORVANE_WX_START_AGAIN", "1", 1);
    std::fprintf(stderr, "wx could not start; starting the tests again once\n");
    sleep(2);
    std::vector<char*> args = originalArgs;
    args.push_back(nullptr);
    execv("/proc/self/exe", args.data());
}
} // namespace

int main(int argc, char** argv)
{
    // GoogleTest takes its own options out of argv.
    const std::vector<char*> originalArgs(argv, argv + argc);
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv))
    {
        StartAgainOnce(originalArgs);
        std::fprintf(stderr, "wx could not start (is there a display?)\n");
        return 1;
    }
    InstallWxTestHandlers();
    wxTheApp->CallOnInit();

    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
