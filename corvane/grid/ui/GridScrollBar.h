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
    // The bar's section: 6 vertical, 5 horizontal.
    int Section() const;
    void OnScroll(wxScrollEvent& event);
    void OnHelp(wxHelpEvent& event);
    // The grid's pop-up menu, when it has one, for the bar's section.
    void OnRightDown(wxMouseEvent& event);
    // The bar's tool tips.
    void OnMotion(wxMouseEvent& event);
    void ShowThumbHint();

    CGridWindow* m_owner;
    bool m_vertical;
    bool m_toolTips = false;
};

using CGridVScroll = CGridScrollBar;
using CGridHScroll = CGridScrollBar;
