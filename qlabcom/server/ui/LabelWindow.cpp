#include "server/ui/LabelWindow.h"

#include "base/MessageBox.h"
#include "server/QlabApp.h"
#include "server/TlDoc.h"
#include "server/ui/MainFrame.h"
#include "server/ui/QlabView.h"
#include "ui/WxMessageBoxHandler.h"

#include <wx/app.h>
#include <wx/init.h>

CString FindFileArgument(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        if (arg[0] != '/' && arg[0] != '-' && arg[0] != '\0')
            return arg;
    }
    return CString();
}

bool ShowLabelWindow(int argc, char** argv, CQlabApp& app, const CString& path)
{
    // wx takes no part in our own switches: it gets the program name only.
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv))
        return false;
    (void)argc;
    bool shown = false;
    if (wxTheApp != nullptr && wxTheApp->CallOnInit())
    {
        InstallWxMessageBoxHandler();
        CTlDoc document;
        document.SetUndoMax(app.m_settings.m_nUndoMax);
        if (document.OnOpenDocument(path))
        {
            auto* frame = new CMainFrame(document, app.m_ini, app.m_settings.m_nViewZoom);
            frame->Show();
            wxTheApp->SetTopWindow(frame);
            wxTheApp->OnRun();
            shown = true;
        }
        else
        {
            AfxMessageBox("The label file \"" + path + "\" cannot be opened.\n" +
                              document.GetLastError(),
                          MB_OK | MB_ICONEXCLAMATION);
        }
        UninstallWxMessageBoxHandler();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    return shown;
}
