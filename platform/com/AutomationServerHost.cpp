#include "com/AutomationServerHost.h"

#include "com/OleDispatchDriver.h"
#include "com/PrivateSocketFolder.h"
#include "com/VariantCodec.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <glib-unix.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

struct CAutomationServerHost::Impl
{
    explicit Impl(CDispatchObject& object) : m_object(object) {}
    ~Impl();

    CDispatchObject& m_object;
    std::string m_xml;
    GDBusNodeInfo* m_pNode = nullptr;
    GDBusServer* m_pServer = nullptr;
    GDBusAuthObserver* m_pObserver = nullptr;
    GDBusConnection* m_pConnection = nullptr;
    guint m_registration = 0;
    guint m_busRegistration = 0;
    gulong m_closedHandler = 0;
    GMainContext* m_pContext = nullptr;
    std::string m_socketPath;
    std::string m_ownFolder; // made here, removed here
    std::atomic<uid_t> m_allowedUser{::getuid()};
    // A client is connected (or, single use, has been).
    std::atomic<bool> m_accepted{false};
    bool m_successive = false;
    // Scheduled "client gone" calls check that the host still lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::function<void()>* m_pOnClientGone = nullptr;
    std::function<void()>* m_pOnClientConnected = nullptr;
    // A server started for one client (which named its socket) watches that
    // client until it connects: the process that started it, and the time a
    // client takes at most to connect.
    int m_starterFd = -1;
    GSource* m_pStarterWatch = nullptr;
    GSource* m_pConnectDeadline = nullptr;

    void StopListening();
    void ReleaseConnection();
    void OnClosed();
    void ScheduleClientGone();
    void WatchStarter();
    void StopWatchingStarter();
    void OnStarterGone();
    void EmitEvent(DISPID id, const std::vector<COleVariant>& args);
    void HandleCall(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation);
};

namespace
{
gboolean AllowMechanism(GDBusAuthObserver*, const gchar* mechanism, gpointer)
{
    // Only the kernel's word for who the peer is.
    return g_strcmp0(mechanism, "EXTERNAL") == 0;
}

gboolean AuthorizePeer(GDBusAuthObserver*, GIOStream*, GCredentials* credentials, gpointer data)
{
    auto* impl = static_cast<CAutomationServerHost::Impl*>(data);
    if (credentials == nullptr || impl->m_accepted.load())
        return FALSE;
    GError* error = nullptr;
    const uid_t uid = g_credentials_get_unix_user(credentials, &error);
    if (error != nullptr)
    {
        g_clear_error(&error);
        return FALSE;
    }
    return uid == impl->m_allowedUser.load() ? TRUE : FALSE;
}

void MethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
{
    static_cast<CAutomationServerHost::Impl*>(data)->HandleCall(method, parameters, invocation);
}

const GDBusInterfaceVTable kVTable = {MethodCall, nullptr, nullptr, {}};

// gdbus (and other tools) treat every address as a message bus and greet it
// first: the server answers the bus's few calls itself, so they can talk to
// it peer-to-peer.
constexpr const char* kBusXml = "<node><interface name='org.freedesktop.DBus'>"
                                "<method name='Hello'><arg type='s' direction='out'/></method>"
                                "<method name='AddMatch'><arg type='s' direction='in'/></method>"
                                "<method name='RemoveMatch'><arg type='s' direction='in'/></method>"
                                "</interface></node>";

GDBusNodeInfo* BusNode()
{
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kBusXml, nullptr);
    return node;
}

void BusCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
             GVariant*, GDBusMethodInvocation* invocation, gpointer)
{
    if (g_strcmp0(method, "Hello") == 0)
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(s)", ":1.1"));
    else
        g_dbus_method_invocation_return_value(invocation, nullptr);
}

const GDBusInterfaceVTable kBusVTable = {BusCall, nullptr, nullptr, {}};

void Closed(GDBusConnection*, gboolean, GError*, gpointer data)
{
    static_cast<CAutomationServerHost::Impl*>(data)->OnClosed();
}

