#pragma once
// Choosing a folder: the desktop's folder chooser, titled "Choose folder".
// OK stores the chosen folder's full path in the caller's string; the
// chooser starts in the folder the string names.

#include "base/String.h"

#include <functional>

class wxWindow;

class CFolderDialog
{
public:
    // `result` receives the folder; it must outlive the dialog.
    CFolderDialog(CString* result, wxWindow* parent = nullptr);

    // IDOK when a folder was chosen (and stored), IDCANCEL otherwise.
    int DoModal();

    // Stands in for the desktop's chooser (tests): gets the folder to start
    // in and returns true with the chosen folder.
    using Chooser = std::function<bool(const CString& start, CString& chosen)>;
    static Chooser SetChooser(Chooser chooser);

private:
    CString* m_pResult;
    wxWindow* m_pParent;
};
