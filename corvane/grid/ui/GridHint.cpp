/*
 * Shows the stored text as one centred line in a pop-up over the owner. MoveTo measures the text,
 * lets PlaceGridHint fit the rectangle into the owner's client area, converts its corner to screen
 * coordinates and shows the pop-up there. SetText repaints only a visible hint, so text set while
 * it is hidden appears at the next MoveTo.
 */
#include "grid/ui/GridHint.h"

#include "grid/GridCtrl.h"
#include "grid/GridHintPlacement.h"
#include "grid/ui/GridWindow.h"

#include <wx/dcclient.h>

CGridHint::CGridHint(CGridWindow* owner) : wxPopupWindow(owner, wxBORDER_SIMPLE), m_owner(owner)
{
    SetBackgroundColour(wxColour(0xFF, 0xFF, 0xE0));
    Bind(wxEVT_PAINT, &CGridHint::OnPaint, this);
    // One line: as high as an "X" in the window's font.
    m_lineHeight = GetTextExtent("X").y;
}

void CGridHint::SetText(const CString& text, bool repaint)
{
    m_text = text;
    if (repaint && IsShown())
    {
        Refresh();
        Update();
    }
}

void CGridHint::MoveTo(int x, int y, int minimumWidth)
{
    wxString text = wxString::FromUTF8(m_text.ToUtf8());
    int textWidth = GetTextExtent(text).x;
    wxSize client = m_owner->GetClientSize();
    CRect place = PlaceGridHint(x, y, minimumWidth, textWidth, m_lineHeight, m_flags,
                                CRect(0, 0, client.x, client.y));
    wxPoint screen = m_owner->ClientToScreen(wxPoint(place.left, place.top));
    Hide();
    SetSize(screen.x, screen.y, place.Width(), place.Height());
    Show();
    Refresh();
    Update();
}

void CGridHint::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // With painting turned off on the sheet, the paint DC is still made, as a paint event needs,
    // but nothing is drawn, not even the background.
    if (!m_owner->Grid().GetSheet()->m_paintingEnabled)
        return;
    dc.SetBackground(wxBrush(wxColour(0xFF, 0xFF, 0xE0)));
    dc.Clear();
    dc.SetTextForeground(*wxBLACK);
    wxString text = wxString::FromUTF8(m_text.ToUtf8());
    wxSize size = GetClientSize();
    wxSize extent = dc.GetTextExtent(text);
    // The text is centred: a 100 by 20 client with a 60 by 14 text draws it at (20, 3).
    dc.DrawText(text, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
}
