#pragma once
// The label server's frame when a person opens a label in it: no menu, a
// caption with the system menu and a minimise box, the title from
// "Qlab.ini"'s Caption (else the document's), and the placement kept in
// "Settings"/"WindowPos" between starts.

#include "base/Rect.h"
#include "base/String.h"

#include <wx/frame.h>

class CTlDoc;
class CQlabView;
struct QlabIni;

// The ten numbers of "WindowPos": flags, show command, minimised and
// maximised positions, and the normal rectangle.
struct WindowPos
{
    UINT flags = 0;
    UINT showCmd = 0;
    CPoint minPosition;
    CPoint maxPosition;
    CRect normal;

    // Reads "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d"; false unless all ten are read
    // and every position lies within reach of a screen (a damaged value
    // would overflow the rectangle's width and height).
    bool Parse(const CString& text);
    CString Format() const;
};

class CMainFrame : public wxFrame
{
public:
    // `zoom` is "ViewZoom" (per mille); the caption and the view's
    // background come from "Qlab.ini".
    CMainFrame(CTlDoc& document, const QlabIni& ini, int zoom);

    CQlabView* GetView() const { return m_pView; }
    // The title: the caption when one is set, else the label's file name.
    static CString MakeTitle(const CString& caption, const CString& pathName);

    // A changed label asks "Save changes to <file>?" before the frame
    // closes: Yes saves it (a label without a file asks for one), No drops
    // the changes, Cancel (or a save that failed) keeps the frame. True
    // when the frame may close.
    bool SaveModified();

private:
    void OnClose(wxCloseEvent& event);
    void SavePlacement();
    // The file a label without one is saved to (empty: none chosen).
    CString AskSavePath();

    CTlDoc& m_document;
    CQlabView* m_pView = nullptr;
};
