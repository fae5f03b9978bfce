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
    Bind(wxEVT_CHAR_HOOK, &CGridArea::OnCharHook, this);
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
    if (key >= 'A' && key <= 'Z')
        return key;
    if (key >= 'a' && key <= 'z')
        return key - 'a' + 'A';
    if (key >= '0' && key <= '9')
        return key;
    if (key >= WXK_F1 && key <= WXK_F24)
        return GRID_VK_F1 + (key - WXK_F1);
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)
        return GRID_VK_NUMPAD0 + (key - WXK_NUMPAD0);
    switch (key)
    {
    case WXK_BACK:
        return GRID_VK_BACK;
    case WXK_TAB:
    case WXK_NUMPAD_TAB:
        return GRID_VK_TAB;
    case WXK_CLEAR:
    case WXK_NUMPAD_BEGIN:
        return GRID_VK_CLEAR;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return GRID_VK_RETURN;
    case WXK_SHIFT:
        return GRID_VK_SHIFT;
    case WXK_CONTROL:
        return GRID_VK_CONTROL;
    case WXK_PAUSE:
        return GRID_VK_PAUSE;
    case WXK_CAPITAL:
        return GRID_VK_CAPITAL;
    case WXK_ESCAPE:
        return GRID_VK_ESCAPE;
    case WXK_SPACE:
    case WXK_NUMPAD_SPACE:
        return GRID_VK_SPACE;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return GRID_VK_PRIOR;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return GRID_VK_NEXT;
    case WXK_END:
    case WXK_NUMPAD_END:
        return GRID_VK_END;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return GRID_VK_HOME;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return GRID_VK_LEFT;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return GRID_VK_UP;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return GRID_VK_RIGHT;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return GRID_VK_DOWN;
    case WXK_SELECT:
        return GRID_VK_SELECT;
    case WXK_PRINT:
        return GRID_VK_PRINT;
    case WXK_EXECUTE:
        return GRID_VK_EXECUTE;
    case WXK_SNAPSHOT:
        return GRID_VK_SNAPSHOT;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        return GRID_VK_INSERT;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return GRID_VK_DELETE;
    case WXK_HELP:
        return GRID_VK_HELP;
    case WXK_WINDOWS_LEFT:
        return GRID_VK_LWIN;
    case WXK_WINDOWS_RIGHT:
        return GRID_VK_RWIN;
    case WXK_WINDOWS_MENU:
    case WXK_MENU:
        return GRID_VK_APPS;
    case WXK_MULTIPLY:
    case WXK_NUMPAD_MULTIPLY:
        return GRID_VK_MULTIPLY;
    case WXK_ADD:
    case WXK_NUMPAD_ADD:
        return GRID_VK_ADD;
    case WXK_SEPARATOR:
    case WXK_NUMPAD_SEPARATOR:
        return GRID_VK_SEPARATOR;
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT:
        return GRID_VK_SUBTRACT;
    case WXK_DECIMAL:
    case WXK_NUMPAD_DECIMAL:
        return GRID_VK_DECIMAL;
    case WXK_DIVIDE:
    case WXK_NUMPAD_DIVIDE:
        return GRID_VK_DIVIDE;
    case WXK_NUMPAD_F1:
    case WXK_NUMPAD_F2:
    case WXK_NUMPAD_F3:
    case WXK_NUMPAD_F4:
        return GRID_VK_F1 + (key - WXK_NUMPAD_F1);
    case WXK_NUMLOCK:
        return GRID_VK_NUMLOCK;
    case WXK_SCROLL:
        return GRID_VK_SCROLL;
    // GTK names the key, not the character Shift makes of it; the
    // shifted characters are here as well for keyboards that differ.
    case ';':
    case ':':
        return GRID_VK_OEM_1;
    case '=':
    case '+':
        return GRID_VK_OEM_PLUS;
    case ',':
    case '<':
        return GRID_VK_OEM_COMMA;
    case '-':
    case '_':
        return GRID_VK_OEM_MINUS;
    case '.':
    case '>':
        return GRID_VK_OEM_PERIOD;
    case '/':
    case '?':
        return GRID_VK_OEM_2;
    case '`':
    case '~':
        return GRID_VK_OEM_3;
    case '[':
    case '{':
        return GRID_VK_OEM_4;
    case '\\':
    case '|':
        return GRID_VK_OEM_5;
    case ']':
    case '}':
        return GRID_VK_OEM_6;
    case '\'':
    case '"':
        return GRID_VK_OEM_7;
    case ')':
        return '0';
    case '!':
        return '1';
    case '@':
        return '2';
    case '#':
        return '3';
    case '$':
        return '4';
    case '%':
        return '5';
    case '^':
        return '6';
    case '&':
        return '7';
    case '*':
        return '8';
    case '(':
        return '9';
    default:
        return 0;
    }
}

