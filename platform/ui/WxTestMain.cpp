// The main of every window test program: GoogleTest runs inside an
// initialised wx application (without its event loop; tests drive events
// themselves through FlushWxEvents).

#include "ui/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstring>

namespace
{

bool OnlyListsTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (OnlyListsTests(argc, argv))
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
