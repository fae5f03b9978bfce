#pragma once
// The stand-in for the graph view when its window cannot be made: the main
// view puts it where the graph would be, titled with the display type's name
// and with a line on the trace the document holds ("No trace recorded.",
// "Trace of n samples."), so the user still sees what is selected and that
// the data is there, and never takes the empty space for a broken window.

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
