/*
 * Exercises the automation layer from end to end. It first tests value conversions and the bus
 * codec on their own. It then runs calls, failures, events, introspection and socket rules against
 * an echo object that HostThread serves in-process. Last come registration and real server
 * processes, started by the driver or by the test client. HostThread reports readiness before its
 * constructor returns; the process tests register the test server in SetUp and use ChildProcess to
 * start, watch and clean up programs.
 */
#include "com/testing/ChildProcess.h"
#include "com/tests/EchoObject.h"
#include "registry/testing/TempConfigHome.h"

#include "com/AutomationServerHost.h"
#include "com/ComRegistration.h"
#include "com/DispatchInterface.h"
#include "com/OleDispatchDriver.h"
#include "com/VariantCodec.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace
{
using namespace std::chrono_literals;

// Polls every 5 ms. The predicate is tested before the deadline, so a condition that is already
// true passes even with no time left.
template <typename Predicate> bool WaitUntil(Predicate done, std::chrono::milliseconds limit = 5s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Serves an echo object from a thread of its own that runs the default main
// context, as a server program's main loop would.
class HostThread
{
public:
    // Blocks until the thread has tried to listen, so the address and IsListening are set when the
    // constructor returns. The setup callback runs before Listen so it can configure the host.
    explicit HostThread(std::function<void(CAutomationServerHost&)> setup = {})
    {
        m_thread = std::thread(
            [this, setup]
            {
                // The global default context, as in a server program: the
                // bus layer reports a closed connection there.
                m_pContext = g_main_context_ref(g_main_context_default());
                m_pLoop = g_main_loop_new(m_pContext, FALSE);
                {
                    // The object and host live in this block, so they are destroyed on this thread
                    // after the loop returns and before the loop and context are released.
                    CEchoObject object;
                    CAutomationServerHost host(object);
                    if (setup)
                        setup(host);
                    // The callbacks run on the host thread and only set atomics, which the test
                    // thread polls.
                    host.m_onClientGone = [this] { m_gone = true; };
                    host.m_onClientConnected = [this] { m_connected = true; };
                    CString error;
                    // Listens on an empty address; the tests read the chosen one back from
                    // GetAddress, in unix:path= form.
                    const bool listening = host.Listen(CString(), error);
                    {
                        // All three are set under the lock before the notify. m_ready is set even
                        // when Listen failed, so the constructor never waits forever.
                        std::lock_guard<std::mutex> guard(m_lock);
                        m_address = host.GetAddress().ToUtf8();
                        m_listening = listening;
                        m_ready = true;
                    }
                    m_readyChanged.notify_all();
                    // Without a listener the loop never runs and the thread ends by itself.
                    if (listening)
                        g_main_loop_run(m_pLoop);
                }
                g_main_loop_unref(m_pLoop);
                g_main_context_unref(m_pContext);
            });
        std::unique_lock<std::mutex> guard(m_lock);
        m_readyChanged.wait(guard, [this] { return m_ready; });
    }

    ~HostThread()
    {
        // The loop runs on another thread, so quitting is handed to its context. When the host is
        // not listening there is no loop to stop, and joining alone is enough.
        if (m_listening)
            g_main_context_invoke(
                m_pContext,
                [](gpointer loop) -> gboolean
                {
                    g_main_loop_quit(static_cast<GMainLoop*>(loop));
                    return G_SOURCE_REMOVE;
                },
                m_pLoop);
        // Joining also waits for the host and object to be destroyed.
        m_thread.join();
    }

    CString Address() const { return CString::FromUtf8(m_address); }
    // Drops the unix:path= prefix: "unix:path=/tmp/d/socket" gives "/tmp/d/socket".
    std::string SocketPath() const { return m_address.substr(std::string("unix:path=").size()); }
    bool IsListening() const { return m_listening; }

    // Set by the host's callbacks on its thread and read by the tests; a test may reset m_gone
    // between clients.
    std::atomic<bool> m_gone{false};
    std::atomic<bool> m_connected{false};

private:
    std::thread m_thread;
    GMainContext* m_pContext = nullptr;
    GMainLoop* m_pLoop = nullptr;
    std::mutex m_lock;
    std::condition_variable m_readyChanged;
    bool m_ready = false;
    bool m_listening = false;
    std::string m_address;
};

// Maps a call to the result code of the COleDispatchException it throws, or to S_OK; any other
// exception propagates.
HRESULT ResultOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const COleDispatchException& e)
    {
        return e.m_scError;
    }
    return S_OK;
}
} // namespace

