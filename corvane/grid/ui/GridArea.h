#pragma once
// CGridArea: the window the cells are painted in; it takes the keyboard and
// the mouse for the cells and hands them to the grid. A drag selection that
// leaves the window keeps scrolling on a timer until the mouse moves or the
// button is released.
//
// The cells are drawn into a picture of the window's size that is copied to
// the screen: the grid's repaint requests name cells (draw hints), a paint
// draws only those, and scrolling moves the picture's pixels and draws only
// the strip they uncover.

#include "gdi/ImageDC.h"
#include "grid/GridDrawHints.h"
#include "grid/ui/GridPane.h"

#include <wx/timer.h>

#include <memory>

class CGridArea : public CGridPane
{
public:
    explicit CGridArea(CGridWindow* owner);
    // Key codes of wx as the grid's virtual keys (0 for others).
    static int GridKey(int wxKey);
    // The virtual key of a key event: its code, else the key's place.
    static int VirtualKey(const wxKeyEvent& event);

    // The cells under a rectangle (every cell) are drawn at the next paint.
    void RefreshCells(const CRect& rect);
    void RefreshAllCells();
    // Shows a rectangle again from the picture, its cells not drawn afresh
    // (the tracking line of a sizing drag moved over it).
    void RefreshPixels(const CRect& rect);
    // Moves the pixels inside `moved` by (dx, dy), draws the hinted cells
    // and shows the result; false when there is no picture to move yet.
    bool ScrollCells(int dx, int dy, const CRect& moved, CGridDrawHints& hints);
    // 1 draws into the picture (the default), any other value straight onto
    // the window; 1 when the picture cannot be made (then straight).
    int SetBufferMode(int mode);
    int GetBufferMode() const { return m_bufferMode; }
    // Paints so far (tests wait on it), and the picture shown.
    long GetPaintCount() const { return m_paintCount; }
    CImageDC* GetPicture() const { return m_buffer.get(); }

protected:
    void Paint(CDC& dc, const wxRect& update) override;
    void PaintOn(cairo_t* cr, const wxSize& size, const wxRect& update) override;
    void OnMouse(wxMouseEvent& event) override;

private:
    bool EnsureBuffer(const wxSize& size);
    // The tracking line of a sizing drag, inverted over what is shown.
    void DrawSizingLines(cairo_t* cr, const wxSize& size);
    void OnCharHook(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // A key pressed in the cells goes to the grid; false when it is done
    // with (F1 asks for help) and types no character.
    bool PressKey(const wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnAutoScroll(wxTimerEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    wxTimer m_autoScroll;
    wxPoint m_lastPoint;
    std::unique_ptr<CImageDC> m_buffer;
    CGridDrawHints m_pending;
    // The next paint only shows the picture: a scroll has drawn it already.
    bool m_showOnly = false;
    int m_bufferMode = 1;
    long m_paintCount = 0;
};
