#pragma once
// The application's wait cursor, shown while work that takes more than a
// moment runs on the UI thread (a database upgrade, say). Code below the
// windows asks for it through one installable handler, as it shows message
// boxes: the program installs one that shows the toolkit's busy cursor,
// tests one that counts; without one nothing is shown.

#include <functional>

// Called with true when a wait begins and with false when one ends, on the
// thread of the wait; waits nest, and IsWaitCursorShown says whether any is
// under way.
using WaitCursorHandler = std::function<void(bool begins)>;

// Installs `handler` (none for an empty one) and returns the one it
// replaced.
WaitCursorHandler SetWaitCursorHandler(WaitCursorHandler handler);

// Whether a wait is under way (some CWaitCursor lives).
bool IsWaitCursorShown();

// The wait cursor for the lifetime of the object; it ends also when the
// work throws.
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
