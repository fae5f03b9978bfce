/*
 * Drives the client end of automation. CreateDispatch spawns the registered server with a socket
 * path inside a fresh private folder. It then polls until Impl::Connect succeeds, the child exits,
 * or the start timeout passes; AttachDispatch connects to an existing address instead. Connect
 * opens a peer-to-peer D-Bus connection and reads the server's interface from its introspection
 * XML. Only then does it start a thread running a private GLib main context, where subscribed
 * signals are decoded into events for the handler. Invoke encodes arguments by the member's
 * declared types, calls synchronously on the caller's thread, and turns D-Bus errors into
 * COleDispatchException.
 */
#include "com/OleDispatchDriver.h"

#include "com/AutomationServerHost.h"
#include "com/ComRegistration.h"
#include "com/PrivateSocketFolder.h"
#include "com/VariantCodec.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

extern char** environ;

// State shared by the driver's methods and the GLib callbacks; m_handlerLock guards only
// m_handler, which the loop thread reads while the caller may replace it.
struct COleDispatchDriver::Impl
{
    GMainContext* m_pContext = nullptr;
    GMainLoop* m_pLoop = nullptr;
    std::thread m_loopThread;
    GDBusConnection* m_pConnection = nullptr;
    guint m_subscription = 0;
    CDispatchInterface m_interface;
    // The spawned server; 0 when none was started or it has already been reaped, which makes
    // WaitForServer do nothing.
    pid_t m_pid = 0;
    // Stays -1 unless a server started by CreateDispatch exited normally before it could be
    // reached.
    int m_nStartExitCode = -1;
    std::mutex m_handlerLock;
    EventHandler m_handler;

    bool Connect(const std::string& address, CString& error);
    void Disconnect();
    void WaitForServer();
    void OnSignal(const char* name, GVariant* parameters);
};

namespace
{
// Step of both polling loops: the start wait in CreateDispatch and the exit wait in WaitForServer.
constexpr auto kPollInterval = std::chrono::milliseconds(10);
// How long a released server may take to end before it is told to.
constexpr auto kServerExitWait = std::chrono::seconds(10);

// Writes the reason only when the caller asked for one, since error may be null.
void Fail(CString* error, const CString& reason)
{
    if (error != nullptr)
        *error = reason;
}

// The reason a server left in its client's folder as it ended at start.
CString ReadStartFailure(const std::string& folder)
{
    // O_NOFOLLOW makes open fail on a symbolic link, and a missing file also fails, so either case
    // yields an empty reason.
    const std::string path = folder + "/" + PrivateSocketFolder::kReasonName;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return CString();
    // One read of at most 1023 bytes, so a longer reason is cut; Trim then drops surrounding
    // whitespace such as a final newline.
    char buffer[1024];
    const ssize_t count = ::read(fd, buffer, sizeof(buffer) - 1);
    ::close(fd);
    if (count <= 0)
        return CString();
    return CString::FromUtf8(std::string(buffer, static_cast<size_t>(count))).Trim();
}

// Falls back to a fixed text when the call left no GError.
CString MessageOf(GError* error)
{
    return CString::FromUtf8(error != nullptr ? error->message : "unknown error");
}

// C callback of the signal subscription, run on the driver's loop thread; data is the Impl that
// Connect passed as user data.
void SignalArrived(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                   GVariant* parameters, gpointer data)
{
    static_cast<COleDispatchDriver::Impl*>(data)->OnSignal(name, parameters);
}
} // namespace

// Signals whose name is no declared event, or whose arguments do not decode to the event's
// declared types, are dropped without notice.
void COleDispatchDriver::Impl::OnSignal(const char* name, GVariant* parameters)
{
    const DispatchMember* event = m_interface.FindEvent(name);
    if (event == nullptr)
        return;
    std::vector<COleVariant> args;
    if (!VariantCodec::ReadTuple(parameters, event->m_in, args))
        return;
    // The lock is held across the handler call, so SetEventHandler on another thread waits until a
    // running handler returns.
    std::lock_guard<std::mutex> guard(m_handlerLock);
    if (!m_handler)
        return;
    try
    {
        m_handler(event->m_id, args);
    }
    catch (...)
    {
        // No exception crosses into GLib.
    }
}

