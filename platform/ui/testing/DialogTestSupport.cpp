/*
 * Wraps the test support's waiting and screenshot calls: pumping is WaitUntil, and a screenshot
 * first shows and paints the window.
 */
#include "ui/testing/DialogTestSupport.h"

#include "ui/testing/WxTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <wx/app.h>
#include <wx/window.h>

void PumpEvents(int ms)
{
    // A condition that never holds keeps WaitUntil processing events until the deadline.
    PumpUntil([] { return false; }, ms);
}

bool PumpUntil(const std::function<bool()>& done, int ms)
{
    return WaitUntil(done, ms);
}

void TakeScreenshot(wxWindow* window, const std::string& name)
{
    const char* folder = std::getenv("CORVANE_SCREENSHOT_DIR");
    if (folder == nullptr || window == nullptr)
        return;
    ShowAndSettle(window);
    std::filesystem::create_directories(folder);
    SaveWindowScreenshot(window, (std::string(folder) + "/" + name + ".png").c_str());
}
