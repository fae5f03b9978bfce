/*
 * Paints a sunken pane with a bold, slightly enlarged title centred near the middle and a grey
 * note line under it, both in system colours. SetTexts replaces both texts and asks for a repaint.
 */
#include "program/PlaceholderPane.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

CPlaceholderPane::CPlaceholderPane(wxWindow* parent, int id, const wxString& title,
                                   const wxString& note)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize,
               wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE),
      m_title(title), m_note(note)
{
    // With the paint background style, the toolkit does not erase the background; OnPaint clears
    // the whole client area itself through the buffered DC.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPlaceholderPane::OnPaint, this);
}

void CPlaceholderPane::SetTexts(const wxString& title, const wxString& note)
{
    m_title = title;
    m_note = note;
    Refresh();
}

void CPlaceholderPane::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    const wxSize size = GetClientSize();
    wxFont titleFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    titleFont.MakeBold().Scale(1.2f);
    dc.SetFont(titleFont);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const wxSize titleSize = dc.GetTextExtent(m_title);
    // The title starts one text height above the middle, but never less than 8 pixels from the
    // top. For example, a 100-pixel-high pane with a 20-pixel title gives a top of 30.
    const int top = std::max(8, size.y / 2 - titleSize.y);
    // The text is centred horizontally, but kept 8 pixels from the left when it is wider than the
    // pane; the note follows the same rule, 6 pixels below the title.
    dc.DrawText(m_title, std::max(8, (size.x - titleSize.x) / 2), top);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    const wxSize noteSize = dc.GetTextExtent(m_note);
    dc.DrawText(m_note, std::max(8, (size.x - noteSize.x) / 2), top + titleSize.y + 6);
}
