/*
 * Turns Home and End pressed in a pane into the frame's baseline commands, sent as menu events to
 * the pane's top-level window.
 */
#include "ui/PaneKeys.h"

#include "resources/CommandIds.h"

#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/window.h>

bool RunPaneKeyCommand(wxWindow* pane, const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int command = key == WXK_HOME  ? CommandIds::ID_VIEW_BASELINE_MORE
                        : key == WXK_END ? CommandIds::ID_VIEW_BASELINE_LESS
                                         : 0;
    if (command == 0)
        return false;
    wxWindow* frame = wxGetTopLevelParent(pane);
    if (frame == nullptr)
        return false;
    // The event names the pane as its source. Any other key, or a pane without a top-level parent,
    // returns false.
    wxCommandEvent run(wxEVT_MENU, command);
    run.SetEventObject(pane);
    frame->GetEventHandler()->ProcessEvent(run);
    return true;
}
