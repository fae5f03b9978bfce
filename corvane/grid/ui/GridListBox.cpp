#include "grid/ui/GridListBox.h"

#include "base/String.h"
#include "grid/GridDropListType.h"
#include "grid/ui/GridWindow.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

CGridListBox::CGridListBox(wxWindow* parent, CGridWindow* owner, CGridDropListType* type,
                           const wxRect& rect, const wxArrayString& choices, const wxFont& font,
                           int lineHeight)
    : wxVListBox(parent, 123, rect.GetPosition(), rect.GetSize(), wxBORDER_SIMPLE | wxWANTS_CHARS),
      m_owner(owner), m_type(type), m_choices(choices), m_lineHeight(std::max(1, lineHeight))
{
    SetFont(font);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetItemCount(m_choices.size());
    // A dialog around the grid takes Escape from its hook and closes:
    // the list's keys are its own.
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& event)
         {
             if (event.GetKeyCode() == WXK_ESCAPE && event.GetEventObject() == this)
                 OnKeyDown(event);
             else
                 event.Skip();
         });
    Bind(wxEVT_KEY_DOWN, &CGridListBox::OnKeyDown, this);
    Bind(wxEVT_LEFT_DOWN, &CGridListBox::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CGridListBox::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CGridListBox::OnLeftUp, this);
    Bind(wxEVT_KILL_FOCUS, &CGridListBox::OnKillFocus, this);
    // The capture is given up where the list closes, not taken away.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

CGridListBox::~CGridListBox()
{
    Release();
}

void CGridListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t index) const
{
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(IsSelected(index) ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                                       : wxSYS_COLOUR_WINDOWTEXT));
    // One line of the font, as high as the list's line: clipped to it.
    wxDCClipper clip(dc, rect);
    dc.DrawText(m_choices[index], rect.x + 2, rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

wxCoord CGridListBox::OnMeasureItem(size_t) const
{
    return m_lineHeight;
}

void CGridListBox::Release()
{
    if (HasCapture())
        ReleaseMouse();
}

void CGridListBox::End(int index, bool focusArea)
{
    if (m_ended)
        return;
    m_ended = true;
    Release();
    CString text =
        index >= 0 ? CString::FromUtf8(m_choices[static_cast<std::size_t>(index)].utf8_str().data())
                   : CString();
    if (index >= 0)
    {
        // The choice is told and written while the list still shows; then
        // it goes and the cells take the focus back.
        m_type->ListClosed(index, text);
        m_owner->DropListEnded(focusArea);
        return;
    }
    // Without a choice the list goes first, and the cells are drawn again
    // at once without it.
    m_owner->DropListEnded(focusArea);
    m_type->ListClosed(index, text);
}

void CGridListBox::Take()
{
    End(GetSelection(), true);
}

void CGridListBox::CloseWithout(bool focusArea)
{
    End(-1, focusArea);
}

void CGridListBox::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
    {
        GetSelection() >= 0 ? Take() : CloseWithout(true);
        return;
    }
    if (event.GetKeyCode() == WXK_ESCAPE)
    {
        CloseWithout(true);
        return;
    }
    event.Skip();
}

void CGridListBox::OnLeftDown(wxMouseEvent& event)
{
    // The list holds the mouse: a press outside it chooses nothing.
    if (GetClientRect().Contains(event.GetPosition()))
        event.Skip();
}

void CGridListBox::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    CallAfter(
        [this]
        {
            if (GetSelection() >= 0)
                Take();
        });
}

void CGridListBox::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    Release();
    CallAfter([this] { CloseWithout(); });
}
