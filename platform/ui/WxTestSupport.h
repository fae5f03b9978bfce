#pragma once
// What a window test program needs around wx: an assertion fails the running
// test instead of opening a dialog, and log messages go to standard error
// instead of into a message box.

// Installs both handlers; call after wx is initialised.
void InstallWxTestHandlers();

// Processes pending wx events until none is left, so that window tests see
// the state after sizing, painting and posted events.
void FlushWxEvents();