TEST(ComVariant, ConvertsBetweenTheNumberTypesOnly)
{
    struct Case
    {
        COleVariant from;
        VARTYPE to;
        bool converts;
        COleVariant expected;
    };
    // A refused conversion must leave the value as it was, which is why expected equals from in
    // those cases. For example, 2.6 to VT_I4 rounds to 3, while 256 exceeds a byte and is refused.
    const Case cases[] = {
        {COleVariant(7), VT_BOOL, true, COleVariant(true)},
        {COleVariant(0), VT_BOOL, true, COleVariant(false)},
        {COleVariant(200), VT_UI1, true, COleVariant::FromByte(200)},
        {COleVariant(256), VT_UI1, false, COleVariant(256)},
        {COleVariant(2.6), VT_I4, true, COleVariant(3)},
        {COleVariant(45000), VT_DATE, true, COleVariant::FromDate(45000.0)},
        {COleVariant("12"), VT_I4, false, COleVariant("12")},
        {COleVariant(std::vector<LONG>{1}), VT_I4, false, COleVariant(std::vector<LONG>{1})},
        {COleVariant(5), VT_BSTR, false, COleVariant(5)},
    };
    for (const Case& c : cases)
    {
        COleVariant value = c.from;
        EXPECT_EQ(value.ChangeType(c.to), c.converts) << value.Describe().ToUtf8();
        EXPECT_TRUE(value == c.expected) << value.Describe().ToUtf8();
    }
}

TEST(ComVariant, AVariantResultTravelsWithItsOwnType)
{
    for (const COleVariant& value : {COleVariant(1056), COleVariant("Tapeline R-300")})
    {
        GVariant* wire = VariantCodec::ToGVariant(value, VT_VARIANT);
        ASSERT_NE(wire, nullptr);
        // Takes ownership of the floating reference so the unref below frees it.
        g_variant_ref_sink(wire);
        EXPECT_STREQ(g_variant_get_type_string(wire), "v");
        COleVariant back;
        EXPECT_TRUE(VariantCodec::FromGVariant(wire, VT_VARIANT, back));
        EXPECT_TRUE(back == value) << back.Describe().ToUtf8();
        g_variant_unref(wire);
    }
    // An empty value has no type to travel with.
    EXPECT_EQ(VariantCodec::ToGVariant(COleVariant(), VT_VARIANT), nullptr);
    // "v" maps back to VT_VARIANT, the inner type that FromGVariant refuses, so a value boxed
    // twice cannot recurse.
    EXPECT_EQ(CDispatchInterface::TypeOfSignature("v"), VT_VARIANT);
}

