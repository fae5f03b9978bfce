// The baseline of bench/startup-probe: a minimal wx program that shows one
// empty frame and reports, as the main program does under the probe, the
// milliseconds from the start of its process to the frame shown and idle.

#include "base/ProcessStat.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <cstdio>

namespace
{

class MinimalApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "Minimal", wxDefaultPosition, wxSize(1024, 768));
        frame->Show();
        CallAfter(&MinimalApp::Report);
        return true;
    }

    void Report()
    {
        std::printf("minimal: main window shown after %.0f ms\n", MillisecondsSinceProcessStart());
        std::fflush(stdout);
        if (wxWindow* top = GetTopWindow())
            top->Close(true);
    }
};

} // namespace

wxIMPLEMENT_APP(MinimalApp);
