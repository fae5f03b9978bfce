#include "grid/ui/GridArea.h"

#include "gdi/DC.h"
#include "grid/GridCtrl.h"
#include "grid/ui/GridWindow.h"

CGridArea::CGridArea(CGridWindow* owner) : CGridPane(owner, 1, wxWANTS_CHARS), m_autoScroll(this)
{
    BindMouse();
    Bind(wxEVT_MOUSEWHEEL, &CGridArea::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &CGridArea::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CGridArea::OnKeyUp, this);
    Bind(wxEVT_CHAR, &CGridArea::OnChar, this);
    Bind(wxEVT_SET_FOCUS, &CGridArea::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CGridArea::OnFocus, this);
    Bind(wxEVT_TIMER, &CGridArea::OnAutoScroll, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CGridArea::OnCaptureLost, this);
}

void CGridArea::Paint(CDC& dc, const wxRect& update)
{
    Grid().PaintArea(&dc, CRect(update.x, update.y, update.GetRight() + 1, update.GetBottom() + 1));
}

int CGridArea::GridKey(int key)
{
    switch (key)
    {
    case WXK_TAB:
        return GRID_VK_TAB;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return GRID_VK_RETURN;
    case WXK_ESCAPE:
        return GRID_VK_ESCAPE;
    case WXK_SPACE:
        return GRID_VK_SPACE;
    case WXK_PAGEUP:
        return GRID_VK_PRIOR;
    case WXK_PAGEDOWN:
        return GRID_VK_NEXT;
    case WXK_END:
        return GRID_VK_END;
    case WXK_HOME:
        return GRID_VK_HOME;
    case WXK_LEFT:
        return GRID_VK_LEFT;
    case WXK_UP:
        return GRID_VK_UP;
    case WXK_RIGHT:
        return GRID_VK_RIGHT;
    case WXK_DOWN:
        return GRID_VK_DOWN;
    case WXK_DELETE:
        return GRID_VK_DELETE;
    case WXK_BACK:
        return GRID_VK_BACK;
    case WXK_F2:
        return GRID_VK_F2;
    case WXK_SHIFT:
        return GRID_VK_SHIFT;
    case WXK_CONTROL:
        return GRID_VK_CONTROL;
    default:
        return key >= 'A' && key <= 'Z' ? key : (key >= '0' && key <= '9' ? key : 0);
    }
}

void CGridArea::OnMouse(wxMouseEvent& event)
{
    CGridCtrl& grid = Grid();
    CPoint point(event.GetX(), event.GetY());
    int flags = KeyFlags(event);
    wxPoint screen = ClientToScreen(event.GetPosition());
    CPoint screenPoint(screen.x, screen.y);
    wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN)
    {
        if (FindFocus() != this)
            SetFocus();
        grid.AreaLButtonDown(point, flags);
        if (!HasCapture() && grid.m_areaButtonDown)
            CaptureMouse();
    }
    else if (type == wxEVT_LEFT_UP)
    {
        m_autoScroll.Stop();
        if (HasCapture())
            ReleaseMouse();
        grid.AreaLButtonUp(point, flags);
    }
    else if (type == wxEVT_LEFT_DCLICK)
        grid.AreaLButtonDblClk(point, flags);
    else if (type == wxEVT_RIGHT_DOWN)
    {
        if (FindFocus() != this)
            SetFocus();
        grid.AreaRButtonDown(point, screenPoint, flags);
    }
    else if (type == wxEVT_RIGHT_UP)
        grid.AreaRButtonUp(point, flags);
    else if (type == wxEVT_MOUSEWHEEL)
        grid.AreaMouseWheel(event.GetWheelRotation());
    else if (type == wxEVT_MOTION)
    {
        m_lastPoint = event.GetPosition();
        m_autoScroll.Stop();
        if (grid.AreaMouseMove(point, flags))
        {
            grid.AreaAutoScroll(point);
            m_autoScroll.StartOnce(200);
        }
        if (grid.GetSheet()->m_areaToolTips)
        {
            int column;
            long row;
            CString hint;
            if (grid.GetCellFromPoint(point.x, point.y, &column, &row, nullptr) == 0 &&
                grid.GetCellHint(column, row, 1, hint) == 1)
                SetToolTip(wxString::FromUTF8(hint.ToUtf8()));
            else
                UnsetToolTip();
        }
    }
}

void CGridArea::OnAutoScroll(wxTimerEvent&)
{
    // Keeps scrolling while the pointer rests outside with the button held.
    CGridCtrl& grid = Grid();
    if (!wxGetMouseState().LeftIsDown())
        return;
    if (grid.AreaAutoScroll(CPoint(m_lastPoint.x, m_lastPoint.y)))
        m_autoScroll.StartOnce(200);
}

void CGridArea::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_autoScroll.Stop();
    Grid().m_areaButtonDown = false;
}

void CGridArea::OnKeyDown(wxKeyEvent& event)
{
    int key = GridKey(event.GetKeyCode());
    int flags =
        (event.ShiftDown() ? GRID_MK_SHIFT : 0) | (event.ControlDown() ? GRID_MK_CONTROL : 0);
    if (key == GRID_VK_TAB)
    {
        event.Skip();
        return;
    }
    if (key)
        Grid().AreaKeyDown(key, flags);
    event.Skip();
}

void CGridArea::OnKeyUp(wxKeyEvent& event)
{
    int key = GridKey(event.GetKeyCode());
    int flags =
        (event.ShiftDown() ? GRID_MK_SHIFT : 0) | (event.ControlDown() ? GRID_MK_CONTROL : 0);
    if (key)
        Grid().AreaKeyUp(key, flags);
    event.Skip();
}

void CGridArea::OnChar(wxKeyEvent& event)
{
    int ch = event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey())
                                               : event.GetKeyCode();
    if (ch == WXK_TAB)
    {
        event.Skip();
        return;
    }
    if (ch > 0 && ch < 256)
        Grid().AreaChar(ch, 0);
}

void CGridArea::OnFocus(wxFocusEvent& event)
{
    Grid().AreaFocusChanged(event.GetEventType() == wxEVT_SET_FOCUS);
    event.Skip();
}
