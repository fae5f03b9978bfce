#pragma once
// Help > About: the program's name and version. Shown as the program's
// information box, so it looks like every other message the program gives
// and goes through the one message-box handler.

#include "base/String.h"

class CAboutDlg
{
public:
    static constexpr const char* kVersionPrefix = "Corvane Eddy Current System, Version ";

    // `version` is the program's version text.
    explicit CAboutDlg(const CString& version);

    // Shows the box and returns IDOK once it is closed.
    int DoModal();

    // The one line the box shows: the program's name and its version.
    CString m_strVersion;
};
