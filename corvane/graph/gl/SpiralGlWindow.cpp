#include "graph/gl/SpiralGlWindow.h"

#include "graph/gl/SpiralRenderer.h"

#include <wx/dcclient.h>

#include <utility>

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

CSpiralGlWindow::CSpiralGlWindow(wxWindow* parent, const wxPoint& position, const wxSize& size,
                                 std::function<void()> paint)
    : wxGLCanvas(parent, CanvasAttributes(), wxID_ANY, position, size, wxFULL_REPAINT_ON_RESIZE),
      m_paint(std::move(paint))
{
    m_context = std::make_unique<wxGLContext>(this);
    if (!m_context->IsOK())
        m_context.reset();
    Bind(wxEVT_PAINT, &CSpiralGlWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &CSpiralGlWindow::OnSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CSpiralGlWindow::OnEraseBackground, this);
}

bool CSpiralGlWindow::MakeCurrent()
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

bool CSpiralGlWindow::RenderFrame(const SpiralFrame& frame, bool swap)
{
    if (!MakeCurrent())
        return false;
    // The viewport is the window's present size on every frame; the
    // projection's aspect comes with the frame.
    const wxSize size = GetClientSize() * GetContentScaleFactor();
    CSpiralRenderer::Render(frame, size.x, size.y);
    if (swap)
        SwapBuffers();
    return true;
}

void CSpiralGlWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (m_paint)
        m_paint();
}

void CSpiralGlWindow::OnSize(wxSizeEvent& event)
{
    Refresh(false);
    event.Skip();
}

void CSpiralGlWindow::OnEraseBackground(wxEraseEvent&)
{
    // Every frame covers the whole window.
}
