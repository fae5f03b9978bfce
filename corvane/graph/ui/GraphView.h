#pragma once
// CGraphView: the window of the trace displays, a child of the main view's
// tab control. It draws the document's display type on every paint through
// a CDC on the window's Cairo context (off screen first, then one copy),
// repaints every 25 ms while the acquisition thread runs, keeps the
// single-row graph's horizontal scroll bar (0..999) and shows the 3D
// spiral's OpenGL child while display type 4 is current.
//
// All drawing is CGraphPainter's, so the same members draw on paper and
// into images: a capture draws into its own off-screen CDC with
// CGraphPainter::DrawCaptureDisplay (the spiral renders itself off screen);
// a printed page is PrintPage.

#include "graph/GraphPainter.h"
#include "graph/SpiralScene.h"

#include <wx/timer.h>
#include <wx/window.h>

class CSpiralCanvas;
class wxMouseEvent;
class wxScrollWinEvent;

class CGraphView : public wxWindow, public CGraphPainter
{
public:
    static constexpr int kRepaintTimerId = 101;
    static constexpr int kRepaintIntervalMs = 25;

    CGraphView();
    ~CGraphView() override;

    // Creates the window in `rect` of `parent` and shows `document`.
    // False when the window cannot be created.
    bool Create(wxWindow* parent, const wxRect& rect, CCorvaneDoc* document,
                wxWindowID id = wxID_ANY);

    // The paint: draws the document's display type into `dc` (the window's
    // context) over the client area, switching the scroll bar and the
    // spiral's child on a change of type.
    void OnDraw(CDC* dc);
    // One printed page of the current display onto a printing context.
    void PrintPage(CDC* dc);
    // The display type drawn last (-1 before the first paint).
    int GetLastDisplayType() const { return m_nLastDisplayType; }
    // Whether the single-row graph's scroll bar is shown.
    bool IsScrollBarShown() const { return m_bScrollBarShown; }
    // One repaint tick: invalidates the view while the acquisition runs.
    void OnRepaintTimer();
    // The spiral's GL child while display type 4 is current, else null.
    CSpiralCanvas* GetSpiralCanvas() const { return m_pSpiralCanvas; }
    // The spiral's rotation (the canvas's while it is shown).
    const CSpiralScene& GetSpiralScene() const;

protected:
    int GetGraphScrollPos() const override;
    void SetGraphScrollPos(int position) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnSize(wxSizeEvent& event);
    void SwitchDisplayType(int displayType);
    void ShowScrollBar(bool show);
    void ShowSpiral(bool show);

    wxTimer m_timer;
    int m_nLastDisplayType = -1;
    bool m_bScrollBarShown = false;
    // The spiral's child exists only while type 4 is current, so its GL
    // context is released before any other type is drawn; the rotation
    // outlives it here.
    CSpiralCanvas* m_pSpiralCanvas = nullptr;
    CSpiralScene m_spiralScene;
};
