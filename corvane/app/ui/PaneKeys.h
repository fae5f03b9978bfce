#pragma once
// The keys every pane of the main window shares with the views: Home and
// End move the display's baseline (the main frame's "Subtract More" and
// "Subtract Less" commands).

class wxKeyEvent;
class wxWindow;

// Runs the frame command of a Home or End key pressed in `pane`; true when
// the key was one of them. The key still gets its default handling.
bool RunPaneKeyCommand(wxWindow* pane, const wxKeyEvent& event);
