#pragma once
// CGridTopHeading: the column heading. It draws the heading cells, sizes
// columns and heading rows by their borders, drags columns to a new place
// and reports clicks.

#include "grid/ui/GridHeadingPane.h"

#include <wx/timer.h>

class CGridTopHeading : public CGridHeadingPane
{
public:
    explicit CGridTopHeading(CGridWindow* owner);

protected:
    void OnMouse(wxMouseEvent& event) override;

private:
    void OnScrollTimer(wxTimerEvent& event);

    wxTimer m_scroll;
    wxPoint m_lastPoint;
};
