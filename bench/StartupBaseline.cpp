// The baseline of bench/startup-probe: a minimal wx program that shows one
// empty frame and reports, as the main program does under the probe, the
// milliseconds from the start of its process to the frame shown and idle.

#include <wx/app.h>
#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <unistd.h>

namespace
{

// Milliseconds since the kernel started this process, or -1.
double MillisecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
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
