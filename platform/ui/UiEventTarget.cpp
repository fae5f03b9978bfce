/*
 * Keeps the handler pointer and the message handler in one Shared block under a mutex, held by
 * shared_ptr by every copy of the target and by every queued call. Detach nulls both, so later
 * posts fail, and calls queued earlier find null and skip.
 */
#include "ui/UiEventTarget.h"

#include <wx/event.h>

CUiEventTarget::CUiEventTarget(wxEvtHandler* handler) : m_shared(std::make_shared<Shared>())
{
    m_shared->handler = handler;
}

void CUiEventTarget::SetMessageHandler(MessageHandler handler)
{
    std::lock_guard<std::mutex> guard(m_shared->lock);
    m_shared->onMessage = std::move(handler);
}

void CUiEventTarget::Detach()
{
    std::lock_guard<std::mutex> guard(m_shared->lock);
    m_shared->handler = nullptr;
    m_shared->onMessage = nullptr;
}

bool CUiEventTarget::IsAttached() const
{
    std::lock_guard<std::mutex> guard(m_shared->lock);
    return m_shared->handler != nullptr;
}

bool CUiEventTarget::Post(std::function<void()> call) const
{
    std::lock_guard<std::mutex> guard(m_shared->lock);
    if (m_shared->handler == nullptr)
        return false;
    // The handler stays alive while the lock is held: Detach takes it too.
    // A call queued before Detach checks again when it runs.
    std::shared_ptr<Shared> shared = m_shared;
    m_shared->handler->CallAfter(
        [shared, call = std::move(call)]
        {
            {
                std::lock_guard<std::mutex> check(shared->lock);
                if (shared->handler == nullptr)
                    return;
            }
            // The call runs outside the lock, so it may itself post or detach without deadlocking
            // on the non-recursive mutex.
            call();
        });
    return true;
}

bool CUiEventTarget::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    std::shared_ptr<Shared> shared = m_shared;
    return Post(
        [shared, message, wParam, lParam]
        {
            MessageHandler handler;
            {
                std::lock_guard<std::mutex> guard(shared->lock);
                // The handler is copied under the lock and called after the lock is released, so
                // it may call SetMessageHandler or Detach without deadlocking.
                handler = shared->onMessage;
            }
            if (handler)
                handler(message, wParam, lParam);
        });
}