int CGridArea::VirtualKey(const wxKeyEvent& event)
{
    if (int key = GridKey(event.GetKeyCode()))
        return key;
    // A key that types a letter of another alphabet (the umlauts of a
    // German keyboard) is named by its place, as a US keyboard has it.
    switch (event.GetRawKeyFlags())
    {
    case 20:
        return GRID_VK_OEM_MINUS;
    case 21:
        return GRID_VK_OEM_PLUS;
    case 34:
        return GRID_VK_OEM_4;
    case 35:
        return GRID_VK_OEM_6;
    case 47:
        return GRID_VK_OEM_1;
    case 48:
        return GRID_VK_OEM_7;
    case 49:
        return GRID_VK_OEM_3;
    case 51:
        return GRID_VK_OEM_5;
    case 59:
        return GRID_VK_OEM_COMMA;
    case 60:
        return GRID_VK_OEM_PERIOD;
    case 61:
        return GRID_VK_OEM_2;
    case 94:
        return GRID_VK_OEM_102;
    default:
        return 0;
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
        // The press holds the mouse before the cell hears of it: a drop list
        // it opens takes the mouse after the release.
        if (!grid.IsEditing() && !GetCapture())
            CaptureMouse();
        grid.AreaLButtonDown(point, flags);
        if (HasCapture() && !grid.m_areaButtonDown)
            ReleaseMouse();
    }
    else if (type == wxEVT_LEFT_UP)
    {
        m_autoScroll.Stop();
        if (HasCapture())
            ReleaseMouse();
        grid.AreaLButtonUp(point, flags);
        Owner()->DropListTakesMouse();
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

void CGridArea::OnCharHook(wxKeyEvent& event)
{
    // The cells want every key, but a dialog around the grid takes Escape
    // from its hook, before the key is pressed anywhere, and closes: the
    // key and its character go to the grid from here. (A list of the cells
    // has its own hook.)
    if (event.GetKeyCode() != WXK_ESCAPE || event.GetEventObject() != this)
    {
        event.Skip();
        return;
    }
    PressKey(event);
    Grid().AreaChar(WXK_ESCAPE, 0);
}

void CGridArea::OnKeyDown(wxKeyEvent& event)
{
    // A key with Alt held is the window's (a button's mnemonic, a menu's
    // accelerator), not the cells'; any other key, skipped, comes back as a
    // character.
    if (event.AltDown() || PressKey(event))
        event.Skip();
}

bool CGridArea::PressKey(const wxKeyEvent& event)
{
    int flags =
        (event.ShiftDown() ? GRID_MK_SHIFT : 0) | (event.ControlDown() ? GRID_MK_CONTROL : 0);
    if (int key = VirtualKey(event))
        Grid().AreaKeyDown(key, flags);
    if (event.GetKeyCode() != WXK_F1)
        return true;
    // Help about the current cell.
    wxHelpEvent help(wxEVT_HELP, GetId(), wxDefaultPosition, wxHelpEvent::Origin_Keyboard);
    help.SetEventObject(this);
    ProcessWindowEvent(help);
    return false;
}

void CGridArea::OnKeyUp(wxKeyEvent& event)
{
    int flags =
        (event.ShiftDown() ? GRID_MK_SHIFT : 0) | (event.ControlDown() ? GRID_MK_CONTROL : 0);
    int key = event.AltDown() ? 0 : VirtualKey(event);
    if (key)
        Grid().AreaKeyUp(key, flags);
    event.Skip();
}

void CGridArea::OnChar(wxKeyEvent& event)
{
    if (event.AltDown())
    {
        event.Skip();
        return;
    }
    int ch = event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey())
                                               : event.GetKeyCode();
    // Nothing is skipped: a skipped Tab would take the focus to the next
    // control, and the grid keeps it.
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
