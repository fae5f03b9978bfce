#include "grid/ui/GridTopHeading.h"

#include "grid/GridCtrl.h"
#include "grid/ui/GridWindow.h"

CGridTopHeading::CGridTopHeading(CGridWindow* owner) : CGridHeadingPane(owner, true), m_scroll(this)
{
    Bind(wxEVT_TIMER, &CGridTopHeading::OnScrollTimer, this);
}

void CGridTopHeading::OnMouse(wxMouseEvent& event)
{
    wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_UP)
        m_scroll.Stop();
    CGridHeadingPane::OnMouse(event);
    if (type == wxEVT_MOTION)
    {
        // A column dragged past the heading's end scrolls the view.
        m_lastPoint = ToGrid(event.GetPosition());
        if (Grid().m_moveColumn >= 0 && (m_lastPoint.x < 0 || m_lastPoint.x >= GetClientSize().x))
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