// A string from the bus is held in the code page; what that lost is told,
// so that a server can refuse it rather than take '?' for it.
TEST(ComVariant, AStringFromTheBusTellsWhatTheCodePageCouldNotHold)
{
    struct Case
    {
        const char* utf8;
        const char* held;
        std::u32string unheld;
    };
    // Each case pairs bus text with the expected code-page text and the characters the code page
    // lost; an empty unheld means nothing was lost.
    const Case cases[] = {
        {"Harbour Dive", "Harbour Dive", U""},
        {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xE9 \x80", U""},
        {"Gda\xC5\x84sk Gas", "Gdansk Gas", U"\u0144"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC\xE6\x9D\xB1", "???", U"\u6771\u4EAC"},
    };
    for (const Case& c : cases)
    {
        // Sunk so the test owns it and can release it once it has been read.
        GVariant* wire = g_variant_ref_sink(g_variant_new_string(c.utf8));
        COleVariant value;
        EXPECT_TRUE(VariantCodec::FromGVariant(wire, VT_BSTR, value));
        g_variant_unref(wire);
        EXPECT_EQ(value.GetString(), CString(c.held)) << c.utf8;
        EXPECT_EQ(value.GetUnheldCharacters(), c.unheld) << c.utf8;
    }
}

TEST(ComHost, CallsCarryEveryValueTypeBothWays)
{
    HostThread server;
    ASSERT_TRUE(server.IsListening());
    COleDispatchDriver driver;
    CString error;
    ASSERT_TRUE(driver.AttachDispatch(server.Address(), &error)) << error.ToUtf8();

    LONG sum = 0;
    driver.InvokeHelper(CEchoObject::idAdd, DISPATCH_METHOD, VT_I4, &sum, {40, 2});
    EXPECT_EQ(sum, 42);
    // Windows-1252 text travels as UTF-8 and comes back the same.
    CString echoed;
    driver.InvokeHelper(CEchoObject::idEcho, DISPATCH_METHOD, VT_BSTR, &echoed,
                        {CString("Caf\xE9 \xB0 \"q\"")});
    EXPECT_EQ(echoed, CString("Caf\xE9 \xB0 \"q\""));
    double next = 0;
    // The date argument goes as VT_DATE, which is a double on the bus, and the result is read back
    // as a date.
    driver.InvokeHelper(CEchoObject::idNextDay, DISPATCH_METHOD, VT_DATE, &next,
                        {COleDateTime(2024, 2, 28, 12, 0, 0)});
    EXPECT_EQ(COleDateTime(next).GetDay(), 29);
    // Invoke returns every out value in order; the test expects the echo object to invert the flag
    // and raise the byte by one.
    const auto flags = driver.Invoke(CEchoObject::idFlags, {true, COleVariant::FromByte(254)});
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].vt, VT_BOOL);
    EXPECT_FALSE(flags[0].GetBool());
    EXPECT_EQ(flags[1].GetByte(), 255);
    // A 144000-element int array checks a large fixed array both ways; the last element should be
    // 143999 % 1024 = 639.
    const auto samples = driver.Invoke(CEchoObject::idSamples, {144000});
    ASSERT_EQ(samples.size(), 1u);
    ASSERT_EQ(samples[0].GetLongs().size(), 144000u);
    EXPECT_EQ(samples[0].GetLongs()[143999], 143999 % 1024);
}

TEST(ComHost, FailuresArriveAsTheirResultCodes)
{
    HostThread server;
    COleDispatchDriver driver;
    ASSERT_TRUE(driver.AttachDispatch(server.Address()));
    struct Case
    {
        const char* what;
        std::function<void()> call;
        HRESULT expected;
    };
    // Only the count mismatch keeps its own code here. As a bus error it would share a name with
    // DISP_E_TYPEMISMATCH, which ResultOfError turns back into the latter.
    const Case cases[] = {
        {"E_FAIL", [&] { driver.Invoke(CEchoObject::idFail); }, E_FAIL},
        {"E_ABORT", [&] { driver.Invoke(CEchoObject::idAbort); }, E_ABORT},
        {"server rejects argument", [&] { driver.Invoke(CEchoObject::idSamples, {-1}); },
         DISP_E_TYPEMISMATCH},
        {"text for a number",
         [&] {
             // ChangeType refuses text for VT_I4, so ToGVariant yields null for the first
             // argument.
             driver.Invoke(CEchoObject::idAdd, {"x", 1});
         },
         DISP_E_TYPEMISMATCH},
        {"too few arguments", [&] { driver.Invoke(CEchoObject::idAdd, {1}); },
         DISP_E_BADPARAMCOUNT},
        {"unknown id", [&] { driver.Invoke(99); }, DISP_E_MEMBERNOTFOUND},
    };
    // Each failure is compared by its code. Unknown id 99 expects DISP_E_MEMBERNOTFOUND, the code
    // ResultOfError gives for the bus's unknown-method error.
    for (const Case& c : cases)
        EXPECT_EQ(ResultOf(c.call), c.expected) << c.what;
    // The connection stays usable after failures.
    LONG sum = 0;
    driver.InvokeHelper(CEchoObject::idAdd, DISPATCH_METHOD, VT_I4, &sum, {1, 1});
    EXPECT_EQ(sum, 2);
}

