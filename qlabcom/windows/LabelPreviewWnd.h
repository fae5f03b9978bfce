#pragma once
// A child window that paints one label page with its objects, scrolls over
// it, and tells its parent which object a click picked (a PickEvent with
// code 1, or -3 for a double click).

#include "objects/LabelPreview.h"

#include <wx/event.h>
#include <wx/window.h>

class CLabelPreviewWnd : public wxWindow
{
public:
    // What the parent hears: the notification code, the picked object and
    // the point in the page's label units.
    class PickEvent : public wxCommandEvent
    {
    public:
        PickEvent(wxEventType type, int id, const CLabelPreview::PickNotification& note)
            : wxCommandEvent(type, id), m_note(note)
        {
            SetInt(note.code);
        }
        wxEvent* Clone() const override { return new PickEvent(*this); }
        const CLabelPreview::PickNotification& GetNotification() const { return m_note; }

    private:
        CLabelPreview::PickNotification m_note;
    };

    CLabelPreviewWnd(wxWindow* parent, int id, ILabelPreviewSource* source, int dpi = 96);

    void SetSource(ILabelPreviewSource* source);
    CLabelPreview& GetPreview() { return m_preview; }

    // The window's messages, callable by tests as the event loop calls them.
    void OnScrollRequest(bool vertical, int code, int thumb = 0);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnWheel(wxMouseEvent& event);
    void UpdateScrollBars();
    void ScrollContent(bool vertical, int moved);
    void Notify(const CLabelPreview::PickNotification& note);

    CLabelPreview m_preview;
};

wxDECLARE_EVENT(EVT_LABEL_PREVIEW_PICK, CLabelPreviewWnd::PickEvent);
