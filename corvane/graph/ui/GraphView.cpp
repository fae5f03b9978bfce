/*
 * Shows a document's graphs in a wx window and keeps them redrawn while acquisition runs. A paint
 * takes the cairo context behind the wx paint DC, wraps it as a CDC and draws through OnDraw.
 * SwitchDisplayType runs before each draw and brings the spiral child canvas and the horizontal
 * scroll bar into line with the document's display type. The spiral's scene is copied out when its
 * canvas is destroyed and copied back into a new canvas, so its rotation outlives switches. Scroll
 * events write the position into the document, and ShowScrollBar reads it back.
 */
#include "graph/ui/GraphView.h"

#include "document/CorvaneDoc.h"
#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"
#include "graph/SpiralOffscreen.h"
#include "graph/ui/SpiralCanvas.h"
#include "instruments/CorvaneLink.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <cairo.h>

// The timer is owned by this window and carries kRepaintTimerId, so its ticks reach OnTimer
// through the Bind in Create.
CGraphView::CGraphView() : m_timer(this, kRepaintTimerId) {}

CGraphView::~CGraphView()
{
    // Stopped first so no further tick is queued for a view that is being torn down.
    m_timer.Stop();
}

bool CGraphView::Create(wxWindow* parent, const wxRect& rect, CCorvaneDoc* document, wxWindowID id)
{
    // Every paint covers the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxHSCROLL supplies the window scroll bar that ShowScrollBar later sizes; on failure nothing
    // else is set up.
    if (!wxWindow::Create(parent, id, rect.GetPosition(), rect.GetSize(),
                          wxBORDER_SIMPLE | wxTAB_TRAVERSAL | wxHSCROLL | wxFULL_REPAINT_ON_RESIZE))
        return false;
    SetDocument(document);
    // The level meter and cursors show what the unit link last read; a
    // document without a real link (no unit) reads 0.
    SetLiveValueSource(
        [this]
        {
            GraphLiveValues values;
            // The dynamic_cast passes only a CCorvaneLink, so any other link type yields
            // default-constructed values.
            if (CCorvaneDoc* doc = GetDocument())
                if (const auto* link = dynamic_cast<const CCorvaneLink*>(&doc->GetUnitLink()))
                {
                    values.m_nLastValue = link->GetLastSignalValue();
                    values.m_nSpeed = link->GetProbeSpeed();
                    values.m_strLinkStatistics = link->FormatStatistics();
                }
            return values;
        });
    // Paper and pictures of the spiral are rendered off screen, turned as
    // the user left it; the GL context is made on the first such drawing.
    SetSpiralDrawer(
        [this](CDC& dc, const CRect& rect, bool whiteBackground, CString* error)
        {
            const CCorvaneDoc* doc = GetDocument();
            // With no document this returns false without touching error. GetSpiralScene gives the
            // live canvas's scene while it is shown, otherwise the saved copy.
            return doc != nullptr && CSpiralOffscreen::DrawDocument(
                                         dc, rect, *doc, GetSpiralScene(), whiteBackground, error);
        });
    // A range of 0 leaves the bar hidden until the single-row linear display asks for it.
    SetScrollbar(wxHORIZONTAL, 0, 0, 0);
    Bind(wxEVT_PAINT, &CGraphView::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CGraphView::OnEraseBackground, this);
    Bind(wxEVT_TIMER, &CGraphView::OnTimer, this, kRepaintTimerId);
    // All eight scroll kinds go to OnScroll, which works out the new position itself.
    Bind(wxEVT_SCROLLWIN_TOP, &CGraphView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CGraphView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CGraphView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CGraphView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CGraphView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CGraphView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CGraphView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CGraphView::OnScroll, this);
    Bind(wxEVT_SIZE, &CGraphView::OnSize, this);
    m_timer.Start(kRepaintIntervalMs);
    return true;
}

void CGraphView::OnTimer(wxTimerEvent&)
{
    OnRepaintTimer();
}

void CGraphView::OnRepaintTimer()
{
    CCorvaneDoc* document = GetDocument();
    // A periodic repaint happens only while the acquisition thread runs; an idle view redraws only
    // on demand.
    if (document != nullptr && document->IsAcquisitionThreadRunning())
        Refresh(true);
}

// Left empty so the default erase does not clear the area before OnPaint draws over it.
void CGraphView::OnEraseBackground(wxEraseEvent&) {}

void CGraphView::OnSize(wxSizeEvent& event)
{
    if (m_pSpiralCanvas != nullptr)
    {
        // Only a resize while the spiral shows gives its projection the
        // view's shape; the size it first shows in does not.
        const wxSize client = GetClientSize();
        // The scene learns the new size before the canvas is resized to it.
        m_pSpiralCanvas->GetScene().SetViewSize(CSize(client.x, client.y));
        m_pSpiralCanvas->SetSize(client);
    }
    Refresh(false);
    event.Skip();
}

void CGraphView::OnPaint(wxPaintEvent&)
{
    wxPaintDC paintDC(this);
    wxGraphicsContext* context = paintDC.GetGraphicsContext();
    // The native context is taken as a cairo_t; with no graphics context the paint draws nothing.
    cairo_t* cr = context ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    if (cr == nullptr)
        return;
    const wxSize size = GetClientSize();
    // A zero-sized client area, for example a minimized window, is skipped.
    if (size.x <= 0 || size.y <= 0)
        return;
    CCairoDC dc(cr, CDeviceCaps::Display(size.x, size.y));
    OnDraw(&dc);
}

