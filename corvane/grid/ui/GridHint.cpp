#include "grid/ui/GridHint.h"

#include "grid/GridHintPlacement.h"
#include "grid/ui/GridWindow.h"

#include <wx/dcclient.h>

CGridHint::CGridHint(CGridWindow* owner) : wxPopupWindow(owner, wxBORDER_SIMPLE), m_owner(owner)
{
    SetBackgroundColour(wxColour(0xFF, 0xFF, 0xE0));
    Bind(wxEVT_PAINT, &CGridHint::OnPaint, this);
    m_lineHeight = GetCharHeight() + 4;
}

void CGridHint::MoveTo(int x, int y, int minimumWidth)
{
    wxString text = wxString::FromUTF8(m_text.ToUtf8());
    int textWidth = GetTextExtent(text).x;
    wxSize client = m_owner->GetClientSize();
    CRect place = PlaceGridHint(x, y, minimumWidth, textWidth, m_lineHeight, m_flags,
                                CRect(0, 0, client.x, client.y));
    wxPoint screen = m_owner->ClientToScreen(wxPoint(place.left, place.top));
    SetSize(screen.x, screen.y, place.Width(), place.Height());
    if (!IsShown())
        Show();
    Refresh();
    Update();
}

void CGridHint::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(0xFF, 0xFF, 0xE0)));
    dc.Clear();
    dc.SetTextForeground(*wxBLACK);
    wxString text = wxString::FromUTF8(m_text.ToUtf8());
    wxSize size = GetClientSize();
    wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
}
