#pragma once
// What a window test program needs around wx: an assertion fails the running
// test instead of opening a dialog, and log messages go to standard error
// instead of into a message box.

// Installs both handlers; call after wx is initialised.
void InstallWxTestHandlers();

// Processes pending wx events until none is left, so that window tests see
// the state after sizing, painting and posted events.
void FlushWxEvents();

#include <chrono>
#include <functional>

class wxWindow;

// Runs `call` once from the event loop after `delayMs`, for a test that
// drives a modal window from inside its loop (the call runs there). A modal
// window still open long after every such call has run fails the test and
// is closed, so that a script which stopped early never hangs the program.
void CallAfterModal(std::function<void()> call, int delayMs = 30);

// How long a modal window may stay open after the last call has run.
void SetAbandonedModalTime(std::chrono::milliseconds time);

// Photographs the window as it stands on the test display into a PNG file
// (for a person to look at); false when that failed.
bool SaveWindowScreenshot(wxWindow* window, const char* pngPath);

// Processes events until `done` holds or `deadlineMs` have passed; whether
// it holds.
bool WaitUntil(const std::function<bool()>& done, int deadlineMs = 5000);

// Redraws the window and waits until it, or a window inside it, has painted
// anew, so that the display shows its current picture; false when no paint
// came before the deadline.
bool RefreshAndWaitForPaint(wxWindow* window, int deadlineMs = 5000);

// Shows the window and waits until it is on the screen and painted.
void ShowAndSettle(wxWindow* window);
