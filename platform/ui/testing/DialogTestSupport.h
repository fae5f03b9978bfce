#pragma once
// Helpers of the instrument dialog tests: letting a shown window lay itself
// out and paint, photographing it into the build folder for a person to
// look at, and waiting for a condition while events keep flowing.

#include <functional>
#include <string>

class wxWindow;

// Processes events for about `ms` milliseconds (timers included).
void PumpEvents(int ms);
// Processes events until `done` holds or `ms` pass; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, int ms);
// Shows `window`, lets it paint and saves what the screen shows of it as
// "<name>.png" in $CORVANE_SCREENSHOT_DIR (nothing when that is not set).
void TakeScreenshot(wxWindow* window, const std::string& name);
