#include "grid/ui/GridTopHeading.h"

#include "grid/GridCtrl.h"
#include "grid/ui/GridWindow.h"

CGridTopHeading::CGridTopHeading(CGridWindow* owner) : CGridHeadingPane(owner, true)
{
    Bind(wxEVT_IDLE, &CGridTopHeading::OnIdle, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CGridTopHeading::OnCaptureLost, this);
}

void CGridTopHeading::OnMouse(wxMouseEvent& event)
{
    wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_UP)
        m_scrollStep = -1;
    CGridHeadingPane::OnMouse(event);
    if (type == wxEVT_MOTION)
    {
        // A column dragged past the heading's end scrolls the view that
        // way, a column at a time, for as long as nothing else comes: the
        // next mouse move decides again.
        const wxPoint at = ToGrid(event.GetPosition());
        const bool outside = at.x < 0 || at.x >= GetClientSize().x;
        m_scrollStep = Grid().m_moveColumn >= 0 && outside ? (at.x < 0 ? 0 : 1) : -1;
        if (m_scrollStep >= 0)
            wxWakeUpIdle();
    }
}

void CGridTopHeading::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    CGridCtrl& grid = Grid();
    if (m_scrollStep < 0 || grid.m_moveColumn < 0)
    {
        m_scrollStep = -1;
        return;
    }
    const int left = grid.GetLeftCol();
    grid.ScrollLeftCol(m_scrollStep);
    // At the last (first) column the view stays: nothing more to wait for.
    if (grid.GetLeftCol() == left)
    {
        m_scrollStep = -1;
        return;
    }
    Owner()->UpdateNow();
    event.RequestMore();
}

void CGridTopHeading::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_scrollStep = -1;
}
