#pragma once
// CGridTopHeading: the column heading. It draws the heading cells, sizes
// columns and heading rows by their borders, drags columns to a new place
// and reports clicks. A column dragged out past either end scrolls the view
// while the application is otherwise idle, until the mouse moves again or
// the button is released.

#include "grid/ui/GridHeadingPane.h"

class CGridTopHeading : public CGridHeadingPane
{
public:
    explicit CGridTopHeading(CGridWindow* owner);

protected:
    void OnMouse(wxMouseEvent& event) override;

private:
    void OnIdle(wxIdleEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    // ScrollLeftCol's step while a dragged column is outside: 0 back, 1 on,
    // -1 none.
    int m_scrollStep = -1;
};
