/*
 * Base of the grid's child windows: it paints through cairo, turns mouse input into grid calls,
 * and feeds the cell tool tip and help. OnPaint takes the cairo context of the paint DC and hands
 * it, with the client size and update box, to PaintOn. PaintOn has the subclass's Paint draw
 * either straight through a CCairoDC or, when the pane mirrors columns in a right-to-left grid,
 * into an off-screen picture that Present copies back block by block. ToGrid and ToWindow convert
 * x under the same mirroring rule, and subclasses call BindMouse and FollowLeftButton to receive
 * mouse events and hold the mouse during a left drag.
 */
#include "grid/ui/GridPane.h"

#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"
#include "gdi/ImageDC.h"
#include "grid/GridCtrl.h"
#include "grid/GridKeys.h"
#include "grid/ui/GridToolTip.h"
#include "grid/ui/GridWindow.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

CGridPane::CGridPane(CGridWindow* owner, int id, long style)
    : wxWindow(owner, id, wxDefaultPosition, wxDefaultSize,
               style | wxFULL_REPAINT_ON_RESIZE | wxCLIP_CHILDREN),
      m_owner(owner)
{
    // wx erases no background here, so each paint must cover the whole update area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CGridPane::OnPaint, this);
    Bind(wxEVT_HELP, &CGridPane::OnHelp, this);
}

CGridCtrl& CGridPane::Grid() const
{
    return m_owner->Grid();
}

int CGridPane::KeyFlags(const wxMouseEvent& event)
{
    // The flags combine bit by bit; a left drag with Shift held gives GRID_MK_LBUTTON |
    // GRID_MK_SHIFT.
    int flags = 0;
    if (event.LeftIsDown())
        flags |= GRID_MK_LBUTTON;
    if (event.RightIsDown())
        flags |= GRID_MK_RBUTTON;
    if (event.ShiftDown())
        flags |= GRID_MK_SHIFT;
    if (event.ControlDown())
        flags |= GRID_MK_CONTROL;
    return flags;
}

void CGridPane::SetCursorKind(int kind)
{
    // The last kind is cached, so a move that keeps the same kind does not set the cursor again.
    // Kinds other than 1 and 2 restore the default cursor.
    if (kind == m_cursorKind)
        return;
    m_cursorKind = kind;
    SetCursor(kind == 1 ? wxCursor(wxCURSOR_SIZEWE)
                        : (kind == 2 ? wxCursor(wxCURSOR_SIZENS) : wxNullCursor));
}

void CGridPane::BindMouse()
{
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
          wxEVT_MOTION})
        Bind(type, &CGridPane::OnMouse, this);
    // Bound after OnMouse, so it sees each event first and passes it on.
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN})
        Bind(type, &CGridPane::OnPointer, this);
}

void CGridPane::OnPointer(wxMouseEvent& event)
{
    // The event is skipped first, so OnMouse still receives it whichever way this handler returns.
    event.Skip();
    CGridToolTip* tip = m_owner->GetCellToolTip();
    if (!tip)
        return;
    // Only motion with no button down moves the tip along; a press, a drag motion or leaving the
    // window cancels it.
    if (event.GetEventType() == wxEVT_MOTION && !event.ButtonIsDown(wxMOUSE_BTN_ANY))
        tip->PointerMoved(this, GetId(), ToGrid(event.GetPosition()));
    else
        tip->Cancel();
}

void CGridPane::OnHelp(wxHelpEvent& event)
{
    bool fromKey = event.GetOrigin() == wxHelpEvent::Origin_Keyboard;
    // Help from a key carries no position, so the current mouse position stands in. Either way the
    // point goes from screen to client to grid coordinates, and a context of 0 opens nothing.
    wxPoint at =
        event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
    at = ToGrid(ScreenToClient(at));
    int context = Grid().HelpContextAt(GetId(), CPoint(at.x, at.y), fromKey);
    if (context != 0)
        m_owner->OpenHelp(context);
}

bool CGridPane::FollowLeftButton(const wxMouseEvent& event)
{
    if (event.GetEventType() == wxEVT_LEFT_DOWN)
    {
        // Capture is taken only when not already held and released only when held, so repeated
        // presses do not stack captures.
        if (!HasCapture())
            CaptureMouse();
        return true;
    }
    if (event.GetEventType() == wxEVT_LEFT_UP && HasCapture())
        ReleaseMouse();
    return false;
}

void CGridPane::OnPaint(wxPaintEvent&)
{
    wxPaintDC paintDC(this);
    wxGraphicsContext* context = paintDC.GetGraphicsContext();
    cairo_t* cr = context ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    const wxSize size = GetClientSize();
    // Without a cairo context or with an empty client area, nothing is painted.
    if (cr == nullptr || size.x <= 0 || size.y <= 0)
        return;
    wxRect update = GetUpdateRegion().GetBox();
    if (update.IsEmpty())
        update = wxRect(size);
    PaintOn(cr, size, update);
}

void CGridPane::PaintOn(cairo_t* cr, const wxSize& size, const wxRect& update)
{
    if (!IsMirrored())
    {
        CCairoDC dc(cr, CDeviceCaps::Display(size.x, size.y));
        Paint(dc, update);
        return;
    }
    // Mirrored panes paint the whole client area into the picture, whatever the update box,
    // because the blocks move pixels across it. If the picture cannot be made, nothing is painted.
    CImageDC picture(size.x, size.y);
    if (!picture.IsValid())
        return;
    Paint(picture, wxRect(size));
    Present(cr, picture.GetSurface());
}

bool CGridPane::IsMirrored() const
{
    return m_mirrorsColumns && Grid().IsRightToLeft();
}

wxPoint CGridPane::ToGrid(const wxPoint& point) const
{
    if (!IsMirrored())
        return point;
    return wxPoint(Grid().MirrorX(point.x, GetClientSize().x), point.y);
}

wxRect CGridPane::ToWindow(const wxRect& rect) const
{
    if (!IsMirrored())
        return rect;
    wxRect moved = rect;
    moved.x = Grid().WindowX(rect.x, GetClientSize().x);
    return moved;
}

void CGridPane::Present(cairo_t* cr, cairo_surface_t* picture)
{
    cairo_save(cr);
    // SOURCE makes the picture's pixels replace the window's rather than blend with them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (!IsMirrored())
    {
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
    }
    else
    {
        const int height = cairo_image_surface_get_height(picture);
        for (const CGridCtrl::MirrorBlock& block :
             Grid().MirrorBlocks(cairo_image_surface_get_width(picture)))
        {
            cairo_save(cr);
            // Each block is clipped to its strip in the window, and the picture is offset by to
            // minus from. With from 0, to 300 and width 50, picture columns 0 to 49 land at window
            // columns 300 to 349.
            cairo_rectangle(cr, block.to, 0, block.width, height);
            cairo_clip(cr);
            cairo_set_source_surface(cr, picture, block.to - block.from, 0);
            cairo_paint(cr);
            // Restoring drops this block's clip before the next block is drawn.
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}
