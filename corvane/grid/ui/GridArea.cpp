#include "grid/ui/GridArea.h"

#include "gdi/CairoDC.h"
#include "gdi/DC.h"
#include "gdi/DeviceCaps.h"
#include "grid/GridCtrl.h"
#include "grid/GridPixels.h"
#include "grid/ui/GridWindow.h"

#include <algorithm>

CGridArea::CGridArea(CGridWindow* owner) : CGridPane(owner, 1, wxWANTS_CHARS), m_autoScroll(this)
{
    SetMirrorsColumns();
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

namespace
{
CRect ToCRect(const wxRect& rect)
{
    return CRect(rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1);
}

} // namespace

void CGridArea::Paint(CDC& dc, const wxRect& update)
{
    Grid().PaintArea(&dc, ToCRect(update));
}

bool CGridArea::EnsureBuffer(const wxSize& size)
{
    if (!m_buffer || m_buffer->GetWidth() != size.x || m_buffer->GetHeight() != size.y)
    {
        m_buffer = std::make_unique<CImageDC>(size.x, size.y);
        if (!m_buffer->IsValid())
            m_buffer.reset();
        // A new picture has nothing of the old one.
        m_pending.Clear();
        m_pending.AddAll();
        m_showOnly = false;
    }
    return m_buffer != nullptr;
}

int CGridArea::SetBufferMode(int mode)
{
    int result = 0;
    if (mode == 1)
    {
        const wxSize client = GetClientSize();
        m_bufferMode = 1;
        if (!EnsureBuffer(wxSize(std::max(1, client.x), std::max(1, client.y))))
        {
            m_bufferMode = 0;
            result = 1;
        }
    }
    else
    {
        m_bufferMode = 0;
        m_buffer.reset();
    }
    Refresh(false);
    return result;
}

void CGridArea::PaintOn(cairo_t* cr, const wxSize& size, const wxRect& update)
{
    ++m_paintCount;
    if (m_bufferMode != 1 || !EnsureBuffer(size))
    {
        // No picture: the cells are drawn straight onto the window.
        CGridPane::PaintOn(cr, size, update);
        DrawSizingLines(cr, size);
        return;
    }
    CGridCtrl& grid = Grid();
    CGridDrawHints hints = m_pending;
    m_pending.Clear();
    // A paint that only shows the picture again (a scroll drew what it
    // needed, a tracking line moved) draws nothing more; any other redraws
    // what it covers and the current cell, whoever asked for it.
    if (!m_showOnly)
    {
        grid.HintAreaRect(hints, ToCRect(update));
        grid.HintCurrentCell(hints, grid.GetCurrentCol(), grid.GetCurrentRow());
    }
    m_showOnly = false;
    {
        // The window's context beside the picture, for OnPaintDCReady.
        CCairoDC screen(cr, CDeviceCaps::Display(size.x, size.y));
        grid.PaintArea(m_buffer.get(), hints, &screen);
    }
    Present(cr, m_buffer->GetSurface());
    DrawSizingLines(cr, size);
}

void CGridArea::DrawSizingLines(cairo_t* cr, const wxSize& size)
{
    const CGridCtrl& grid = Grid();
    if (grid.m_sizeLineX < 0 && grid.m_sizeLineY < 0)
        return;
    cairo_save(cr);
    // White by difference inverts what lies under the line.
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    // Mirrored, the line's two pixels may stand apart: the border between
    // two columns, each of which keeps its place.
    for (int x = grid.m_sizeLineX - 1; grid.m_sizeLineX >= 0 && x <= grid.m_sizeLineX; ++x)
    {
        wxRect pixel = ToWindow(wxRect(x, 0, 1, size.y));
        cairo_rectangle(cr, pixel.x, pixel.y, pixel.width, pixel.height);
    }
    if (grid.m_sizeLineY >= 0)
        cairo_rectangle(cr, 0, grid.m_sizeLineY - 1, size.x, 2);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CGridArea::RefreshPixels(const CRect& rect)
{
    // The picture holds every cell as drawn: showing it again is enough.
    if (m_bufferMode == 1 && m_buffer)
        m_showOnly = true;
    const int height = std::max(1, int(rect.Height()));
    if (IsMirrored() && rect.Width() <= 2)
    {
        for (int x = rect.left; x < rect.right; ++x)
            RefreshRect(ToWindow(wxRect(x, rect.top, 1, height)), false);
        return;
    }
    // A wider rectangle is a row's line across the whole area.
    RefreshRect(wxRect(IsMirrored() ? 0 : rect.left, rect.top,
                       IsMirrored() ? GetClientSize().x : std::max(1, int(rect.Width())), height),
                false);
}

void CGridArea::RefreshCells(const CRect& rect)
{
    // A window that does not paint (hidden) gathers no endless list.
    if (m_pending.RangeCount() > 256)
        RefreshAllCells();
    else
        Grid().HintAreaRect(m_pending, rect);
    RefreshRect(wxRect(rect.left, rect.top, std::max(1, int(rect.Width())),
                       std::max(1, int(rect.Height()))),
                false);
}

void CGridArea::RefreshAllCells()
{
    m_pending.Clear();
    m_pending.AddAll();
    Refresh(false);
}

bool CGridArea::ScrollCells(int dx, int dy, const CRect& moved, CGridDrawHints& hints)
{
    wxSize size = GetClientSize();
    if (!m_buffer || !IsShownOnScreen() || m_buffer->GetWidth() != size.x ||
        m_buffer->GetHeight() != size.y)
        return false;
    MoveGridPixels(m_buffer->GetSurface(), moved, dx, dy);
    Grid().PaintArea(m_buffer.get(), hints);
    m_showOnly = true;
    Refresh(false);
    return true;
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
    wxPoint at = ToGrid(event.GetPosition());
    CPoint point(at.x, at.y);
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
        m_lastPoint = at;
        m_autoScroll.Stop();
        if (grid.AreaMouseMove(point, flags))
        {
            grid.AreaAutoScroll(point);
            m_autoScroll.StartOnce(200);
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
    if (event.GetKeyCode() == WXK_F1)
    {
        // Help about the current cell.
        wxHelpEvent help(wxEVT_HELP, GetId(), wxDefaultPosition, wxHelpEvent::Origin_Keyboard);
        help.SetEventObject(this);
        ProcessWindowEvent(help);
        return;
    }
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
    // GTK passes Delete on as the character 0x7F besides its key press,
    // which the key press has handled: it opens no edit.
    if (ch > 0 && ch < 256 && ch != WXK_DELETE)
        Grid().AreaChar(ch, 0);
}

void CGridArea::OnFocus(wxFocusEvent& event)
{
    Grid().AreaFocusChanged(event.GetEventType() == wxEVT_SET_FOCUS, event.GetWindow());
    event.Skip();
}