void CGraphView::OnDraw(CDC* dc)
{
    const CCorvaneDoc* document = GetDocument();
    // With no document, the individual-threads display is drawn.
    const int displayType = document ? document->m_nDisplayType : kIndividualThreads;
    // Switching first means the child canvas and the scroll bar match the type before anything is
    // drawn.
    SwitchDisplayType(displayType);
    const wxSize size = GetClientSize();
    if (displayType == kSpiral)
    {
        // The GL child covers the view and paints itself.
        if (m_pSpiralCanvas != nullptr)
            m_pSpiralCanvas->Refresh(false);
        return;
    }
    DrawDisplay(*dc, CRect(0, 0, size.x, size.y), displayType);
}

void CGraphView::PrintPage(CDC* dc)
{
    const CCorvaneDoc* document = GetDocument();
    // Unlike OnDraw, the spiral type is not handed to the child canvas. DrawDisplay gets every
    // type, with an empty rectangle.
    DrawDisplay(*dc, CRect(), document ? document->m_nDisplayType : kIndividualThreads);
}

void CGraphView::SwitchDisplayType(int displayType)
{
    // Only a change of type does any work.
    if (displayType == m_nLastDisplayType)
        return;
    // The order matters. Going from single-row linear to spiral hides the bar before ShowSpiral
    // creates the canvas, so the canvas's GetClientSize includes the strip the bar freed.
    if (displayType != kSpiral && m_pSpiralCanvas != nullptr)
        ShowSpiral(false);
    if (displayType == kSingleRowLinear)
        ShowScrollBar(true);
    else if (m_nLastDisplayType == kSingleRowLinear)
        ShowScrollBar(false);
    if (displayType == kSpiral)
        ShowSpiral(true);
    m_nLastDisplayType = displayType;
}

void CGraphView::ShowSpiral(bool show)
{
    if (show && m_pSpiralCanvas == nullptr)
    {
        // A child of this view, placed at the origin and filling the client area.
        m_pSpiralCanvas = new CSpiralCanvas(this, wxID_ANY, wxPoint(0, 0), GetClientSize());
        m_pSpiralCanvas->SetDocument(GetDocument());
        // The rotation and the view's size as the spiral last had them.
        m_pSpiralCanvas->GetScene() = m_spiralScene;
        m_pSpiralCanvas->Show();
    }
    else if (!show && m_pSpiralCanvas != nullptr)
    {
        m_spiralScene = m_pSpiralCanvas->GetScene();
        // EndDrag keeps a drag cut short by the switch from being restored as still in progress.
        m_spiralScene.EndDrag();
        // The window owns its children: Destroy deletes it.
        m_pSpiralCanvas->Destroy();
        // Cleared so later checks and GetSpiralScene fall back to the saved copy.
        m_pSpiralCanvas = nullptr;
    }
}

const CSpiralScene& CGraphView::GetSpiralScene() const
{
    return m_pSpiralCanvas != nullptr ? m_pSpiralCanvas->GetScene() : m_spiralScene;
}

void CGraphView::ShowScrollBar(bool show)
{
    m_bScrollBarShown = show;
    if (show)
    {
        const CCorvaneDoc* document = GetDocument();
        // The stored position is clamped into kScrollMin..kScrollMax; with no document the bar
        // starts at kScrollMin.
        const int position =
            document ? std::clamp(document->m_nGraphScrollPos, kScrollMin, kScrollMax) : kScrollMin;
        // wx counts the range to the thumb's far end: 0..999 with a page of
        // 50 is a range of 1049.
        SetScrollbar(wxHORIZONTAL, position, kScrollPage, kScrollMax - kScrollMin + kScrollPage,
                     true);
    }
    else
        SetScrollbar(wxHORIZONTAL, 0, 0, 0, true);
}

int CGraphView::GetGraphScrollPos() const
{
    // While the bar is hidden, the base painter's position is used instead of the window's.
    if (!m_bScrollBarShown)
        return CGraphPainter::GetGraphScrollPos();
    return GetScrollPos(wxHORIZONTAL);
}

void CGraphView::SetGraphScrollPos(int position)
{
    // Ignored while the bar is hidden; the document's stored position is not touched here.
    if (m_bScrollBarShown)
        SetScrollPos(wxHORIZONTAL, position, true);
}

void CGraphView::OnScroll(wxScrollWinEvent& event)
{
    if (event.GetOrientation() != wxHORIZONTAL)
        return;
    int position = GetScrollPos(wxHORIZONTAL);
    const wxEventType type = event.GetEventType();
    // Line steps stay inside the bounds, and page steps are clamped. With the 0..999 range and
    // page of 50, PAGEDOWN from 980 gives min(999, 1030) = 999.
    if (type == wxEVT_SCROLLWIN_LINEUP && position > kScrollMin)
        --position;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN && position < kScrollMax)
        ++position;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        position = std::max(kScrollMin, position - kScrollPage);
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        position = std::min(kScrollMax, position + kScrollPage);
    else if (type == wxEVT_SCROLLWIN_TOP)
        position = kScrollMin;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        position = kScrollMax;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE)
        position = std::clamp(event.GetPosition(), kScrollMin, kScrollMax);
    // Written back for every event kind, so the thumb matches the computed position.
    SetScrollPos(wxHORIZONTAL, position, true);
    if (CCorvaneDoc* document = GetDocument())
        document->m_nGraphScrollPos = position;
    Refresh(true);
}