TEST(ComHost, EventsArriveInOrderWithTheirArguments)
{
    HostThread server;
    COleDispatchDriver driver;
    ASSERT_TRUE(driver.AttachDispatch(server.Address()));
    std::mutex lock;
    std::vector<std::pair<DISPID, std::vector<COleVariant>>> events;
    // The handler takes the lock because events are gathered while the test thread reads the list.
    driver.SetEventHandler(
        [&](DISPID id, const std::vector<COleVariant>& args)
        {
            std::lock_guard<std::mutex> guard(lock);
            events.emplace_back(id, args);
        });
    for (LONG i = 1; i <= 3; ++i)
        driver.Invoke(CEchoObject::idFire, {i, CString("tick")});
    // Events may arrive after the calls return, so the test waits for all three before reading
    // them.
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            std::lock_guard<std::mutex> guard(lock);
            return events.size() == 3;
        }));
    // Order is checked by value: the i-th event must carry i + 1.
    for (LONG i = 0; i < 3; ++i)
    {
        EXPECT_EQ(events[i].first, CEchoObject::idTicked);
        ASSERT_EQ(events[i].second.size(), 2u);
        EXPECT_EQ(events[i].second[0].GetLong(), i + 1);
        EXPECT_EQ(events[i].second[1].GetString(), CString("tick"));
    }
}

TEST(ComHost, IntrospectionNamesEveryArgumentAndDispatchId)
{
    HostThread server;
    COleDispatchDriver driver;
    ASSERT_TRUE(driver.AttachDispatch(server.Address()));
    const CDispatchInterface& iface = driver.GetDispatchInterface();
    EXPECT_EQ(iface.GetName(), CString("com.corvane.ComTest"));
    // Members are found both by dispatch id and by name, and out arguments keep their names too.
    const DispatchMember* add = iface.FindMethod(CEchoObject::idAdd);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->m_strName, CString("Add"));
    ASSERT_EQ(add->m_in.size(), 2u);
    EXPECT_EQ(add->m_in[1].m_strName, CString("b"));
    EXPECT_EQ(add->m_out[0].m_strName, CString("sum"));
    const DispatchMember* nextDay = iface.FindMethod("NextDay");
    ASSERT_NE(nextDay, nullptr);
    EXPECT_EQ(nextDay->m_in[0].m_type, VT_DATE);
    const DispatchMember* ticked = iface.FindEvent(CEchoObject::idTicked);
    ASSERT_NE(ticked, nullptr);
    EXPECT_EQ(ticked->m_in[0].m_strName, CString("value"));
}

// An argument name is an attribute value in the description: every markup
// character, the apostrophe too, goes out as a character reference and
// comes back as itself in the client's parse.
TEST(ComInterface, DescriptionEscapesMarkupInNamesAndReadsThemBack)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a&b", "a&amp;b"},   {"a<b", "a&lt;b"},  {"a>b", "a&gt;b"},
        {"a\"b", "a&quot;b"}, {"a'b", "a&#39;b"}, {"ab", "ab"},
    };
    for (const auto& [name, escaped] : cases)
    {
        CDispatchInterface iface("com.corvane.EscapeTest");
        // A single VT_I4 argument, which appears as type "i" in the description.
        iface.AddMethod(1, "Take", {{name, VT_I4}});
        const std::string xml = iface.BuildIntrospectionXml();
        EXPECT_NE(xml.find(std::string("<arg name=\"") + escaped + "\" type=\"i\""),
                  std::string::npos)
            << xml;

        CDispatchInterface parsed;
        CString error;
        // The parsed interface must give back the original name, so escaping and unescaping undo
        // each other.
        ASSERT_TRUE(CDispatchInterface::ParseIntrospectionXml(xml, parsed, error))
            << name << ": " << error.GetString();
        const DispatchMember* take = parsed.FindMethod(1);
        ASSERT_NE(take, nullptr);
        ASSERT_EQ(take->m_in.size(), 1u);
        EXPECT_EQ(take->m_in[0].m_strName, CString(name));
    }
}