// Everything is built in locals and stored in the Impl only once the interface is known, so a
// failed connect leaves the driver detached.
bool COleDispatchDriver::Impl::Connect(const std::string& address, CString& error)
{
    GError* gerror = nullptr;
    GMainContext* context = g_main_context_new();
    // The connection's signals go to the context that is the default while
    // it is made: the driver's own, which its thread runs.
    g_main_context_push_thread_default(context);
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(), G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT, nullptr, nullptr, &gerror);
    guint subscription = 0;
    if (connection != nullptr)
    {
        // Keeps a closing server from ending the client process.
        g_dbus_connection_set_exit_on_close(connection, FALSE);
        // Null sender, interface, member and arg0 match every signal at the automation object
        // path; OnSignal filters by event name.
        subscription = g_dbus_connection_signal_subscribe(
            connection, nullptr, nullptr, nullptr, CDispatchInterface::kObjectPath, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, SignalArrived, this, nullptr);
    }
    g_main_context_pop_thread_default(context);
    if (connection == nullptr)
    {
        error = MessageOf(gerror);
        g_clear_error(&gerror);
        g_main_context_unref(context);
        return false;
    }

    // Introspection runs synchronously before the loop thread exists, so no queued signal is
    // dispatched until m_interface is filled.
    GVariant* reply = g_dbus_connection_call_sync(
        connection, nullptr, CDispatchInterface::kObjectPath, "org.freedesktop.DBus.Introspectable",
        "Introspect", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &gerror);
    bool described = false;
    if (reply != nullptr)
    {
        const gchar* xml = nullptr;
        g_variant_get(reply, "(&s)", &xml);
        described = CDispatchInterface::ParseIntrospectionXml(xml, m_interface, error);
        g_variant_unref(reply);
    }
    else
    {
        error = MessageOf(gerror);
        g_clear_error(&gerror);
    }
    // Undoes the subscription and connection; the context was never run, so there is no thread to
    // stop.
    if (!described)
    {
        g_dbus_connection_signal_unsubscribe(connection, subscription);
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
        g_main_context_unref(context);
        return false;
    }
    m_pConnection = connection;
    m_subscription = subscription;
    m_pContext = context;
    m_pLoop = g_main_loop_new(context, FALSE);
    // The thread captures only the loop pointer; Disconnect joins it before the loop is unreffed.
    m_loopThread = std::thread([loop = m_pLoop] { g_main_loop_run(loop); });
    return true;
}

