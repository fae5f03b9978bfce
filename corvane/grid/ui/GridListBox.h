#pragma once
// CGridListBox: the list of a drop-list cell, made for each opening under
// the cell. Its lines are as high as the cell's font, the list holds the
// mouse while it is open, a click or Enter takes the choice, and Escape or
// leaving it closes it without one.

#include <wx/vlbox.h>

class CGridDropListType;
class CGridWindow;

class CGridListBox : public wxVListBox
{
public:
    CGridListBox(wxWindow* parent, CGridWindow* owner, CGridDropListType* type, const wxRect& rect,
                 const wxArrayString& choices, const wxFont& font, int lineHeight);
    ~CGridListBox() override;
    unsigned int GetCount() const { return static_cast<unsigned int>(m_choices.size()); }
    wxString GetString(unsigned int index) const { return m_choices[index]; }
    int GetLineHeight() const { return m_lineHeight; }
    void Take();
    // Closes the list without a choice; `focusArea` gives the focus back
    // to the cells (a key closed it), else it stays where it went.
    void CloseWithout(bool focusArea = false);

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t index) const override;
    wxCoord OnMeasureItem(size_t index) const override;

private:
    void End(int index, bool focusArea);
    void Release();
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    CGridWindow* m_owner;
    CGridDropListType* m_type;
    wxArrayString m_choices;
    int m_lineHeight;
    bool m_ended = false;
};
