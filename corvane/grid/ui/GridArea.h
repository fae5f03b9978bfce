#pragma once
// CGridArea: the window the cells are painted in; it takes the keyboard and
// the mouse for the cells and hands them to the grid. A drag selection that
// leaves the window keeps scrolling on a timer until the mouse moves or the
// button is released.

#include "grid/ui/GridPane.h"

#include <wx/timer.h>

class CGridArea : public CGridPane
{
public:
    explicit CGridArea(CGridWindow* owner);
    // Key codes of wx as the grid's virtual keys (0 for others).
    static int GridKey(int wxKey);

protected:
    void Paint(CDC& dc, const wxRect& update) override;
    void OnMouse(wxMouseEvent& event) override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnAutoScroll(wxTimerEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    wxTimer m_autoScroll;
    wxPoint m_lastPoint;
};