TEST(ComHost, SocketIsPrivateAndServesOneClientOfItsOwnUser)
{
    HostThread server;
    struct stat socketInfo
    {
    };
    struct stat folderInfo
    {
    };
    const std::string socket = server.SocketPath();
    ASSERT_EQ(::stat(socket.c_str(), &socketInfo), 0);
    // The socket's folder is the path up to its last slash.
    ASSERT_EQ(::stat(socket.substr(0, socket.rfind('/')).c_str(), &folderInfo), 0);
    // Only the owner may reach the socket and its folder.
    EXPECT_EQ(socketInfo.st_mode & 0777, 0600u);
    EXPECT_EQ(folderInfo.st_mode & 0777, 0700u);

    COleDispatchDriver first;
    ASSERT_TRUE(first.AttachDispatch(server.Address()));
    EXPECT_TRUE(server.m_connected.load());
    // Single use: the socket is gone once the first client is in.
    EXPECT_NE(::access(socket.c_str(), F_OK), 0);
    COleDispatchDriver second;
    // A second client finds no socket and fails to attach.
    EXPECT_FALSE(second.AttachDispatch(server.Address()));

    first.ReleaseDispatch();
    // Releasing the client lets the host report it gone on its own thread.
    EXPECT_TRUE(WaitUntil([&] { return server.m_gone.load(); }));
}

TEST(ComHost, PeerOfAnotherUserIsRefused)
{
    // Allowing only a different user id refuses the test's own connection.
    HostThread server([](CAutomationServerHost& host) { host.SetAllowedUser(::getuid() + 1); });
    COleDispatchDriver driver;
    CString error;
    EXPECT_FALSE(driver.AttachDispatch(server.Address(), &error));
    EXPECT_FALSE(server.m_connected.load());
    // The refused driver is left unattached, and the host never saw a connection.
    EXPECT_FALSE(driver.IsAttached());
}

class ComServerProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string command = std::string(COM_TEST_SERVER) + " /Regserver";
        // Registers the test server before each test; m_config is a member, so it is already
        // constructed when SetUp runs.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    TempConfigHome m_config;
};

TEST_F(ComServerProcess, RegistrationNamesTheServerAndCreateDispatchStartsIt)
{
    EXPECT_EQ(ComRegistration::FindLocalServer(CEchoObject::kProgID), CString(COM_TEST_SERVER));
    COleDispatchDriver driver;
    CString error;
    ASSERT_TRUE(driver.CreateDispatch(CEchoObject::kProgID, &error)) << error.ToUtf8();
    // The driver started the server itself, so it knows the server's process id.
    const pid_t server = driver.GetServerProcessId();
    EXPECT_GT(server, 0);
    LONG sum = 0;
    driver.InvokeHelper(CEchoObject::idAdd, DISPATCH_METHOD, VT_I4, &sum, {2, 3});
    EXPECT_EQ(sum, 5);
    // Releasing ends the server; the driver reaps it.
    driver.ReleaseDispatch();
    EXPECT_EQ(driver.GetServerProcessId(), 0);
    // kill with signal 0 still succeeds on an unreaped process, so a failure here shows the server
    // has ended and been reaped.
    EXPECT_NE(::kill(server, 0), 0);
}

TEST_F(ComServerProcess, UnregisteredOrMissingServerFailsWithAReason)
{
    COleDispatchDriver driver;
    CString error;
    // An unknown ProgID fails with a reason that calls it not registered.
    EXPECT_FALSE(driver.CreateDispatch("Corvane.NotThere", &error));
    EXPECT_NE(error.Find("not registered"), -1);

    CComClassInfo info;
    info.m_strProgID = CEchoObject::kProgID;
    info.m_strCLSID = CEchoObject::kCLSID;
    info.m_strDescription = "ComTest Class";
    // A registration that points at a missing program fails at start with some reason.
    info.m_strServerPath = "/nonexistent/server";
    ASSERT_TRUE(ComRegistration::RegisterClass(info));
    EXPECT_FALSE(driver.CreateDispatch(CEchoObject::kProgID, &error));
    EXPECT_FALSE(error.IsEmpty());

    // Unregistering removes the entry, so FindLocalServer returns empty again.
    ASSERT_TRUE(ComRegistration::UnregisterClass(info));
    EXPECT_TRUE(ComRegistration::FindLocalServer(CEchoObject::kProgID).IsEmpty());
}

