#pragma once
// The common base of the grid's drawn child windows (cell area, column
// heading, row heading, corner button): each paints its section through a
// CDC on the window's Cairo context and hands the mouse to the grid.

#include <wx/window.h>

#include <cairo.h>

class CDC;
class CGridCtrl;
class CGridWindow;

class CGridPane : public wxWindow
{
public:
    CGridPane(CGridWindow* owner, int id, long style = 0);

    CGridCtrl& Grid() const;
    CGridWindow* Owner() const { return m_owner; }
    // A point of this window as the grid sees it: right to left, the area
    // and the column heading show the columns in mirrored order.
    wxPoint ToGrid(const wxPoint& point) const;
    // A rectangle of the grid's own picture as it stands in this window.
    wxRect ToWindow(const wxRect& rect) const;

protected:
    virtual void Paint(CDC& dc, const wxRect& update) = 0;
    // Draws the window on its paint event's Cairo context; by default
    // through a CDC on it with Paint.
    virtual void PaintOn(cairo_t* cr, const wxSize& size, const wxRect& update);
    // The grid's key flags of the event's buttons and modifiers.
    static int KeyFlags(const wxMouseEvent& event);
    void SetCursorKind(int kind);
    // The area and the column heading mirror the order of their columns.
    void SetMirrorsColumns() { m_mirrorsColumns = true; }
    bool IsMirrored() const;
    // Copies the grid's own picture to the window (by column blocks when
    // mirrored).
    void Present(cairo_t* cr, cairo_surface_t* picture);
    // Sends the buttons' presses, releases and double clicks and the
    // pointer's moves to OnMouse.
    void BindMouse();
    virtual void OnMouse(wxMouseEvent& event) {}
    // Holds the mouse from a left press to its release (a drag goes on
    // outside the window); true on a press.
    bool FollowLeftButton(const wxMouseEvent& event);

private:
    void OnPaint(wxPaintEvent& event);
    // Tool tips and context help of the pane's section (its window id).
    void OnPointer(wxMouseEvent& event);
    void OnHelp(wxHelpEvent& event);

    CGridWindow* m_owner;
    int m_cursorKind = 0;
    bool m_mirrorsColumns = false;
};
