#include "grid/ui/GridListBox.h"

#include "base/String.h"
#include "grid/GridDropListType.h"
#include "grid/ui/GridWindow.h"

CGridListBox::CGridListBox(wxWindow* parent, CGridWindow* owner, CGridDropListType* type,
                           const wxRect& rect, const wxArrayString& choices)
    : wxListBox(parent, 123, rect.GetPosition(), rect.GetSize(), choices,
                wxLB_SINGLE | wxBORDER_SIMPLE | wxWANTS_CHARS),
      m_owner(owner), m_type(type)
{
    Bind(wxEVT_KEY_DOWN, &CGridListBox::OnKeyDown, this);
    Bind(wxEVT_LEFT_UP, &CGridListBox::OnLeftUp, this);
    Bind(wxEVT_KILL_FOCUS, &CGridListBox::OnKillFocus, this);
}

void CGridListBox::End(int index, bool focusArea)
{
    if (m_ended)
        return;
    m_ended = true;
    CString text = index >= 0 ? CString::FromUtf8(GetString(index).utf8_str().data()) : CString();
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
    CallAfter([this] { CloseWithout(); });
}