// Each resource is checked before it is released, so a second call, or a call on a driver that
// never connected, only resets the interface.
void COleDispatchDriver::Impl::Disconnect()
{
    if (m_pConnection != nullptr)
    {
        // Closing first stops new signals; a handler already inside OnSignal finishes before the
        // quit source runs, and the join waits for both.
        g_dbus_connection_signal_unsubscribe(m_pConnection, m_subscription);
        g_dbus_connection_close_sync(m_pConnection, nullptr, nullptr);
        g_object_unref(m_pConnection);
        m_pConnection = nullptr;
    }
    if (m_pLoop != nullptr)
    {
        // A plain quit is lost when the thread has not entered the loop yet
        // (running it resets the flag); a source on the loop's context is
        // seen whenever the loop runs.
        GSource* quit = g_idle_source_new();
        g_source_set_callback(
            quit,
            [](gpointer loop) -> gboolean
            {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            m_pLoop, nullptr);
        g_source_attach(quit, m_pContext);
        g_source_unref(quit);
        if (m_loopThread.joinable())
            m_loopThread.join();
        g_main_loop_unref(m_pLoop);
        m_pLoop = nullptr;
    }
    if (m_pContext != nullptr)
    {
        g_main_context_unref(m_pContext);
        m_pContext = nullptr;
    }
    // Cleared so that GetDispatchInterface after a release shows no members.
    m_interface = CDispatchInterface();
}

// The server ends when its client goes; it is reaped here so that no
// process is left behind.
void COleDispatchDriver::Impl::WaitForServer()
{
    // Nothing to reap when no process was started or CreateDispatch already reaped it.
    if (m_pid <= 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + kServerExitWait;
    int status = 0;
    // waitpid with WNOHANG returns 0 while the child runs; its pid, or -1, ends the loop.
    while (::waitpid(m_pid, &status, WNOHANG) == 0)
    {
        // After kServerExitWait (10 s) the server is sent SIGTERM and then waited for without
        // limit.
        if (std::chrono::steady_clock::now() >= deadline)
        {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    m_pid = 0;
}

COleDispatchDriver::COleDispatchDriver() : m_pImpl(std::make_unique<Impl>()) {}

COleDispatchDriver::~COleDispatchDriver()
{
    // Destruction releases like ReleaseDispatch: close, then reap.
    ReleaseDispatch();
}

int COleDispatchDriver::GetServerStartExitCode() const
{
    return m_pImpl->m_nStartExitCode;
}

bool COleDispatchDriver::CreateDispatch(const CString& progId, CString* error)
{
    // Any previous connection and server are dropped first, so one driver owns at most one server
    // at a time.
    ReleaseDispatch();
    m_pImpl->m_nStartExitCode = -1;
    const CString server = ComRegistration::FindLocalServer(progId);
    if (server.IsEmpty())
    {
        Fail(error, "The class " + progId + " is not registered.");
        return false;
    }
    std::string reason;
    // The socket goes into a fresh 0700 folder, so only this user can reach the server before the
    // client connects.
    const std::string folder = PrivateSocketFolder::Make(reason);
    if (folder.empty())
    {
        Fail(error, CString::FromUtf8(reason));
        return false;
    }
    const std::string socket = folder + "/" + PrivateSocketFolder::kSocketName;
    const std::string program = server.ToUtf8();
    // The switch text and the socket path are joined into one argument, after the program name and
    // "/Automation".
    const std::string socketSwitch = std::string(CAutomationServerHost::kSocketSwitch) + socket;
    std::string automation = "/Automation";
    char* argv[] = {const_cast<char*>(program.c_str()), automation.data(),
                    const_cast<char*>(socketSwitch.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself rather than setting errno, so strerror is given
    // spawned.
    const int spawned = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (spawned != 0)
    {
        ::rmdir(folder.c_str());
        Fail(error, "The server " + server +
                        " cannot be started: " + CString::FromUtf8(std::strerror(spawned)));
        return false;
    }
    m_pImpl->m_pid = pid;

    // With kStartTimeoutMs at 30000 and kPollInterval at 10 ms, the loop makes up to about 3000
    // passes.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    CString lastError = "The server did not start listening.";
    bool connected = false;
    while (!connected)
    {
        // The socket file existing only means the server bound it; Connect can still fail, and its
        // latest reason is kept for the message.
        if (::access(socket.c_str(), F_OK) == 0)
            connected = m_pImpl->Connect("unix:path=" + socket, lastError);
        if (connected)
            break;
        int status = 0;
        // Reaping here also sets m_pid to 0, so WaitForServer later has no gone process to wait
        // for.
        if (::waitpid(pid, &status, WNOHANG) == pid)
        {
            m_pImpl->m_pid = 0;
            // The exit code is kept only for a normal exit; a death by signal leaves -1.
            if (WIFEXITED(status))
                m_pImpl->m_nStartExitCode = WEXITSTATUS(status);
            lastError = "The server " + server + " ended before it could be reached.";
            // A reason the server wrote into the folder replaces the generic message.
            const CString reason = ReadStartFailure(folder);
            if (!reason.IsEmpty())
                lastError = reason;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(kPollInterval);
    }
    ::unlink(socket.c_str());
    ::unlink((folder + "/" + PrivateSocketFolder::kReasonName).c_str());
    ::rmdir(folder.c_str());
    // By now the socket, the reason file and the folder have been removed in either case; an
    // established peer-to-peer connection no longer needs the socket path.
    if (!connected)
    {
        // m_pid is 0 when the child was reaped above; otherwise the still-running server is sent
        // SIGTERM and then reaped.
        if (m_pImpl->m_pid > 0)
            ::kill(m_pImpl->m_pid, SIGTERM);
        m_pImpl->WaitForServer();
        Fail(error, lastError);
        return false;
    }
    return true;
}

bool COleDispatchDriver::AttachDispatch(const CString& address, CString* error)
{
    ReleaseDispatch();
    CString reason;
    // No process is started here, so m_pid stays 0 and ReleaseDispatch only closes the connection.
    if (!m_pImpl->Connect(address.ToUtf8(), reason))
    {
        Fail(error, reason);
        return false;
    }
    return true;
}

void COleDispatchDriver::ReleaseDispatch()
{
    // Closing comes first because the server ends when its client goes; reaping first would wait
    // the full 10 s and then send SIGTERM.
    m_pImpl->Disconnect();
    m_pImpl->WaitForServer();
}

bool COleDispatchDriver::IsAttached() const
{
    return m_pImpl->m_pConnection != nullptr;
}

const CDispatchInterface& COleDispatchDriver::GetDispatchInterface() const
{
    return m_pImpl->m_interface;
}

void COleDispatchDriver::SetEventHandler(EventHandler handler)
{
    // Takes the same lock as OnSignal, so once this returns the old handler is not called again.
    std::lock_guard<std::mutex> guard(m_pImpl->m_handlerLock);
    m_pImpl->m_handler = std::move(handler);
}

bool COleDispatchDriver::Ping()
{
    if (m_pImpl->m_pConnection == nullptr)
        return false;
    // No reply type and no GError are requested; any failure just gives false.
    GVariant* reply = g_dbus_connection_call_sync(
        m_pImpl->m_pConnection, nullptr, CDispatchInterface::kObjectPath,
        "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        nullptr);
    if (reply == nullptr)
        return false;
    g_variant_unref(reply);
    return true;
}

int COleDispatchDriver::GetServerProcessId() const
{
    return static_cast<int>(m_pImpl->m_pid);
}

// Runs on the caller's thread, not the loop thread, so events keep arriving through the loop while
// a call is pending.
std::vector<COleVariant> COleDispatchDriver::Invoke(DISPID id, const std::vector<COleVariant>& args)
{
    if (m_pImpl->m_pConnection == nullptr)
        throw COleDispatchException(RPC_E_DISCONNECTED, "No automation object is attached.");
    const DispatchMember* member = m_pImpl->m_interface.FindMethod(id);
    if (member == nullptr)
    {
        CString text;
        text.Format("The object has no method with dispatch id %d.", id);
        throw COleDispatchException(DISP_E_MEMBERNOTFOUND, text);
    }
    HRESULT failure = S_OK;
    // BuildTuple converts args to the declared argument types and sets failure when they do not
    // fit.
    GVariant* tuple = VariantCodec::BuildTuple(args, member->m_in, failure);
    if (tuple == nullptr)
        throw COleDispatchException(failure, "The arguments do not fit " + member->m_strName + ".");
    // The expected reply type from the declared results: for example, two results whose signatures
    // are "i" and "s" give "(is)", and a method with no results expects "()".
    std::string replyType = "(";
    for (const DispatchParam& param : member->m_out)
        replyType += CDispatchInterface::SignatureOf(param.m_type);
    replyType += ")";

    const std::string interfaceName = m_pImpl->m_interface.GetName().ToUtf8();
    const std::string method = member->m_strName.ToUtf8();
    GError* gerror = nullptr;
    // No time limit: a method may run a dialog for a person; a server that
    // goes away ends the call.
    GVariant* reply = g_dbus_connection_call_sync(
        m_pImpl->m_pConnection, nullptr, CDispatchInterface::kObjectPath, interfaceName.c_str(),
        method.c_str(), tuple, G_VARIANT_TYPE(replyType.c_str()), G_DBUS_CALL_FLAGS_NONE, G_MAXINT,
        nullptr, &gerror);
    if (reply == nullptr)
    {
        // Any error that is not remote, such as a closed connection, is reported as
        // RPC_E_DISCONNECTED.
        HRESULT result = RPC_E_DISCONNECTED;
        CString text = member->m_strName + ": ";
        if (g_dbus_error_is_remote_error(gerror))
        {
            gchar* name = g_dbus_error_get_remote_error(gerror);
            // Stripping removes the remote error-name prefix from the message before the code and
            // the reason are read from it.
            g_dbus_error_strip_remote_error(gerror);
            result = VariantCodec::ResultOfError(name, gerror->message);
            g_free(name);
        }
        // The server's reason as it gave it (the caller's message names the
        // step in its own words), else the method and the code.
        const std::string reason = VariantCodec::ReasonOfError(gerror->message);
        // Without a reason from the server, the text is the method name, a colon and the GLib
        // message.
        text = reason.empty() ? text + MessageOf(gerror) : CString::FromUtf8(reason);
        g_clear_error(&gerror);
        throw COleDispatchException(result, text);
    }
    std::vector<COleVariant> results;
    // The reply is decoded by the declared result types; a mismatch throws DISP_E_TYPEMISMATCH.
    const bool read = VariantCodec::ReadTuple(reply, member->m_out, results);
    g_variant_unref(reply);
    if (!read)
        throw COleDispatchException(DISP_E_TYPEMISMATCH,
                                    member->m_strName + ": the reply does not fit.");
    return results;
}

void COleDispatchDriver::InvokeHelper(DISPID id, WORD flags, VARTYPE resultType, void* result,
                                      const std::vector<COleVariant>& args)
{
    std::vector<COleVariant> results = Invoke(id, args);
    // With VT_EMPTY or no result pointer, the results are discarded after a successful call;
    // failures have already thrown.
    if (resultType == VT_EMPTY || result == nullptr)
        return;
    // ChangeType converts the first result in place; for example, an I4 of 300 asked for as VT_UI1
    // is out of range and throws.
    if (results.empty() || !results.front().ChangeType(resultType))
        throw COleDispatchException(DISP_E_TYPEMISMATCH, "The result is not of the asked type.");
    const COleVariant& value = results.front();
    switch (resultType)
    {
    // The BOOL receives exactly 1 or 0.
    case VT_BOOL:
        *static_cast<BOOL*>(result) = value.GetBool() ? 1 : 0;
        break;
    case VT_I4:
        *static_cast<LONG*>(result) = value.GetLong();
        break;
    case VT_UI1:
        *static_cast<BYTE*>(result) = value.GetByte();
        break;
    case VT_R8:
    case VT_DATE:
        *static_cast<double*>(result) = value.GetDouble();
        break;
    case VT_BSTR:
        *static_cast<CString*>(result) = value.GetString();
        break;
    // Reached when the first result already has an unlisted type such as an array, since
    // ChangeType accepts an equal type unchanged.
    default:
        throw COleDispatchException(DISP_E_TYPEMISMATCH, "The asked result type is not known.");
    }
}
