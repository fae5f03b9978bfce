/*
 * Keeps one process-wide count of live CWaitCursor objects and the installed handler under a
 * single mutex; each constructor and destructor adjusts the count and calls the handler with
 * whether the wait begins.
 */
#include "base/WaitCursor.h"

#include <mutex>

namespace
{
struct WaitState
{
    std::mutex lock;
    WaitCursorHandler handler;
    int waits = 0;
};

WaitState& TheWaitState()
{
    // A function-local static is built on first use, so waits begun during static initialization
    // still find the state.
    static WaitState state;
    return state;
}

// Counts the wait and tells the handler. The handler runs outside the
// lock: a toolkit may dispatch events meanwhile.
void CountWait(int step)
{
    WaitCursorHandler handler;
    {
        WaitState& state = TheWaitState();
        std::lock_guard<std::mutex> guard(state.lock);
        state.waits += step;
        handler = state.handler;
    }
    if (handler)
        handler(step > 0);
}
} // namespace

WaitCursorHandler SetWaitCursorHandler(WaitCursorHandler handler)
{
    WaitState& state = TheWaitState();
    std::lock_guard<std::mutex> guard(state.lock);
    WaitCursorHandler previous = std::move(state.handler);
    state.handler = std::move(handler);
    return previous;
}

bool IsWaitCursorShown()
{
    WaitState& state = TheWaitState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.waits > 0;
}

CWaitCursor::CWaitCursor()
{
    CountWait(1);
}

CWaitCursor::~CWaitCursor()
{
    CountWait(-1);
}