gboolean NewConnection(GDBusServer*, GDBusConnection* connection, gpointer data)
{
    auto* impl = static_cast<CAutomationServerHost::Impl*>(data);
    if (impl->m_pConnection != nullptr || impl->m_accepted.exchange(true))
        return FALSE;
    GError* error = nullptr;
    const guint registration = g_dbus_connection_register_object(
        connection, CDispatchInterface::kObjectPath, impl->m_pNode->interfaces[0], &kVTable, impl,
        nullptr, &error);
    if (registration == 0)
    {
        std::fprintf(stderr, "automation: cannot serve the object: %s\n",
                     error != nullptr ? error->message : "");
        g_clear_error(&error);
        impl->m_accepted = false;
        return FALSE;
    }
    impl->m_pConnection = G_DBUS_CONNECTION(g_object_ref(connection));
    impl->m_registration = registration;
    impl->m_busRegistration = g_dbus_connection_register_object(
        connection, "/org/freedesktop/DBus", BusNode()->interfaces[0], &kBusVTable, nullptr,
        nullptr, nullptr);
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    impl->StopWatchingStarter();
    impl->m_closedHandler = g_signal_connect(connection, "closed", G_CALLBACK(Closed), impl);
    impl->m_object.SetEventSink([impl](DISPID id, const std::vector<COleVariant>& args)
                                { impl->EmitEvent(id, args); });
    // Single use: nobody else may connect to this instance.
    if (!impl->m_successive)
        impl->StopListening();
    if (impl->m_pOnClientConnected != nullptr && *impl->m_pOnClientConnected)
        (*impl->m_pOnClientConnected)();
    return TRUE;
}
} // namespace

CAutomationServerHost::Impl::~Impl()
{
    *m_alive = false;
    StopWatchingStarter();
    if (m_pConnection != nullptr)
        g_dbus_connection_close_sync(m_pConnection, nullptr, nullptr);
    ReleaseConnection();
    StopListening();
    if (m_pObserver != nullptr)
        g_object_unref(m_pObserver);
    if (m_pNode != nullptr)
        g_dbus_node_info_unref(m_pNode);
    if (m_pContext != nullptr)
        g_main_context_unref(m_pContext);
}

void CAutomationServerHost::Impl::StopListening()
{
    if (m_pServer != nullptr)
    {
        g_dbus_server_stop(m_pServer);
        g_object_unref(m_pServer);
        m_pServer = nullptr;
    }
    if (!m_socketPath.empty())
        ::unlink(m_socketPath.c_str());
    if (!m_ownFolder.empty())
        ::rmdir(m_ownFolder.c_str());
}

void CAutomationServerHost::Impl::ReleaseConnection()
{
    m_object.SetEventSink({});
    if (m_pConnection == nullptr)
        return;
    g_signal_handler_disconnect(m_pConnection, m_closedHandler);
    g_dbus_connection_unregister_object(m_pConnection, m_registration);
    if (m_busRegistration != 0)
        g_dbus_connection_unregister_object(m_pConnection, m_busRegistration);
    m_busRegistration = 0;
    g_object_unref(m_pConnection);
    m_pConnection = nullptr;
}

void CAutomationServerHost::Impl::OnClosed()
{
    ReleaseConnection();
    // The next client may come (single use: the socket is gone already).
    m_accepted = false;
    ScheduleClientGone();
}

void CAutomationServerHost::Impl::ScheduleClientGone()
{
    // Run later, outside the connection's signal: the callback may well
    // destroy this host.
    struct Call
    {
        std::weak_ptr<bool> alive;
        std::function<void()>* callback;
    };
    auto* call = new Call{m_alive, m_pOnClientGone};
    GSource* source = g_idle_source_new();
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean
        {
            auto* call = static_cast<Call*>(data);
            const auto alive = call->alive.lock();
            if (alive && *alive && call->callback != nullptr && *call->callback)
                (*call->callback)();
            return G_SOURCE_REMOVE;
        },
        call, [](gpointer data) { delete static_cast<Call*>(data); });
    g_source_attach(source, m_pContext);
    g_source_unref(source);
}

namespace
{
gboolean ConnectDeadlinePassed(gpointer data)
{
    static_cast<CAutomationServerHost::Impl*>(data)->OnStarterGone();
    return G_SOURCE_REMOVE;
}

gboolean StarterEnded(gint, GIOCondition, gpointer data)
{
    return ConnectDeadlinePassed(data);
}
} // namespace

