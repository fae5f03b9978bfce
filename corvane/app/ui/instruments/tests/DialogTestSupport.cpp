/*
 * Test helpers that run the wx event loop for a fixed time or until a condition holds, and save a
 * window's screenshot when CORVANE_SCREENSHOT_DIR is set.
 */
#include "DialogTestSupport.h"

#include "ui/WxTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <wx/app.h>
#include <wx/window.h>

void PumpEvents(int ms)
{
    PumpUntil([] { return false; }, ms);
}

bool PumpUntil(const std::function<bool()>& done, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is checked before each flush, so one already true returns at once; false means
    // time ran out.
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        FlushWxEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void TakeScreenshot(wxWindow* window, const std::string& name)
{
    const char* folder = std::getenv("CORVANE_SCREENSHOT_DIR");
    // Without the variable, ordinary test runs write no files.
    if (folder == nullptr || window == nullptr)
        return;
    ShowAndSettle(window);
    std::filesystem::create_directories(folder);
    SaveWindowScreenshot(window, (std::string(folder) + "/" + name + ".png").c_str());
}
