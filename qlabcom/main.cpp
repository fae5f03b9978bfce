#include "server/QlabApp.h"

int main(int argc, char** argv)
{
    CQlabApp app;
    const int code = app.Start(argc, argv);
    if (code >= 0)
        return code;
    return app.Serve(argc, argv);
}
