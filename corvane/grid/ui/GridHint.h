#pragma once
// CGridHint: a one-line pop-up beside the scroll bars' thumbs while they are
// dragged, telling where the grid will move to; pale yellow, black text.

#include "base/String.h"

#include <wx/popupwin.h>

class CGridWindow;

class CGridHint : public wxPopupWindow
{
public:
    explicit CGridHint(CGridWindow* owner);
    // Stores the text; repaints at once when asked.
    void SetText(const CString& text, bool repaint);
    const CString& GetText() const { return m_text; }
    void SetPlacement(int flags) { m_flags = flags; }
    // Places the hint at a point of the grid (its client coordinates).
    void MoveTo(int x, int y, int minimumWidth);

private:
    void OnPaint(wxPaintEvent& event);

    CGridWindow* m_owner;
    CString m_text;
    int m_flags = 1;
    int m_lineHeight = 16;
};