void CAutomationServerHost::Impl::WatchStarter()
{
    // The client that started this server is its parent (CreateDispatch
    // spawns it). Its pid file descriptor turns readable when it ends, so a
    // client that dies before it connects takes the server with it, as one
    // that dies connected does. The deadline covers what the watch cannot
    // see (a client that died before the watch began): by then a live
    // client has connected or given up and stopped the server itself.
    m_starterFd = static_cast<int>(::syscall(SYS_pidfd_open, ::getppid(), 0));
    if (m_starterFd >= 0)
    {
        m_pStarterWatch = g_unix_fd_source_new(m_starterFd, G_IO_IN);
        g_source_set_callback(m_pStarterWatch, G_SOURCE_FUNC(StarterEnded), this, nullptr);
        g_source_attach(m_pStarterWatch, m_pContext);
    }
    m_pConnectDeadline = g_timeout_source_new(COleDispatchDriver::kStartTimeoutMs);
    g_source_set_callback(m_pConnectDeadline, ConnectDeadlinePassed, this, nullptr);
    g_source_attach(m_pConnectDeadline, m_pContext);
}

void CAutomationServerHost::Impl::StopWatchingStarter()
{
    for (GSource** source : {&m_pStarterWatch, &m_pConnectDeadline})
    {
        if (*source == nullptr)
            continue;
        g_source_destroy(*source);
        g_source_unref(*source);
        *source = nullptr;
    }
    if (m_starterFd >= 0)
        ::close(m_starterFd);
    m_starterFd = -1;
}

void CAutomationServerHost::Impl::OnStarterGone()
{
    StopWatchingStarter();
    if (m_accepted.load())
        return;
    // Nobody will connect: the socket and the folder its client made for
    // this server alone go with the server.
    const std::string folder = m_socketPath.substr(0, m_socketPath.rfind('/'));
    StopListening();
    if (!folder.empty())
        ::rmdir(folder.c_str());
    ScheduleClientGone();
}

void CAutomationServerHost::Impl::EmitEvent(DISPID id, const std::vector<COleVariant>& args)
{
    const CDispatchInterface& iface = m_object.GetDispatchInterface();
    const DispatchMember* event = iface.FindEvent(id);
    if (event == nullptr || m_pConnection == nullptr)
        return;
    HRESULT failure = S_OK;
    GVariant* tuple = VariantCodec::BuildTuple(args, event->m_in, failure);
    if (tuple == nullptr)
        return;
    const std::string name = event->m_strName.ToUtf8();
    const std::string interfaceName = iface.GetName().ToUtf8();
    g_dbus_connection_emit_signal(m_pConnection, nullptr, CDispatchInterface::kObjectPath,
                                  interfaceName.c_str(), name.c_str(), tuple, nullptr);
    // A sent signal must reach the client before a later reply or the close.
    g_dbus_connection_flush_sync(m_pConnection, nullptr, nullptr);
}

void CAutomationServerHost::Impl::HandleCall(const char* method, GVariant* parameters,
                                             GDBusMethodInvocation* invocation)
{
    const DispatchMember* member = m_object.GetDispatchInterface().FindMethod(method);
    std::vector<COleVariant> args;
    if (member == nullptr)
    {
        g_dbus_method_invocation_return_dbus_error(
            invocation, "org.freedesktop.DBus.Error.UnknownMethod", "No such method.");
        return;
    }
    if (!VariantCodec::ReadTuple(parameters, member->m_in, args))
    {
        g_dbus_method_invocation_return_dbus_error(invocation, VariantCodec::kErrorInvalidArgument,
                                                   "The arguments do not match.");
        return;
    }
    std::vector<COleVariant> results;
    HRESULT result = E_FAIL;
    m_object.TakeErrorDescription();
    try
    {
        result = m_object.Invoke(member->m_id, args, results);
    }
    catch (...)
    {
        // No exception crosses into GLib.
        result = E_FAIL;
    }
    if (SUCCEEDED(result))
    {
        HRESULT failure = S_OK;
        if (GVariant* tuple = VariantCodec::BuildTuple(results, member->m_out, failure))
        {
            g_dbus_method_invocation_return_value(invocation, tuple);
            return;
        }
        result = E_FAIL;
    }
    char code[16];
    std::snprintf(code, sizeof(code), "0x%08X", static_cast<unsigned>(result));
    // The code leads the message (the client reads codes of no name of
    // their own from it); the object's reason follows it.
    std::string message = code;
    if (const CString reason = m_object.TakeErrorDescription(); !reason.IsEmpty())
        message += VariantCodec::kReasonSeparator + reason.ToUtf8();
    g_dbus_method_invocation_return_dbus_error(invocation, VariantCodec::ErrorNameOf(result),
                                               message.c_str());
}

