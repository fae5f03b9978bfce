/*
 * Wraps the wx main-thread queue: posts go through wxTheApp->CallAfter, and with no application
 * the call runs at once on the calling thread.
 */
#include "ui/UiThread.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <exception>
#include <future>
#include <memory>

bool IsUiThread()
{
    return wxThread::IsMain();
}

void PostToUiThread(std::function<void()> call)
{
    if (wxTheApp == nullptr)
    {
        call();
        return;
    }
    // QueueEvent, under CallAfter, is the one wx entry that other threads may
    // use.
    wxTheApp->CallAfter(std::move(call));
}

void RunOnUiThreadAndWait(const std::function<void()>& call)
{
    if (IsUiThread() || wxTheApp == nullptr)
    {
        call();
        return;
    }
    // Capturing call by reference holds because this function blocks until the queued lambda has
    // run it. The promise is shared so it outlives this frame inside the lambda.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    wxTheApp->CallAfter(
        [done, &call]
        {
            try
            {
                call();
                done->set_value();
            }
            catch (...)
            {
                done->set_exception(std::current_exception());
            }
        });
    // Blocks until set_value or set_exception, and rethrows an exception stored by the latter.
    finished.get();
}

void ProcessUiCalls()
{
    if (wxTheApp != nullptr && IsUiThread())
        wxTheApp->ProcessPendingEvents();
}
