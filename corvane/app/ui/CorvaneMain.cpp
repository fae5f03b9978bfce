// The program: wx's application object starts Corvane's application object
// with the command line, runs the event loop, and shuts it down.

#include "base/MessageBox.h"
#include "ui/CorvaneApp.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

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
int ShowMessageBox(const CString& text, const CString& caption, UINT type);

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
        // A probe run answers every message box at once (on standard error).
        const bool probe = std::getenv(kStartupProbeVariable) != nullptr;
        SetMessageBoxHandler(probe ? MessageBoxHandler() : MessageBoxHandler(ShowMessageBox));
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
        std::fflush(stdout);
        if (wxWindow* top = GetTopWindow())
            top->Close(true);
    }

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

// Message boxes of the running program: a wx dialog over the main window.
int ShowMessageBox(const CString& text, const CString& caption, UINT type)
{
    long style = wxOK;
    switch (type & 0x0F)
    {
    case MB_OKCANCEL:
        style = wxOK | wxCANCEL;
        break;
    case MB_YESNO:
        style = wxYES_NO;
        break;
    case MB_YESNOCANCEL:
        style = wxYES_NO | wxCANCEL;
        break;
    default:
        break;
    }
    switch (type & 0xF0)
    {
    case MB_ICONSTOP:
        style |= wxICON_ERROR;
        break;
    case MB_ICONQUESTION:
        style |= wxICON_QUESTION;
        break;
    case MB_ICONEXCLAMATION:
        style |= wxICON_WARNING;
        break;
    default:
        style |= wxICON_INFORMATION;
        break;
    }
    wxMessageDialog dialog(wxTheApp->GetTopWindow(), wxString::FromUTF8(text.ToUtf8()),
                           wxString::FromUTF8(caption.ToUtf8()), style);
    switch (dialog.ShowModal())
    {
    case wxID_YES:
        return IDYES;
    case wxID_NO:
        return IDNO;
    case wxID_CANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}
} // namespace

wxIMPLEMENT_APP(CCorvaneWxApp);
