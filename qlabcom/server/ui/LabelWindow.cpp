#include "server/ui/LabelWindow.h"

#include "base/MessageBox.h"
#include "server/QlabApp.h"
#include "server/TlDoc.h"
#include "server/ui/MainFrame.h"
#include "server/ui/QlabView.h"
#include "ui/WxMessageBoxHandler.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/settings.h>

#include <glib.h>

namespace
{
// The switches a start by hand or by a client can carry after "/": an
// absolute path begins with "/" too, and is a file whether it exists or not.
bool IsServerSwitch(const char* arg)
{
    if (arg[0] == '-')
        return true;
    if (arg[0] != '/')
        return false;
    for (const char* name :
         {"Embedding", "Automation", "Regserver", "Unregserver", "Register", "Unregister"})
        if (g_ascii_strcasecmp(arg + 1, name) == 0)
            return true;
    return false;
}
} // namespace

CString FindFileArgument(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        // The argument is the file system's UTF-8; the label's path is held
        // in the server's code page, as a client's is.
        if (!IsServerSwitch(argv[i]))
            return CString::FromUtf8(argv[i]);
    }
    return CString();
}

bool ShowLabelWindow(int argc, char** argv, CQlabApp& app, const CString& path,
                     const LabelWindowExtras& extras)
{
    // wx takes no part in our own arguments: it gets the program name only.
    (void)argc;
    char* programOnly[] = {argv[0], nullptr};
    // A window application of its own (wx would make a console one and
    // never open the display); wxEntryCleanup deletes it.
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, programOnly))
        return false;
    bool shown = false;
    if (wxTheApp != nullptr && wxTheApp->CallOnInit())
    {
        InstallWxMessageBoxHandler();
        // The desktop's workspace colour is known once the toolkit runs.
        const wxColour workspace = wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE);
        app.m_settings.Load(RGB(workspace.Red(), workspace.Green(), workspace.Blue()));
        CTlDoc document;
        document.SetUndoMax(app.m_settings.m_nUndoMax);
        if (document.OpenFile(path))
        {
            SetActiveQlabDoc(&document);
            document.SetHasFrame(true);
            auto* frame = new CMainFrame(document, app.m_ini, app.m_settings.m_nViewZoom);
            frame->GetView()->SetGridStep(app.m_settings.m_nGridWidth);
            if (extras)
                extras(*frame, document);
            frame->Show();
            frame->GetView()->TellPrinterProblem();
            wxTheApp->SetTopWindow(frame);
            wxTheApp->OnRun();
            SetActiveQlabDoc(nullptr);
            shown = true;
        }
        else
        {
            // The reason, where it is more than the same sentence again.
            const CString said = "The label file \"" + path + "\" cannot be opened.";
            const CString reason = document.GetLastError();
            AfxMessageBox(reason.IsEmpty() || reason == said ? said : said + "\n" + reason,
                          MB_OK | MB_ICONEXCLAMATION);
        }
        UninstallWxMessageBoxHandler();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    return shown;
}
