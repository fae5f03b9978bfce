// message-box-placement-helper: shows a main window and, before the window
// manager has mapped it, a message box over it, as the program does with a
// notice at start-up; once the manager has settled, it answers the box and
// exits 0 when the box stands in the middle of the main window, 1 when not.
// Run under a window manager by message-box-placement-test.sh.

#include "ui/MessageBoxDialog.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>

namespace
{

bool g_centred = false;

class PlacementApp : public wxApp
{
public:
    bool OnInit() override
    {
        const wxRect area = wxDisplay(0u).GetClientArea();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Main");
        frame->SetSize(area);
        frame->Maximize(true);
        frame->Show(true);
        SetTopWindow(frame);
        CallAfter([this, frame] { ShowBox(frame); });
        return true;
    }

private:
    void ShowBox(wxFrame* frame)
    {
        CMessageBoxDialog box(frame, "The settings file was damaged.", "Corvane", MB_OK);
        wxTimer check;
        check.Bind(wxEVT_TIMER,
                   [&](wxTimerEvent&)
                   {
                       const wxRect owner = frame->GetScreenRect();
                       const wxRect placed = box.GetScreenRect();
                       const int dx = (placed.x + placed.width / 2) - (owner.x + owner.width / 2);
                       const int dy = (placed.y + placed.height / 2) - (owner.y + owner.height / 2);
                       std::printf("box at %d,%d %dx%d, main window at %d,%d %dx%d\n", placed.x,
                                   placed.y, placed.width, placed.height, owner.x, owner.y,
                                   owner.width, owner.height);
                       g_centred = std::abs(dx) <= 20 && std::abs(dy) <= 60;
                       box.Answer(IDOK);
                   });
        check.StartOnce(2000);
        box.DoModal();
        frame->Destroy();
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(PlacementApp);

int main(int argc, char** argv)
{
    if (wxEntry(argc, argv) != 0)
        return 2;
    return g_centred ? 0 : 1;
}
