#include "server/QlabApp.h"
#include "server/ui/AboutBox.h"
#include "server/ui/LabelWindow.h"
#include "windows/PictureWindows.h"

int main(int argc, char** argv)
{
    CQlabApp app;
    const int code = app.Start(argc, argv);
    // Started by hand: the server registered itself; a label file given
    // opens in the frame, else the About box says so.
    if (code == 0 && app.m_bStartedByHand)
    {
        const CString file = FindFileArgument(argc, argv);
        if (!file.IsEmpty())
            return app.ExitInstance(
                ShowLabelWindow(argc, argv, app, file, AttachPictureWindows) ? 0 : 1);
        ShowAboutBox(argc, argv, app.GetFileFolder());
    }
    if (code >= 0)
        return app.ExitInstance(code);
    return app.ExitInstance(app.Serve(argc, argv));
}
