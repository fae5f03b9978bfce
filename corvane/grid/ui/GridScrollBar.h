#pragma once
// CGridVScroll and CGridHScroll: the grid's own scroll bars. They show the
// top row and left column as the grid maps them (a thousand positions for
// long lists), turn scroll commands into the grid's moves and show a hint
// beside the thumb while it is dragged.

#include <wx/scrolbar.h>

class CGridWindow;

class CGridScrollBar : public wxScrollBar
{
public:
    CGridScrollBar(CGridWindow* owner, bool vertical);
    void Update();

private:
    void OnScroll(wxScrollEvent& event);
    void OnHelp(wxHelpEvent& event);
    void ShowThumbHint();

    CGridWindow* m_owner;
    bool m_vertical;
};

using CGridVScroll = CGridScrollBar;
using CGridHScroll = CGridScrollBar;
