#pragma once
// Work handed to the user-interface thread. Worker threads never touch a
// window: they post a callable, which the UI thread runs from its event loop
// (also from the nested loop of a modal dialog).
//
// RunOnUiThreadAndWait blocks its caller until the UI thread has run the
// call; a UI thread that waits for that worker in a loop must keep events
// flowing (ProcessUiCalls) or both wait for ever.

#include <functional>

// True on the thread that runs the windows (wx's main thread).
bool IsUiThread();

// Runs `call` on the UI thread later; callable from any thread. Without a
// running wx application the call runs at once on the calling thread.
void PostToUiThread(std::function<void()> call);

// Runs `call` on the UI thread and returns when it has run; on the UI thread
// itself it runs at once. An exception of `call` reaches the caller.
void RunOnUiThreadAndWait(const std::function<void()>& call);

// Runs the calls posted to the UI thread so far (for waits on the UI thread).
void ProcessUiCalls();
