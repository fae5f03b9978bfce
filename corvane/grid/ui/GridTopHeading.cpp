#include "grid/ui/GridTopHeading.h"

#include "grid/GridCtrl.h"
#include "grid/ui/GridWindow.h"

CGridTopHeading::CGridTopHeading(CGridWindow* owner) : CGridPane(owner, 2), m_scroll(this)
{
    Bind(wxEVT_LEFT_DOWN, &CGridTopHeading::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CGridTopHeading::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CGridTopHeading::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &CGridTopHeading::OnMouse, this);
    Bind(wxEVT_RIGHT_UP, &CGridTopHeading::OnMouse, this);
    Bind(wxEVT_MOTION, &CGridTopHeading::OnMouse, this);
    Bind(wxEVT_TIMER, &CGridTopHeading::OnScrollTimer, this);
}

void CGridTopHeading::Paint(CDC& dc, const wxRect&)
{
    Grid().PaintTopHeading(&dc);
}

void CGridTopHeading::OnMouse(wxMouseEvent& event)
{
    CGridCtrl& grid = Grid();
    CPoint point(event.GetX(), event.GetY());
    wxPoint screen = ClientToScreen(event.GetPosition());
    int flags = KeyFlags(event);
    wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN)
    {
        grid.TopHeadingLButtonDown(point, flags);
        if (!HasCapture())
            CaptureMouse();
    }
    else if (type == wxEVT_LEFT_UP)
    {
        m_scroll.Stop();
        if (HasCapture())
            ReleaseMouse();
        grid.TopHeadingLButtonUp(point, flags);
        Owner()->Invalidate(0);
    }
    else if (type == wxEVT_LEFT_DCLICK)
        grid.TopHeadingLButtonDblClk(point, flags);
    else if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP)
        grid.TopHeadingRButton(point, CPoint(screen.x, screen.y), type == wxEVT_RIGHT_DOWN);
    else if (type == wxEVT_MOTION)
    {
        m_lastPoint = event.GetPosition();
        SetCursorKind(grid.TopHeadingMouseMove(point, flags));
        if (grid.m_moveColumn >= 0 && (point.x < 0 || point.x >= GetClientSize().x))
            m_scroll.StartOnce(100);
        else
            m_scroll.Stop();
    }
}

void CGridTopHeading::OnScrollTimer(wxTimerEvent&)
{
    // A column dragged past the heading's end scrolls the view that way
    // until the mouse moves again or the button is released.
    CGridCtrl& grid = Grid();
    if (grid.m_moveColumn < 0 || !wxGetMouseState().LeftIsDown())
        return;
    grid.ScrollLeftCol(m_lastPoint.x < 0 ? 0 : 1);
    Owner()->Invalidate(0);
    m_scroll.StartOnce(100);
}
