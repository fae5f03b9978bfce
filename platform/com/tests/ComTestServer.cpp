// A server program for the tests: "/Regserver" registers it as
// "Corvane.ComTest"; "/Automation" serves the echo object to one client
// (on the socket -AutomationSocket= names, or on a new one whose address it
// prints) and ends when that client goes. With COM_TEST_REFUSE set it ends
// at once with exit code 3, leaving that text as its reason.

#include "com/tests/EchoObject.h"

#include "com/AutomationServerHost.h"
#include "com/ComRegistration.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "/Regserver") == 0)
        {
            CComClassInfo info;
            info.m_strProgID = CEchoObject::kProgID;
            info.m_strCLSID = CEchoObject::kCLSID;
            info.m_strDescription = "ComTest Class";
            info.m_strServerPath = ComRegistration::GetExecutablePath();
            return ComRegistration::RegisterClass(info) ? 0 : 1;
        }
    }
    if (const char* refuse = std::getenv("COM_TEST_REFUSE"))
    {
        CAutomationServerHost::ReportStartFailure(argc, argv, refuse);
        return 3;
    }
    CEchoObject object;
    CAutomationServerHost host(object);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    host.m_onClientGone = [loop] { g_main_loop_quit(loop); };
    const CString socket = CAutomationServerHost::FindSocketArgument(argc, argv);
    CString error;
    if (!host.Listen(socket, error))
    {
        std::fprintf(stderr, "com-test-server: %s\n", error.ToUtf8().c_str());
        return 1;
    }
    if (socket.IsEmpty())
    {
        std::printf("%s\n", host.GetAddress().ToUtf8().c_str());
        std::fflush(stdout);
    }
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    return 0;
}