CString CAutomationServerHost::FindSocketArgument(int argc, const char* const* argv)
{
    const size_t length = std::strlen(kSocketSwitch);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], kSocketSwitch, length) == 0)
            return CString::FromUtf8(argv[i] + length);
    return CString();
}

void CAutomationServerHost::ReportStartFailure(int argc, const char* const* argv,
                                               const CString& reason)
{
    const CString socket = FindSocketArgument(argc, argv);
    if (socket.IsEmpty())
        return;
    const std::string path = socket.ToUtf8();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return;
    const std::string file = path.substr(0, slash + 1) + PrivateSocketFolder::kReasonName;
    // The folder is the client's private one; a file already there is not ours.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string text = reason.ToUtf8();
    const ssize_t written = ::write(fd, text.data(), text.size());
    (void)written;
    ::close(fd);
}

CAutomationServerHost::CAutomationServerHost(CDispatchObject& object)
    : m_pImpl(std::make_unique<Impl>(object))
{
    m_pImpl->m_pOnClientGone = &m_onClientGone;
    m_pImpl->m_pOnClientConnected = &m_onClientConnected;
}

CAutomationServerHost::~CAutomationServerHost() = default;

void CAutomationServerHost::SetServesSuccessiveClients(bool successive)
{
    m_pImpl->m_successive = successive;
}

void CAutomationServerHost::SetAllowedUser(uid_t uid)
{
    m_pImpl->m_allowedUser = uid;
}

bool CAutomationServerHost::HasClient() const
{
    return m_pImpl->m_pConnection != nullptr;
}

CString CAutomationServerHost::GetAddress() const
{
    return CString::FromUtf8("unix:path=" + m_pImpl->m_socketPath);
}

bool CAutomationServerHost::Listen(const CString& socketPath, CString& error)
{
    Impl& impl = *m_pImpl;
    if (impl.m_pServer != nullptr || impl.m_accepted.load())
    {
        error = "The server listens already.";
        return false;
    }
    impl.m_xml = impl.m_object.GetDispatchInterface().BuildIntrospectionXml();
    GError* gerror = nullptr;
    impl.m_pNode = g_dbus_node_info_new_for_xml(impl.m_xml.c_str(), &gerror);
    if (impl.m_pNode == nullptr)
    {
        error = CString::FromUtf8(gerror->message);
        g_clear_error(&gerror);
        return false;
    }
    if (socketPath.IsEmpty())
    {
        std::string reason;
        impl.m_ownFolder = PrivateSocketFolder::Make(reason);
        if (impl.m_ownFolder.empty())
        {
            error = CString::FromUtf8(reason);
            return false;
        }
        impl.m_socketPath = impl.m_ownFolder + "/" + PrivateSocketFolder::kSocketName;
    }
    else
    {
        impl.m_socketPath = socketPath.ToUtf8();
    }

    impl.m_pContext = g_main_context_ref_thread_default();
    // The starter is watched before the socket exists: a client that sees
    // the socket may die at once, and a watch begun after that would take
    // the process that inherited this server for its starter.
    if (!socketPath.IsEmpty() && !impl.m_successive)
        impl.WatchStarter();
    impl.m_pObserver = g_dbus_auth_observer_new();
    g_signal_connect(impl.m_pObserver, "allow-mechanism", G_CALLBACK(AllowMechanism), &impl);
    g_signal_connect(impl.m_pObserver, "authorize-authenticated-peer", G_CALLBACK(AuthorizePeer),
                     &impl);
    gchar* guid = g_dbus_generate_guid();
    const std::string address = "unix:path=" + impl.m_socketPath;
    // Only this user may even reach the socket.
    const mode_t oldMask = ::umask(0077);
    impl.m_pServer = g_dbus_server_new_sync(address.c_str(), G_DBUS_SERVER_FLAGS_NONE, guid,
                                            impl.m_pObserver, nullptr, &gerror);
    ::umask(oldMask);
    g_free(guid);
    if (impl.m_pServer == nullptr)
    {
        error = CString::FromUtf8(gerror->message);
        g_clear_error(&gerror);
        impl.m_socketPath.clear();
        impl.StopWatchingStarter();
        impl.StopListening();
        return false;
    }
    ::chmod(impl.m_socketPath.c_str(), 0600);
    g_signal_connect(impl.m_pServer, "new-connection", G_CALLBACK(NewConnection), &impl);
    g_dbus_server_start(impl.m_pServer);
    return true;
}
