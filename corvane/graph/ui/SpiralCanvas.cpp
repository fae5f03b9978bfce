#include "graph/ui/SpiralCanvas.h"

#include "document/CorvaneDoc.h"
#include "graph/gl/SpiralRenderer.h"

#include <wx/dcclient.h>

namespace
{

wxGLAttributes CanvasAttributes()
{
    // Double-buffered RGBA with a depth buffer, as the spiral asks of a
    // window surface.
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    return attributes;
}

} // namespace

CSpiralCanvas::CSpiralCanvas(wxWindow* parent, wxWindowID id, const wxPoint& position,
                             const wxSize& size)
    : wxGLCanvas(parent, CanvasAttributes(), id, position, size, wxFULL_REPAINT_ON_RESIZE)
{
    m_context = std::make_unique<wxGLContext>(this);
    if (!m_context->IsOK())
        m_context.reset();
    Bind(wxEVT_PAINT, &CSpiralCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &CSpiralCanvas::OnSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CSpiralCanvas::OnEraseBackground, this);
    Bind(wxEVT_LEFT_DOWN, &CSpiralCanvas::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CSpiralCanvas::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CSpiralCanvas::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSpiralCanvas::OnCaptureLost, this);
}

CSpiralCanvas::~CSpiralCanvas()
{
    if (HasCapture())
        ReleaseMouse();
}

bool CSpiralCanvas::MakeCurrent()
{
    // A hidden canvas cannot be made current.
    if (!m_context || !IsShownOnScreen())
        return false;
    if (!SetCurrent(*m_context))
        return false;
    if (!m_bContextReady)
    {
        CSpiralRenderer::SetupContext();
        m_bContextReady = true;
    }
    return true;
}

bool CSpiralCanvas::RenderFrame(bool swap)
{
    if (!MakeCurrent())
        return false;
    // The viewport and aspect come from the window's present size on every
    // frame, the first one included.
    const wxSize size = GetClientSize() * GetContentScaleFactor();
    const SpiralGeometry geometry =
        m_pDocument != nullptr ? CSpiralScene::BuildGeometry(*m_pDocument) : SpiralGeometry();
    CSpiralRenderer::Render(m_scene, geometry, size.x, size.y, false);
    if (swap)
        SwapBuffers();
    return true;
}

void CSpiralCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    RenderFrame(true);
}

void CSpiralCanvas::OnSize(wxSizeEvent& event)
{
    Refresh(false);
    event.Skip();
}

void CSpiralCanvas::OnEraseBackground(wxEraseEvent&)
{
    // Every frame covers the whole window.
}

void CSpiralCanvas::OnLeftDown(wxMouseEvent& event)
{
    m_scene.BeginDrag(CPoint(event.GetX(), event.GetY()));
    if (!HasCapture())
        CaptureMouse();
    event.Skip();
}

void CSpiralCanvas::OnLeftUp(wxMouseEvent& event)
{
    m_scene.EndDrag();
    if (HasCapture())
        ReleaseMouse();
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
