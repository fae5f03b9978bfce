/*
 * Paints one of the two headings through the grid and sends its mouse events to the grid handler
 * for its own side, chosen by m_top. Only the column heading asks to mirror, so only its points
 * are flipped when the grid runs right to left.
 */
#include "grid/ui/GridHeadingPane.h"

#include "grid/GridCtrl.h"
#include "grid/ui/GridWindow.h"

CGridHeadingPane::CGridHeadingPane(CGridWindow* owner, bool top)
    : CGridPane(owner, top ? 2 : 3), m_top(top)
{
    BindMouse();
    if (top)
        SetMirrorsColumns();
}

void CGridHeadingPane::Paint(CDC& dc, const wxRect&)
{
    Grid().PaintHeading(&dc, m_top);
}

void CGridHeadingPane::OnMouse(wxMouseEvent& event)
{
    CGridCtrl& grid = Grid();
    // Handler points are in grid coordinates, flipped by ToGrid, while the screen point keeps the
    // raw window position.
    wxPoint at = ToGrid(event.GetPosition());
    CPoint point(at.x, at.y);
    wxPoint screen = ClientToScreen(event.GetPosition());
    int flags = KeyFlags(event);
    wxEventType type = event.GetEventType();
    if (FollowLeftButton(event))
        m_top ? grid.TopHeadingLButtonDown(point, flags)
              : grid.SideHeadingLButtonDown(point, flags);
    else if (type == wxEVT_LEFT_UP)
        m_top ? grid.TopHeadingLButtonUp(point, flags) : grid.SideHeadingLButtonUp(point, flags);
    else if (type == wxEVT_LEFT_DCLICK)
        m_top ? grid.TopHeadingLButtonDblClk(point, flags)
              : grid.SideHeadingLButtonDblClk(point, flags);
    else if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP)
    {
        CPoint screenPoint(screen.x, screen.y);
        // Passed as 1 for the press and 0 for the release.
        int down = type == wxEVT_RIGHT_DOWN;
        m_top ? grid.TopHeadingRButton(point, screenPoint, down)
              : grid.SideHeadingRButton(point, screenPoint, down);
    }
    else if (type == wxEVT_MOTION)
        SetCursorKind(m_top ? grid.TopHeadingMouseMove(point, flags)
                            : grid.SideHeadingMouseMove(point, flags));
}
