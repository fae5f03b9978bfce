#pragma once
// An automation object on the server side: it describes its interface and
// answers calls by dispatch id. Events go to whoever hosts the object (the
// server host turns them into D-Bus signals); with no host they go nowhere.

#include "com/DispatchInterface.h"
#include "com/Variant.h"

#include <functional>
#include <vector>

class CDispatchObject
{
public:
    using EventSink = std::function<void(DISPID id, const std::vector<COleVariant>& args)>;

    virtual ~CDispatchObject() = default;

    virtual const CDispatchInterface& GetDispatchInterface() const = 0;
    // Runs method `id` with `args` (already of the declared types) and puts
    // its results, in declared order, into `results`. S_OK, or E_FAIL,
    // E_ABORT, E_INVALIDARG, DISP_E_... (results are then not sent).
    virtual HRESULT Invoke(DISPID id, const std::vector<COleVariant>& args,
                           std::vector<COleVariant>& results) = 0;

    // Why the call that just failed failed, in words for the caller's user;
    // it travels with the result code. Empty when there is nothing to say.
    virtual CString GetFailureReason() const { return CString(); }

    void SetEventSink(EventSink sink) { m_eventSink = std::move(sink); }
    bool HasEventSink() const { return static_cast<bool>(m_eventSink); }

protected:
    // Fires event `id` to the connected client, if any.
    void FireEvent(DISPID id, const std::vector<COleVariant>& args = {})
    {
        if (m_eventSink)
            m_eventSink(id, args);
    }

private:
    EventSink m_eventSink;
};
