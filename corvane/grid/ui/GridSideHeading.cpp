#include "grid/ui/GridSideHeading.h"

#include "grid/GridCtrl.h"
#include "grid/ui/GridWindow.h"

CGridSideHeading::CGridSideHeading(CGridWindow* owner) : CGridPane(owner, 3)
{
    Bind(wxEVT_LEFT_DOWN, &CGridSideHeading::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CGridSideHeading::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CGridSideHeading::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &CGridSideHeading::OnMouse, this);
    Bind(wxEVT_RIGHT_UP, &CGridSideHeading::OnMouse, this);
    Bind(wxEVT_MOTION, &CGridSideHeading::OnMouse, this);
}

void CGridSideHeading::Paint(CDC& dc, const wxRect&)
{
    Grid().PaintSideHeading(&dc);
}

void CGridSideHeading::OnMouse(wxMouseEvent& event)
{
    CGridCtrl& grid = Grid();
    CPoint point(event.GetX(), event.GetY());
    wxPoint screen = ClientToScreen(event.GetPosition());
    int flags = KeyFlags(event);
    wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN)
    {
        grid.SideHeadingLButtonDown(point, flags);
        if (!HasCapture())
            CaptureMouse();
    }
    else if (type == wxEVT_LEFT_UP)
    {
        if (HasCapture())
            ReleaseMouse();
        grid.SideHeadingLButtonUp(point, flags);
    }
    else if (type == wxEVT_LEFT_DCLICK)
        grid.SideHeadingLButtonDblClk(point, flags);
    else if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP)
        grid.SideHeadingRButton(point, CPoint(screen.x, screen.y), type == wxEVT_RIGHT_DOWN);
    else if (type == wxEVT_MOTION)
        SetCursorKind(grid.SideHeadingMouseMove(point, flags));
}
