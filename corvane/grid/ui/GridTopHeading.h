#pragma once
// CGridTopHeading: the column heading. It draws the heading cells, sizes
// columns and heading rows by their borders, drags columns to a new place
// and reports clicks.

#include "grid/ui/GridPane.h"

#include <wx/timer.h>

class CGridTopHeading : public CGridPane
{
public:
    explicit CGridTopHeading(CGridWindow* owner);

protected:
    void Paint(CDC& dc, const wxRect& update) override;

private:
    void OnMouse(wxMouseEvent& event);
    void OnScrollTimer(wxTimerEvent& event);

    wxTimer m_scroll;
    wxPoint m_lastPoint;
};
