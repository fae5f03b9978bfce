#pragma once
// The small window that shows a picture loading: a bar and two lines of
// text in the dialog colours, centred over its parent, with the wait cursor
// while it stands.

#include "image/ImageLoadStatus.h"

#include <wx/dialog.h>

class wxGauge;
class wxStaticText;

class CProgressDlg : public wxDialog
{
public:
    explicit CProgressDlg(wxWindow* parent);

    // 0..100; the window is repainted at once, for the import gives the
    // event loop no turn while it runs.
    void SetProgress(int percent);
    void SetTexts(const CString& first, const CString& second);

    int GetProgress() const;
    CString GetFirstText() const;
    CString GetSecondText() const;

    // Imports of this process show their progress over `parent` from now on.
    static void Install(wxWindow* parent);

private:
    wxGauge* m_pBar = nullptr;
    wxStaticText* m_pFirst = nullptr;
    wxStaticText* m_pSecond = nullptr;
};
