// The program: wx's application object starts Corvane's application object
// with the command line, runs the event loop, and shuts it down.

#include "base/MessageBox.h"
#include "base/ProcessStat.h"
#include "document/ApplicationPaths.h"
#include "program/CorvaneApp.h"
#include "program/panes/LuxferModelSelectionDlg.h"
#include "ui/WxMessageBoxHandler.h"
#include "ui/WxWaitCursorHandler.h"

#include <wx/app.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// With this variable set the program reports how long it took from the
// start of its process to the main window shown and idle, then closes.
constexpr const char* kStartupProbeVariable = "CORVANE_STARTUP_PROBE";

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
        // Long database work (an upgrade's steps) shows the busy cursor.
        InstallWxWaitCursorHandler();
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
