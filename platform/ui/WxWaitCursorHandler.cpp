#include "ui/WxWaitCursorHandler.h"

#include "base/WaitCursor.h"
#include "ui/UiThread.h"

#include <wx/utils.h>

#include <atomic>
#include <mutex>

namespace
{
std::mutex g_waitLock;
std::atomic<bool> g_waitInstalled{false};
WaitCursorHandler g_previousWaitHandler;
// Whether this handler shows the busy cursor now (UI thread only).
bool g_busyShown = false;

// The busy cursor follows whether a wait is under way. A change a worker
// hands over arrives later than the UI thread's own, so the state is read
// when the change is made, never counted: whatever the order, the pointer
// ends as the waits stand.
void ShowWaits()
{
    const bool waiting = IsWaitCursorShown() && g_waitInstalled.load();
    if (waiting == g_busyShown)
        return;
    g_busyShown = waiting;
    if (waiting)
        wxBeginBusyCursor();
    else
        wxEndBusyCursor();
}

void OnWait(bool)
{
    if (IsUiThread())
        ShowWaits();
    else
        PostToUiThread(&ShowWaits);
}
} // namespace

void InstallWxWaitCursorHandler()
{
    std::lock_guard<std::mutex> guard(g_waitLock);
    WaitCursorHandler previous = SetWaitCursorHandler(&OnWait);
    if (!g_waitInstalled)
        g_previousWaitHandler = std::move(previous);
    g_waitInstalled = true;
}

void UninstallWxWaitCursorHandler()
{
    std::lock_guard<std::mutex> guard(g_waitLock);
    if (!g_waitInstalled)
        return;
    SetWaitCursorHandler(std::move(g_previousWaitHandler));
    g_previousWaitHandler = nullptr;
    g_waitInstalled = false;
    ShowWaits();
}
