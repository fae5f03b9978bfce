#include "graph/ui/SpiralCanvas.h"

#include "document/CorvaneDoc.h"
#include "graph/SpiralGlModule.h"

#include <wx/dcclient.h>

#include <string>

CSpiralCanvas::CSpiralCanvas(wxWindow* parent, wxWindowID id, const wxPoint& position,
                             const wxSize& size)
    : wxWindow(parent, id, position, size, wxFULL_REPAINT_ON_RESIZE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Without the module the window stays black and says nothing.
    std::string error;
    if (const SpiralGlExports* module = SpiralGlModule::Load(error))
        m_pGlCanvas =
            module->newCanvas(this, wxPoint(0, 0), GetClientSize(), [this] { RenderFrame(true); });
    Bind(wxEVT_PAINT, &CSpiralCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &CSpiralCanvas::OnSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CSpiralCanvas::OnEraseBackground, this);
    BindMouse(*this);
    if (m_pGlCanvas != nullptr)
        BindMouse(*m_pGlCanvas->GetWindow());
}

CSpiralCanvas::~CSpiralCanvas() = default;

void CSpiralCanvas::BindMouse(wxWindow& window)
{
    // Real events reach the GL canvas, which fills this window, at the same
    // positions; both go to the same handlers.
    window.Bind(wxEVT_LEFT_DOWN, &CSpiralCanvas::OnLeftDown, this);
    window.Bind(wxEVT_LEFT_UP, &CSpiralCanvas::OnLeftUp, this);
    window.Bind(wxEVT_MOTION, &CSpiralCanvas::OnMotion, this);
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
    // Covered by the GL canvas. Without the module the window stays black:
    // the display says nothing of a failure to draw in 3D.
    wxPaintDC dc(this);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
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

// The drag takes no hold of the mouse: a button let go outside the window
// is not seen, and the picture follows the pointer when it comes back
// until a release over the window ends the drag.
void CSpiralCanvas::OnLeftDown(wxMouseEvent& event)
{
    m_scene.BeginDrag(CPoint(event.GetX(), event.GetY()));
    event.Skip();
}

void CSpiralCanvas::OnLeftUp(wxMouseEvent& event)
{
    m_scene.EndDrag();
    event.Skip();
}

// Every move while dragging turns the picture, whatever the buttons' state.
void CSpiralCanvas::OnMotion(wxMouseEvent& event)
{
    const wxSize client = GetClientSize();
    if (m_scene.Drag(CPoint(event.GetX(), event.GetY()), CSize(client.x, client.y)))
        RenderFrame(true);
    event.Skip();
}
