#pragma once
// The address a worker thread reports to a window through: a copyable
// handle shared by the window and its workers. The window detaches it when
// it goes; from then on posts are dropped instead of reaching a destroyed
// window. Calls run on the UI thread, in the order they were posted.
//
// Besides callables it carries the numbered messages of the designed
// workers (status changed, progress, finished) with their two parameters,
// handed to the window's message handler.

#include "base/WinTypes.h"

#include <functional>
#include <memory>
#include <mutex>

class wxEvtHandler;

class CUiEventTarget
{
public:
    using MessageHandler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    // `handler` is the window (or any wx handler) the calls run through.
    explicit CUiEventTarget(wxEvtHandler* handler);

    // UI thread: the handler of PostMessage.
    void SetMessageHandler(MessageHandler handler);
    // UI thread: no call reaches the window any more, queued ones included.
    void Detach();
    bool IsAttached() const;

    // Any thread. False when the window has gone (nothing is run).
    bool Post(std::function<void()> call) const;
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

private:
    struct Shared
    {
        mutable std::mutex lock;
        wxEvtHandler* handler = nullptr;
        MessageHandler onMessage;
    };
    std::shared_ptr<Shared> m_shared;
};
