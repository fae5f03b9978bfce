#pragma once
// A window whose picture the program draws itself through CDC on the
// window's Cairo context, so that the same drawing code serves the screen,
// off-screen images and tests. Erasing the background does nothing: the
// drawing covers the whole window.

#include "gdi/DC.h"

#include <functional>
#include <wx/window.h>

class CDrawnWindow : public wxWindow
{
public:
    using Painter = std::function<void(CDC& dc, const CRect& rect)>;

    CDrawnWindow(wxWindow* parent, int id, const wxSize& size, Painter painter = {});

    void SetPainter(Painter painter);

protected:
    // Draws the window's picture into `rect` (the client area).
    virtual void DrawItem(CDC& dc, const CRect& rect);

private:
    void OnPaint(wxPaintEvent& event);

    Painter m_painter;
};
