#include "grid/ui/GridCornerButton.h"

#include "grid/GridCtrl.h"
#include "grid/ui/GridWindow.h"

CGridCornerButton::CGridCornerButton(CGridWindow* owner) : CGridPane(owner, 4)
{
    Bind(wxEVT_LEFT_DOWN, &CGridCornerButton::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CGridCornerButton::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CGridCornerButton::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &CGridCornerButton::OnMouse, this);
    Bind(wxEVT_RIGHT_UP, &CGridCornerButton::OnMouse, this);
    Bind(wxEVT_MOTION, &CGridCornerButton::OnMouse, this);
}

void CGridCornerButton::Paint(CDC& dc, const wxRect&)
{
    Grid().PaintCorner(&dc);
}

void CGridCornerButton::OnMouse(wxMouseEvent& event)
{
    CGridCtrl& grid = Grid();
    CPoint point(event.GetX(), event.GetY());
    wxPoint screen = ClientToScreen(event.GetPosition());
    wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN)
    {
        grid.CornerLButtonDown(point);
        if (!HasCapture())
            CaptureMouse();
    }
    else if (type == wxEVT_LEFT_UP)
    {
        if (HasCapture())
            ReleaseMouse();
        grid.CornerLButtonUp(point);
    }
    else if (type == wxEVT_LEFT_DCLICK)
    {
        CRect rect = grid.GetSheet()->m_rects[3];
        grid.OnCornerDoubleClick(&rect, &point, 0);
    }
    else if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP)
        grid.CornerRButton(point, CPoint(screen.x, screen.y), type == wxEVT_RIGHT_DOWN);
    else if (type == wxEVT_MOTION)
        SetCursorKind(grid.CornerMouseMove(point, KeyFlags(event)));
}
