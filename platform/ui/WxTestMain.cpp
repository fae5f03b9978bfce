// The main of every window test program: GoogleTest runs inside an
// initialised wx application (without its event loop; tests drive events
// themselves through FlushWxEvents).

#include "ui/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv))
    {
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
