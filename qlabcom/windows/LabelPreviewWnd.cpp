/*
 * Wraps a CLabelPreview in a scrolling wx window. Size, scroll, wheel and paint events become
 * calls on the preview, and the preview's scroll bar state is copied onto the window's own bars.
 * Painting goes through PaintWithCDC, which hands the preview a CDC, the dirty rectangle and a
 * workspace colour. Left clicks and double clicks reach the preview as points, and its
 * notification goes at once to the parent as an EVT_LABEL_PREVIEW_PICK event. The preview must
 * know the client size before it gives its bars, so UpdateScrollBars runs at construction, on each
 * resize and on a new source.
 */
#include "windows/LabelPreviewWnd.h"

#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"
#include "ui/CairoPaint.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/region.h>
#include <wx/settings.h>

wxDEFINE_EVENT(EVT_LABEL_PREVIEW_PICK, CLabelPreviewWnd::PickEvent);

namespace
{
// Maps a wx scroll event type to the preview's scroll code. Thumb release gives the final-position
// code, and any type not listed gives -1, which OnScroll drops.
int ScrollCodeOf(wxEventType type)
{
    if (type == wxEVT_SCROLLWIN_LINEUP)
        return CLabelPreview::kLineUp;
    if (type == wxEVT_SCROLLWIN_LINEDOWN)
        return CLabelPreview::kLineDown;
    if (type == wxEVT_SCROLLWIN_PAGEUP)
        return CLabelPreview::kPageUp;
    if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        return CLabelPreview::kPageDown;
    if (type == wxEVT_SCROLLWIN_THUMBTRACK)
        return CLabelPreview::kThumbTrack;
    if (type == wxEVT_SCROLLWIN_THUMBRELEASE)
        return CLabelPreview::kThumbPosition;
    if (type == wxEVT_SCROLLWIN_TOP)
        return CLabelPreview::kTop;
    if (type == wxEVT_SCROLLWIN_BOTTOM)
        return CLabelPreview::kBottom;
    return -1;
}
} // namespace

CLabelPreviewWnd::CLabelPreviewWnd(wxWindow* parent, int id, ILabelPreviewSource* source, int dpi)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL),
      m_preview(source, dpi)
{
    // The paint handler fills the whole client itself, so wx runs no background erase before it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CLabelPreviewWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &CLabelPreviewWnd::OnSize, this);
    Bind(wxEVT_MOUSEWHEEL, &CLabelPreviewWnd::OnWheel, this);
    Bind(wxEVT_LEFT_DOWN, &CLabelPreviewWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CLabelPreviewWnd::OnLeftDoubleClick, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CLabelPreviewWnd::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CLabelPreviewWnd::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CLabelPreviewWnd::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CLabelPreviewWnd::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CLabelPreviewWnd::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CLabelPreviewWnd::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_TOP, &CLabelPreviewWnd::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CLabelPreviewWnd::OnScroll, this);
    // The bars are set from whatever client size the window has now, and OnSize sets them again
    // once it is laid out.
    UpdateScrollBars();
}

void CLabelPreviewWnd::SetSource(ILabelPreviewSource* source)
{
    // A new source can change the page size, so the bars are worked out again before the repaint.
    m_preview.SetSource(source);
    UpdateScrollBars();
    Refresh(false);
}

void CLabelPreviewWnd::UpdateScrollBars()
{
    const wxSize client = GetClientSize();
    // The bar ranges and page lengths come from this size, so it must be set before the bars are
    // read.
    m_preview.SetClientSize(client.x, client.y);
    for (bool vertical : {false, true})
    {
        const CLabelPreview::ScrollBar& bar = m_preview.GetScrollBar(vertical);
        // wx takes a range, but the preview keeps the highest position. A 384-pixel page has max
        // 383, which becomes range 384.
        SetScrollbar(vertical ? wxVERTICAL : wxHORIZONTAL, bar.pos, bar.page, bar.max + 1);
    }
}

void CLabelPreviewWnd::OnSize(wxSizeEvent& event)
{
    UpdateScrollBars();
    Refresh(false);
    // Skip lets other size handlers run as well.
    event.Skip();
}

void CLabelPreviewWnd::OnPaint(wxPaintEvent&)
{
    PaintWithCDC(*this,
                 [&](CDC& dc, const CSize& size)
                 {
                     wxColour workspace = wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE);
                     // GTK themes give the workspace the page's own white; the page must
                     // stand out from it.
                     if (workspace.Red() > 240 && workspace.Green() > 240 && workspace.Blue() > 240)
                         workspace = wxColour(171, 171, 171);
                     // An empty update box falls back to the whole client. Otherwise the right and
                     // bottom edges are exclusive, so box (10,20) of 30x40 becomes
                     // CRect(10,20,40,60).
                     const wxRect box = GetUpdateRegion().GetBox();
                     const CRect update =
                         box.IsEmpty() ? CRect(0, 0, size.cx, size.cy)
                                       : CRect(box.x, box.y, box.x + box.width, box.y + box.height);
                     m_preview.Paint(&dc, update,
                                     RGB(workspace.Red(), workspace.Green(), workspace.Blue()));
                 });
}

void CLabelPreviewWnd::ScrollContent(bool vertical, int moved)
{
    // moved is how far the preview's position changed. At zero there is no bar update and no
    // repaint.
    if (moved == 0)
        return;
    SetScrollPos(vertical ? wxVERTICAL : wxHORIZONTAL, m_preview.GetScrollBar(vertical).pos);
    // The whole client is painted again from the new position; the page
    // is drawn off-screen, so this does not flicker.
    Refresh(false);
}

void CLabelPreviewWnd::OnScrollRequest(bool vertical, int code, int thumb)
{
    // The preview does the scrolling and reports the distance, and the window only follows it.
    ScrollContent(vertical, m_preview.Scroll(vertical, code, thumb));
}

void CLabelPreviewWnd::OnScroll(wxScrollWinEvent& event)
{
    const int code = ScrollCodeOf(event.GetEventType());
    if (code >= 0)
        OnScrollRequest(event.GetOrientation() == wxVERTICAL, code, event.GetPosition());
}

void CLabelPreviewWnd::OnWheel(wxMouseEvent& event)
{
    // The wheel always scrolls vertically. The raw rotation goes to the preview, which returns the
    // distance moved.
    ScrollContent(true, m_preview.Wheel(event.GetWheelRotation()));
}

void CLabelPreviewWnd::Notify(const CLabelPreview::PickNotification& note)
{
    wxWindow* parent = GetParent();
    if (parent == nullptr)
        return;
    // ProcessEvent runs the parent's handler before the click handler returns. Without a parent,
    // the notification is lost.
    PickEvent pick(EVT_LABEL_PREVIEW_PICK, GetId(), note);
    pick.SetEventObject(this);
    parent->GetEventHandler()->ProcessEvent(pick);
}

void CLabelPreviewWnd::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    Notify(m_preview.LeftButtonDown(POINT{at.x, at.y}));
    // Skip lets other handlers of the click still run.
    event.Skip();
}

void CLabelPreviewWnd::OnLeftDoubleClick(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    Notify(m_preview.DoubleClick(POINT{at.x, at.y}));
    event.Skip();
}
