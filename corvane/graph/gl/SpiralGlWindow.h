#pragma once
// The module's GL canvas: a wxGLCanvas with its own double-buffered
// context, made current before each frame (so an off-screen rendering in
// between does no harm). Each paint asks the program to draw, which it does
// through RenderFrame with the frame of its document and scene; the mouse
// is the program's too, bound on this window.

#include "graph/spiral/SpiralGl.h"

#include <wx/glcanvas.h>

#include <functional>
#include <memory>

class CSpiralGlWindow : public wxGLCanvas, public SpiralGlCanvas
{
public:
    CSpiralGlWindow(wxWindow* parent, const wxPoint& position, const wxSize& size,
                    std::function<void()> paint);

    wxWindow* GetWindow() override { return this; }
    bool RenderFrame(const SpiralFrame& frame, bool swap) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    bool MakeCurrent();

    std::function<void()> m_paint;
    std::unique_ptr<wxGLContext> m_context;
    bool m_bContextReady = false;
};
