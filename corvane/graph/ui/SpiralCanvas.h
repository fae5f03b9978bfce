#pragma once
// The 3D spiral on the screen: a child of the graph view, shown while
// display type 4 is current and hidden otherwise. It holds the 3D display
// module's GL canvas (loaded when the spiral is first shown), which fills
// it and renders the document's trace on every paint, and turns the picture
// while the left button drags, redrawing at once. Without the module the
// window stays black.

#include "base/String.h"
#include "graph/SpiralScene.h"

#include <wx/window.h>

class CCorvaneDoc;
class SpiralGlCanvas;

class CSpiralCanvas : public wxWindow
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
    // False while the canvas is hidden, has no context or no module.
    bool RenderFrame(bool swap = true);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void BindMouse(wxWindow& window);

    CCorvaneDoc* m_pDocument = nullptr;
    SpiralGlCanvas* m_pGlCanvas = nullptr; // a child window: the parent owns it
    CSpiralScene m_scene;
};
