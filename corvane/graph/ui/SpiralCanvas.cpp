#include "graph/ui/SpiralCanvas.h"

#include "document/CorvaneDoc.h"
#include "graph/SpiralGlModule.h"
#include "ui/WxText.h"

#include <wx/dcclient.h>

#include <string>

CSpiralCanvas::CSpiralCanvas(wxWindow* parent, wxWindowID id, const wxPoint& position,
                             const wxSize& size)
    : wxWindow(parent, id, position, size, wxFULL_REPAINT_ON_RESIZE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    std::string error;
    if (const SpiralGlExports* module = SpiralGlModule::Load(error))
        m_pGlCanvas =
            module->newCanvas(this, wxPoint(0, 0), GetClientSize(), [this] { RenderFrame(true); });
    else
        m_strModuleError = CString::FromUtf8(error);
    Bind(wxEVT_PAINT, &CSpiralCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &CSpiralCanvas::OnSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CSpiralCanvas::OnEraseBackground, this);
    BindMouse(*this);
    if (m_pGlCanvas != nullptr)
        BindMouse(*m_pGlCanvas->GetWindow());
}

CSpiralCanvas::~CSpiralCanvas()
{
    if (MouseWindow().HasCapture())
        MouseWindow().ReleaseMouse();
}

void CSpiralCanvas::BindMouse(wxWindow& window)
{
    // Real events reach the GL canvas, which fills this window, at the same
    // positions; both go to the same handlers.
    window.Bind(wxEVT_LEFT_DOWN, &CSpiralCanvas::OnLeftDown, this);
    window.Bind(wxEVT_LEFT_UP, &CSpiralCanvas::OnLeftUp, this);
    window.Bind(wxEVT_MOTION, &CSpiralCanvas::OnMotion, this);
    window.Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSpiralCanvas::OnCaptureLost, this);
}

wxWindow& CSpiralCanvas::MouseWindow()
{
    return m_pGlCanvas != nullptr ? *m_pGlCanvas->GetWindow() : *static_cast<wxWindow*>(this);
}

bool CSpiralCanvas::RenderFrame(bool swap)
{
    if (m_pGlCanvas == nullptr || !IsShownOnScreen())
        return false;
    const SpiralGeometry geometry =
        m_pDocument != nullptr ? CSpiralScene::BuildGeometry(*m_pDocument) : SpiralGeometry();
    return m_pGlCanvas->RenderFrame(m_scene.FrameOf(geometry, false), swap);
}

void CSpiralCanvas::OnPaint(wxPaintEvent&)
{
    // Covered by the GL canvas; without the module, the reason in its place.
    wxPaintDC dc(this);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (m_strModuleError.IsEmpty())
        return;
    dc.SetTextForeground(*wxWHITE);
    const wxString text = ToWx(m_strModuleError);
    const wxSize extent = dc.GetTextExtent(text);
    const wxSize client = GetClientSize();
    dc.DrawText(text, (client.x - extent.x) / 2, (client.y - extent.y) / 2);
}

void CSpiralCanvas::OnSize(wxSizeEvent& event)
{
    if (m_pGlCanvas != nullptr)
        m_pGlCanvas->GetWindow()->SetSize(GetClientSize());
    Refresh(false);
    event.Skip();
}

void CSpiralCanvas::OnEraseBackground(wxEraseEvent&)
{
    // Every paint covers the whole window.
}

void CSpiralCanvas::OnLeftDown(wxMouseEvent& event)
{
    m_scene.BeginDrag(CPoint(event.GetX(), event.GetY()));
    if (!MouseWindow().HasCapture())
        MouseWindow().CaptureMouse();
    event.Skip();
}

void CSpiralCanvas::OnLeftUp(wxMouseEvent& event)
{
    m_scene.EndDrag();
    if (MouseWindow().HasCapture())
        MouseWindow().ReleaseMouse();
    event.Skip();
}

void CSpiralCanvas::OnMotion(wxMouseEvent& event)
{
    const wxSize client = GetClientSize();
    if (m_scene.Drag(CPoint(event.GetX(), event.GetY()), CSize(client.x, client.y)))
        RenderFrame(true);
    event.Skip();
}

void CSpiralCanvas::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_scene.EndDrag();
}
