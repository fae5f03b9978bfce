#include "server/QlabApp.h"
#include "server/ui/AboutBox.h"

int main(int argc, char** argv)
{
    CQlabApp app;
    const int code = app.Start(argc, argv);
    // Started by hand: the server registered itself and says so.
    if (code == 0 && app.m_bStartedByHand)
        ShowAboutBox(argc, argv, app.GetFileFolder());
    if (code >= 0)
        return code;
    return app.Serve(argc, argv);
}
