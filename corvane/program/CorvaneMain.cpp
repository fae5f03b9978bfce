// The program: wx's application object starts Corvane's application object
// with the command line, runs the event loop, and shuts it down.

#include "document/ApplicationPaths.h"
#include "base/MessageBox.h"
#include "program/CorvaneApp.h"
#include "program/LuxferModelSelectionDlg.h"
#include "ui/WxMessageBoxHandler.h"

#include <wx/app.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// With this variable set the program reports how long it took from the
// start of its process to the main window shown and idle, then closes.
constexpr const char* kStartupProbeVariable = "CORVANE_STARTUP_PROBE";

// Milliseconds since the kernel started this process (so loading the
// libraries counts too), or -1.
double MillisecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name (which may hold blanks) start at
    // the last ')'; the start time is field 22, the 20th after it.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 0; i < 20 && fields >> field; ++i)
    {
    }
    const double startTicks = std::atof(field.c_str());
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class CCorvaneWxApp : public wxApp
{
public:
    bool OnInit() override
    {
        SetAppName("corvane");
        SetAppDisplayName("Corvane");
        ApplicationPaths::AddProgramSearchPaths();
        // A probe run answers every message box at once (on standard error).
        // Otherwise boxes are dialogs on the UI thread, also when a worker
        // thread (the acquisition, a firmware update) asks.
        const bool probe = std::getenv(kStartupProbeVariable) != nullptr;
        if (probe)
            SetMessageBoxHandler(MessageBoxHandler());
        else
            InstallWxMessageBoxHandler();
        CLuxferModelSelectionDlg::InstallAsModelSelectionHandler();
        std::vector<CString> arguments;
        for (int i = 1; i < argc; ++i)
            arguments.push_back(CString::FromUtf8(argv[i].utf8_string()));
        m_pApp = std::make_unique<CCorvaneApp>();
        if (!m_pApp->InitInstance(arguments))
        {
            m_pApp->ExitInstance();
            m_pApp.reset();
            return false;
        }
        if (probe)
            CallAfter(&CCorvaneWxApp::ReportStartup);
        return true;
    }

    void ReportStartup()
    {
        std::printf("corvane: main window shown after %.0f ms\n", MillisecondsSinceProcessStart());
        // The search paths start-up set, so that an installed tree can be
        // checked for what the program will find.
        for (const char* variable : {"GST_PLUGIN_PATH", "LD_LIBRARY_PATH"})
        {
            const char* value = std::getenv(variable);
            std::printf("corvane: %s=%s\n", variable, value != nullptr ? value : "");
        }
        std::fflush(stdout);
        if (wxWindow* top = GetTopWindow())
            top->Close(true);
    }

    // A command's exception ends in a message, never in the program's end.
    bool OnExceptionInMainLoop() override { return CCorvaneApp::OnExceptionInMainLoop(); }
    void OnUnhandledException() override { CCorvaneApp::OnUnhandledException(); }

    int OnExit() override
    {
        if (m_pApp)
        {
            m_pApp->ExitInstance();
            m_pApp.reset();
        }
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<CCorvaneApp> m_pApp;
};

} // namespace

wxIMPLEMENT_APP(CCorvaneWxApp);
