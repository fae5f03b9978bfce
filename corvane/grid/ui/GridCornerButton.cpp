/*
 * Paints the corner cell through the grid and passes the corner's mouse events to the grid's
 * corner handlers, using the raw client position without the mirroring conversion that the heading
 * panes apply.
 */
#include "grid/ui/GridCornerButton.h"

#include "grid/GridCtrl.h"
#include "grid/ui/GridWindow.h"

CGridCornerButton::CGridCornerButton(CGridWindow* owner) : CGridPane(owner, 4)
{
    BindMouse();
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
    // A left press captures the mouse for the drag. On the release, FollowLeftButton frees the
    // capture and answers false, so the up branch below still runs.
    if (FollowLeftButton(event))
        grid.CornerLButtonDown(point);
    else if (type == wxEVT_LEFT_UP)
        grid.CornerLButtonUp(point);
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
