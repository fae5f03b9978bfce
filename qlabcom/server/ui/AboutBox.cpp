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
    // wx takes no part in our own switches ("/Regserver"): it gets the
    // program name only.
    (void)argc;
    char* programOnly[] = {argv[0], nullptr};
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, programOnly))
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
