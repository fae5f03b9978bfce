#pragma once
// The label server's About box, shown when the server is started by hand:
// the maker, the registered user and the version from the program's
// version information, inside a framed panel,
// with a link (the folder the file printer writes into) that opens with
// the desktop. A click anywhere else drags the box as its caption would.

#include "base/String.h"
#include "server/ui/DialogHelp.h"

class wxStaticText;

class CAboutDlg : public CDialogHelp
{
public:
    enum : int
    {
        IDC_COMPANY = 2000,
        IDC_USER = 2001,
        IDC_VERSION = 2004,
        IDC_LINK = 2007,
    };
    static constexpr COLORREF kLinkColor = 0x00FF0000;
    static constexpr COLORREF kVisitedLinkColor = 0x00800080;

    CAboutDlg(wxWindow* parent, const CString& link);

    BOOL OnInitDialog() override;
    // Opens the link's text with the desktop (and marks links visited).
    void OpenLink();
    static bool IsLinkVisited();
    // A string of the program's version information ("CompanyName",
    // "UserName", "ProductVersion"); empty for another key.
    static CString GetVersionValue(const char* key);
    wxStaticText* GetLinkControl() const { return m_pLink; }

    // How a link is opened; the desktop's opener unless a test replaces it.
    static void SetOpener(void (*opener)(const CString& target));

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void ApplyLinkColour();

    CString m_strLink;
    wxStaticText* m_pLink = nullptr;
    wxPoint m_dragStart;
    bool m_bDragging = false;
};
