#pragma once
// The 3D spiral on the screen: a wxGLCanvas child of the graph view, shown
// while display type 4 is current and hidden otherwise. It renders the
// document's trace on every paint with its own double-buffered GL context
// (made current before each frame, so an off-screen rendering in between
// does no harm), follows the window's size from its first paint, and turns
// the picture while the left button drags, redrawing at once.

#include "graph/SpiralScene.h"

#include <wx/glcanvas.h>

#include <memory>

class CCorvaneDoc;

class CSpiralCanvas : public wxGLCanvas
{
public:
    CSpiralCanvas(wxWindow* parent, wxWindowID id = wxID_ANY,
                  const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~CSpiralCanvas() override;

    // The document whose trace is drawn (null draws the axes only).
    void SetDocument(CCorvaneDoc* document) { m_pDocument = document; }
    CCorvaneDoc* GetDocument() const { return m_pDocument; }

    // The rotation, shared with off-screen renderings of the same view.
    CSpiralScene& GetScene() { return m_scene; }
    const CSpiralScene& GetScene() const { return m_scene; }

    // Draws one frame into the back buffer now and, with `swap`, shows it.
    // False while the canvas is hidden or has no context.
    bool RenderFrame(bool swap = true);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    bool MakeCurrent();

    CCorvaneDoc* m_pDocument = nullptr;
    std::unique_ptr<wxGLContext> m_context;
    bool m_bContextReady = false;
    CSpiralScene m_scene;
};
