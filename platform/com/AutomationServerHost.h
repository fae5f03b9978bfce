#pragma once
// Serves one automation object to one client, as a COM local server with a
// single-use class factory does: it listens on a Unix socket in a private
// folder (0700, the socket 0600) under $XDG_RUNTIME_DIR (the temporary
// folder when that is not set), accepts the first peer whose credentials
// are its own user's, stops listening, and reports when that client's
// connection closes (also when the client was killed): the server process
// then ends. A server started for a client that names its socket ends as
// well when that client (its parent) dies before connecting, or has not
// connected within the time a client waits for its server.
//
// Calls arrive on the GLib main context that was the thread's default when
// Listen ran; the bus layer reports the closed connection on
// the global default context, so a server runs that one (wxGTK's loop does,
// as does a GMainLoop on it). Events are D-Bus signals on the client's
// connection.
//
// Any program can host an object with it: the main program, the label
// server, and the tests' fake label server.

#include "base/String.h"
#include "com/DispatchObject.h"

#include <sys/types.h>

#include <functional>
#include <memory>

class CAutomationServerHost
{
public:
    // The switch a server is started with to name the socket it must
    // listen on: "-AutomationSocket=<path>".
    static constexpr const char* kSocketSwitch = "-AutomationSocket=";
    // The socket path of the switch among `arguments` (empty when absent).
    static CString FindSocketArgument(int argc, const char* const* argv);
    // A server that ends before it listens tells its client why: the reason
    // goes into a file beside the socket of the switch (in the client's
    // private folder), and CreateDispatch hands it on. Nothing happens
    // without the switch.
    static void ReportStartFailure(int argc, const char* const* argv, const CString& reason);

    explicit CAutomationServerHost(CDispatchObject& object);
    ~CAutomationServerHost();
    CAutomationServerHost(const CAutomationServerHost&) = delete;
    CAutomationServerHost& operator=(const CAutomationServerHost&) = delete;

    // Listens on `socketPath` (its folder must exist) or, when it is empty,
    // on a socket in a new private folder. False with the reason in `error`.
    bool Listen(const CString& socketPath, CString& error);
    // "unix:path=<socket>": what a D-Bus client connects to.
    CString GetAddress() const;
    bool HasClient() const;

    // Runs (on the host's main context) after the client's connection
    // closed. Not run when the host is destroyed first.
    std::function<void()> m_onClientGone;
    // Runs when a client was accepted.
    std::function<void()> m_onClientConnected;

    // A server started by hand (for scripts, whose every call may be a
    // connection of its own) serves one client after the other instead of
    // ending with the first: it keeps listening, refuses a second client
    // while one is connected, and reports each one's departure. Call
    // before Listen.
    void SetServesSuccessiveClients(bool successive);

    // The user whose peers are accepted (this process's own by default;
    // tests name another to see a peer refused).
    void SetAllowedUser(uid_t uid);

    // The GLib side, reached from its C callbacks.
    struct Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
};
