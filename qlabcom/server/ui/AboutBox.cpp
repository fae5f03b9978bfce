#include "server/ui/AboutBox.h"

#include "server/ui/AboutDlg.h"
#include "ui/WxMessageBoxHandler.h"

#include <wx/app.h>
#include <wx/init.h>

bool ShowAboutBox(int argc, char** argv, const CString& link)
{
    // A window application of its own (wx would make a console one and
    // never open the display); wxEntryCleanup deletes it.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return false;
    bool shown = false;
    if (wxTheApp != nullptr && wxTheApp->CallOnInit())
    {
        InstallWxMessageBoxHandler();
        {
            CAboutDlg dialog(nullptr, link);
            dialog.DoModal();
        }
        UninstallWxMessageBoxHandler();
        wxTheApp->OnExit();
        shown = true;
    }
    wxEntryCleanup();
    return shown;
}