TEST_F(ComServerProcess, AServerEndingAtStartGivesItsClientItsReasonAndExitCode)
{
    ::setenv("COM_TEST_REFUSE", "No usable printer: choose one.", 1);
    // The variable is set before CreateDispatch so the started server inherits it, and removed
    // right after so the next start is normal. The test expects the server to exit with 3 and the
    // driver to report the variable's text as the reason.
    COleDispatchDriver driver;
    CString error;
    const bool created = driver.CreateDispatch(CEchoObject::kProgID, &error);
    ::unsetenv("COM_TEST_REFUSE");
    EXPECT_FALSE(created);
    EXPECT_EQ(error, CString("No usable printer: choose one."));
    EXPECT_EQ(driver.GetServerStartExitCode(), 3);

    // The next server that starts well clears the code.
    ASSERT_TRUE(driver.CreateDispatch(CEchoObject::kProgID, &error)) << error.ToUtf8();
    EXPECT_EQ(driver.GetServerStartExitCode(), -1);
}

TEST_F(ComServerProcess, ServerEndsSoonAfterItsClientIsKilled)
{
    int output = -1;
    // The client creates the object and prints the server's process id. It leads its own process
    // group, which the guard kills however the test ends.
    const pid_t client = ChildProcess::Start({COM_TEST_CLIENT, CEchoObject::kProgID}, output);
    ASSERT_GT(client, 0);
    const ChildProcess::GroupGuard group(client);
    // A loaded machine can take long to start the server.
    const pid_t server = std::atoi(ChildProcess::ReadLine(output, 60s).c_str());
    ::close(output);
    // atoi of an empty line is 0, so a client that printed nothing fails here.
    ASSERT_GT(server, 0);
    // The server must be alive before its client is killed, or its ending would prove nothing.
    ASSERT_EQ(::kill(server, 0), 0);
    ::kill(client, SIGKILL);
    // The killed client is reaped first. The server, reparented to this subreaper process, is then
    // waited for and reaped in turn.
    ASSERT_TRUE(ChildProcess::WaitForExit(client, 5s));
    EXPECT_TRUE(ChildProcess::WaitForExit(server, 30s));
}

TEST_F(ComServerProcess, ServerEndsWhenItsClientDiesBeforeConnecting)
{
    // mkdtemp replaces the X's with a unique name and creates the folder.
    char folder[] = "/tmp/corvane-com-test-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string socket = std::string(folder) + "/socket";
    int output = -1;
    // --start-only makes the client start the server on this socket without ever connecting to it.
    const pid_t client =
        ChildProcess::Start({COM_TEST_CLIENT, "--start-only", COM_TEST_SERVER, socket}, output);
    ASSERT_GT(client, 0);
    const ChildProcess::GroupGuard group(client);
    const pid_t server = std::atoi(ChildProcess::ReadLine(output, 60s).c_str());
    ::close(output);
    ASSERT_GT(server, 0);
    // Listening, with nobody coming.
    ASSERT_TRUE(WaitUntil([&] { return ::access(socket.c_str(), F_OK) == 0; }, 60s));
    ::kill(client, SIGKILL);
    ASSERT_TRUE(ChildProcess::WaitForExit(client, 5s));
    // A deadline for the end, not a measure of its speed: a loaded machine
    // may take seconds to run the server's check of its starter.
    EXPECT_TRUE(ChildProcess::WaitForExit(server, 30s));
    // Nothing of the pair is left behind.
    EXPECT_NE(::access(folder, F_OK), 0);
    ::rmdir(folder);
}

// Successive clients are served one at a time: each round attaches, sees a second client refused,
// makes a call and releases.
TEST(ComHost, ServerForScriptsTakesOneClientAfterTheOther)
{
    HostThread server([](CAutomationServerHost& host) { host.SetServesSuccessiveClients(true); });
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // Reset each round so the wait below sees this round's release and not the last one.
        server.m_gone = false;
        COleDispatchDriver first;
        ASSERT_TRUE(first.AttachDispatch(server.Address()));
        // Still one at a time.
        COleDispatchDriver second;
        EXPECT_FALSE(second.AttachDispatch(server.Address()));
        LONG sum = 0;
        // Round 0 gives 1 and round 1 gives 2, which shows each client gets a working connection.
        first.InvokeHelper(CEchoObject::idAdd, DISPATCH_METHOD, VT_I4, &sum, {round, 1});
        EXPECT_EQ(sum, round + 1);
        first.ReleaseDispatch();
        EXPECT_TRUE(WaitUntil([&] { return server.m_gone.load(); }));
    }
}
