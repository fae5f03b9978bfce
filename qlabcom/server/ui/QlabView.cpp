#include "server/ui/QlabView.h"

#include "base/WinTypes.h"
#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"
#include "gdi/GdiConstants.h"
#include "objects/TlObj.h"
#include "server/TlDoc.h"
#include "ui/CairoPaint.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/graphics.h>

#include <algorithm>

namespace
{
constexpr int kScreenDpi = 96;
constexpr int kUnitsPerInch = 720;
constexpr int kZoomUnit = 1000;
} // namespace

CQlabView::CQlabView(wxWindow* parent, CTlDoc& document, int zoom, COLORREF background)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE),
      m_document(document), m_nZoom(std::clamp(zoom, 100, 8000)), m_crBackground(background)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CQlabView::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CQlabView::OnLeftDown, this);
    Bind(wxEVT_MENU, &CQlabView::OnForwardedCommand, this, kFirstForwardedCommand,
         kLastForwardedCommand);
}

CQlabView::~CQlabView()
{
    // The child control goes with the view, told to close first.
    if (m_pChild != nullptr)
    {
        m_pChild->Close(true);
        m_pChild->Destroy();
        m_pChild = nullptr;
    }
}

void CQlabView::SetChildControl(wxWindow* control)
{
    m_pChild = control;
}

void CQlabView::OnForwardedCommand(wxCommandEvent& event)
{
    if (m_pChild == nullptr)
        return;
    wxCommandEvent forwarded(wxEVT_MENU, event.GetId());
    forwarded.SetEventObject(this);
    m_pChild->GetEventHandler()->ProcessEvent(forwarded);
}

CRect CQlabView::LabelRect() const
{
    CRect rect;
    CPoint origin;
    m_document.GetLabelRect(rect, origin, TRUE);
    rect.NormalizeRect();
    return rect;
}

CSize CQlabView::GetLabelPixels() const
{
    const CRect rect = LabelRect();
    return CSize(MulDiv(rect.Width(), kScreenDpi * m_nZoom, kUnitsPerInch * kZoomUnit),
                 MulDiv(rect.Height(), kScreenDpi * m_nZoom, kUnitsPerInch * kZoomUnit));
}

CPoint CQlabView::LabelToView(POINT label) const
{
    const CRect rect = LabelRect();
    return CPoint(
        kMargin + MulDiv(label.x - rect.left, kScreenDpi * m_nZoom, kUnitsPerInch * kZoomUnit),
        kMargin + MulDiv(label.y - rect.top, kScreenDpi * m_nZoom, kUnitsPerInch * kZoomUnit));
}

CPoint CQlabView::ViewToLabel(POINT view) const
{
    const CRect rect = LabelRect();
    return CPoint(
        rect.left + MulDiv(view.x - kMargin, kUnitsPerInch * kZoomUnit, kScreenDpi * m_nZoom),
        rect.top + MulDiv(view.y - kMargin, kUnitsPerInch * kZoomUnit, kScreenDpi * m_nZoom));
}

void CQlabView::OnInitialUpdate()
{
    const CSize label = GetLabelPixels();
    const wxSize wanted(label.cx + 2 * kMargin, label.cy + 2 * kMargin);
    SetVirtualSize(wanted);
    SetScrollRate(8, 8);
    Scroll(0, 0);
    // The frame takes the view's size, within the screen's work area.
    wxSize client = wanted;
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
    client.x = std::min(client.x, area.width * 9 / 10);
    client.y = std::min(client.y, area.height * 9 / 10);
    SetMinClientSize(wxSize(std::min(client.x, 200), std::min(client.y, 120)));
    if (wxWindow* frame = GetParent())
        frame->SetClientSize(client);
}

void CQlabView::Select(CTlObj* object)
{
    m_selection.clear();
    if (object != nullptr)
        m_selection.push_back(object);
    Refresh(false);
}

void CQlabView::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint unscrolled = CalcUnscrolledPosition(event.GetPosition());
    Select(m_document.ObjectAtPoint(ViewToLabel(CPoint(unscrolled.x, unscrolled.y))));
    SetFocus();
}

void CQlabView::DrawHandles(CDC& dc, CTlObj& object, const CPoint& scroll)
{
    const int count = object.GetHandleCount(0);
    for (int handle = 1; handle <= count; ++handle)
    {
        CPoint at = LabelToView(object.GetHandlePoint(handle, 0));
        at.Offset(-scroll.x, -scroll.y);
        dc.FillSolidRect(at.x - kHandleHalf, at.y - kHandleHalf, 2 * kHandleHalf + 1,
                         2 * kHandleHalf + 1, RGB(0, 0, 0));
    }
}

void CQlabView::DrawView(CDC& dc, const CSize& client)
{
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    const CPoint scroll(origin.x, origin.y);
    dc.FillSolidRect(0, 0, client.cx, client.cy, m_crBackground);
    const CRect label = LabelRect();
    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(kUnitsPerInch * kZoomUnit, kUnitsPerInch * kZoomUnit);
    dc.SetViewportExt(kScreenDpi * m_nZoom, kScreenDpi * m_nZoom);
    dc.SetWindowOrg(label.left, label.top);
    dc.SetViewportOrg(kMargin - scroll.x, kMargin - scroll.y);
    m_document.DrawObjects(&dc, nullptr, 0);
    dc.RestoreDC(saved);
    for (CTlObj* object : m_selection)
        DrawHandles(dc, *object, scroll);
}

void CQlabView::OnPaint(wxPaintEvent&)
{
    PaintWithCDC(*this, [&](CDC& dc, const CSize& size) { DrawView(dc, size); });
}
