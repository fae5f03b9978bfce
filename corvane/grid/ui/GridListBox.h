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
    // Closes the list without a choice; `focusArea` gives the focus back
    // to the cells (a key closed it), else it stays where it went.
    void CloseWithout(bool focusArea = false);

private:
    void End(int index, bool focusArea);
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    CGridWindow* m_owner;
    CGridDropListType* m_type;
    bool m_ended = false;
};
