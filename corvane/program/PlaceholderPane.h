#pragma once
// A pane that holds the place of a window another part of the program
// brings (the panes, the graph view, the hydro view): it shows its title
// and a line saying what will be shown there, so a user never takes it for
// a broken window.

#include <wx/window.h>

class CPlaceholderPane : public wxWindow
{
public:
    CPlaceholderPane(wxWindow* parent, int id, const wxString& title, const wxString& note);

    void SetTexts(const wxString& title, const wxString& note);
    const wxString& GetTitle() const { return m_title; }

private:
    void OnPaint(wxPaintEvent& event);

    wxString m_title;
    wxString m_note;
};
