#pragma once
// CGridListBox: the list of a drop-list cell, made for each opening under
// the cell; a click or Enter takes the choice, Escape or leaving it closes
// it without one.

#include <wx/listbox.h>

class CGridDropListType;
class CGridWindow;

class CGridListBox : public wxListBox
{
public:
    CGridListBox(wxWindow* parent, CGridWindow* owner, CGridDropListType* type, const wxRect& rect,
                 const wxArrayString& choices);
    void Take();
    void CloseWithout();

private:
    void End(int index);
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    CGridWindow* m_owner;
    CGridDropListType* m_type;
    bool m_ended = false;
};
