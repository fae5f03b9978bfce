#pragma once
// The client side of automation: CreateDispatch starts the server registered
// for a ProgID (one server process for this caller, as a single-use class
// factory does), connects to it peer-to-peer over D-Bus and learns its
// interface from the server's introspection data; InvokeHelper calls a
// method by dispatch id. Failures of a call throw COleDispatchException.
// Events arrive on the driver's own thread (it runs a GLib main context of
// its own), so a program without any main loop receives them too.
// ReleaseDispatch (or destruction) closes the connection, which ends the
// server.

#include "base/String.h"
#include "com/DispatchInterface.h"
#include "com/OleDispatchException.h"
#include "com/Variant.h"

#include <functional>
#include <memory>
#include <vector>

class COleDispatchDriver
{
public:
    using EventHandler = std::function<void(DISPID id, const std::vector<COleVariant>& args)>;

    // How long CreateDispatch waits for a started server to listen.
    static constexpr int kStartTimeoutMs = 30000;

    COleDispatchDriver();
    ~COleDispatchDriver();
    COleDispatchDriver(const COleDispatchDriver&) = delete;
    COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;

    // Starts the registered server of `progId` and connects. False when the
    // class is not registered or its server cannot start (the reason in
    // `error` when given: a server that ends at start names its own reason,
    // see CAutomationServerHost::ReportStartFailure).
    bool CreateDispatch(const CString& progId, CString* error = nullptr);
    // The exit code of a server that ended before CreateDispatch could reach
    // it; -1 when it did not end so (or ended by a signal).
    int GetServerStartExitCode() const;
    // Connects to a server that is already listening at `address`
    // ("unix:path=..."); no process is started.
    bool AttachDispatch(const CString& address, CString* error = nullptr);
    void ReleaseDispatch();
    bool IsAttached() const;

    // The call with `args` converted to the member's argument types; the
    // results in declared order. Throws COleDispatchException.
    std::vector<COleVariant> Invoke(DISPID id, const std::vector<COleVariant>& args = {});
    // As the framework's helper: the first result goes to `result` as
    // `resultType` (VT_EMPTY: none): VT_BOOL to a BOOL, VT_I4 to a LONG,
    // VT_R8 and VT_DATE to a double, VT_BSTR to a CString, VT_UI1 to a BYTE.
    void InvokeHelper(DISPID id, WORD flags, VARTYPE resultType, void* result,
                      const std::vector<COleVariant>& args = {});

    // A plain D-Bus ping of the server (org.freedesktop.DBus.Peer), which
    // the bus layer answers without the object.
    bool Ping();

    // The server's interface as it described itself.
    const CDispatchInterface& GetDispatchInterface() const;
    // Called on the driver's thread for each event of the server.
    void SetEventHandler(EventHandler handler);
    // The server process CreateDispatch started (0 for none).
    int GetServerProcessId() const;

    // The GLib side, reached from its C callbacks.
    struct Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
};
