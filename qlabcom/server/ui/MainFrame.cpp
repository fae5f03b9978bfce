/*
 * Builds the label server's frame around one CQlabView, restores its position and size from the
 * saved "WindowPos" text, and when it closes asks to save a changed document before writing the
 * placement back. WindowPos turns the ten numbers to and from a comma-separated string. Parse
 * rejects anything other than all ten in range, so a damaged setting just leaves the view-derived
 * size. OnClose runs SaveModified first and saves the placement only when the close goes ahead.
 */
#include "server/ui/MainFrame.h"

#include "base/MessageBox.h"
#include "registry/WinApp.h"
#include "server/AppSettings.h"
#include "server/TlDoc.h"
#include "server/ui/QlabView.h"
#include "ui/WxText.h"

#include <wx/filedlg.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace
{
// Caption, system menu and minimise box: the frame is sized by its view.
constexpr long kFrameStyle = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX;
// These two values go into the placement when the frame is maximised; otherwise flags is 0 and the
// show command is 1.
constexpr UINT kShowMaximized = 3;
constexpr UINT kPlacementRestoreMaximized = 2;
} // namespace

bool WindowPos::Parse(const CString& text)
{
    // Zeroed, so unread numbers never hold garbage.
    int numbers[8] = {};
    unsigned int first = 0;
    unsigned int second = 0;
    // sscanf returns how many fields it converted, which is 10 only for a complete setting.
    const int read = std::sscanf(text.GetString(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &first, &second,
                                 &numbers[0], &numbers[1], &numbers[2], &numbers[3], &numbers[4],
                                 &numbers[5], &numbers[6], &numbers[7]);
    // A damaged setting can hold any number; a placement beyond any screen
    // would overflow the rectangle's width and height.
    constexpr int kFarthest = 1 << 20;
    // "0,1,-1,-1,-1,-1,10,10,800,600" passes. Nine numbers, or a coordinate of 5000000, fail and
    // leave the members untouched.
    if (read != 10 ||
        std::any_of(std::begin(numbers), std::end(numbers),
                    [](int value) { return value < -kFarthest || value > kFarthest; }))
        return false;
    // The members are written only after the whole text has been checked.
    flags = first;
    showCmd = second;
    minPosition = CPoint(numbers[0], numbers[1]);
    maxPosition = CPoint(numbers[2], numbers[3]);
    normal = CRect(numbers[4], numbers[5], numbers[6], numbers[7]);
    return true;
}

CString WindowPos::Format() const
{
    CString text;
    // Uses the same format Parse reads, so a saved placement reads back unchanged.
    text.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", flags, showCmd, minPosition.x, minPosition.y,
                maxPosition.x, maxPosition.y, normal.left, normal.top, normal.right, normal.bottom);
    return text;
}

CString CMainFrame::MakeTitle(const CString& caption, const CString& pathName)
{
    // A caption from the settings always wins over the file name.
    if (!caption.IsEmpty())
        return caption;
    if (pathName.IsEmpty())
        return "Untitled";
    // Keeps only the file name: "/labels/box.lbl" gives "box.lbl".
    return std::filesystem::path(pathName.GetString()).filename().string().c_str();
}

CMainFrame::CMainFrame(CTlDoc& document, const QlabIni& ini, int zoom)
    : wxFrame(nullptr, wxID_ANY, ToWx(MakeTitle(ini.caption, document.GetPathName())),
              wxDefaultPosition, wxDefaultSize, kFrameStyle),
      m_document(document)
{
    // OnInitialUpdate sizes the frame to the view, so a saved placement applied below overrides
    // that size.
    m_pView = new CQlabView(this, document, zoom, ini.baseColor);
    m_pView->OnInitialUpdate();
    WindowPos placement;
    CWinApp* app = AfxGetApp();
    // Applied only when the saved text parses; the maximised state is not applied here.
    if (app != nullptr && placement.Parse(app->GetProfileString("Settings", "WindowPos", "")))
    {
        SetPosition(wxPoint(placement.normal.left, placement.normal.top));
        SetSize(placement.normal.Width(), placement.normal.Height());
    }
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
}

void CMainFrame::SavePlacement()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    WindowPos placement;
    placement.flags = IsMaximized() ? kPlacementRestoreMaximized : 0;
    placement.showCmd = IsMaximized() ? kShowMaximized : 1;
    // Minimised and maximised positions are not tracked, so -1 is stored for both.
    placement.minPosition = CPoint(-1, -1);
    placement.maxPosition = CPoint(-1, -1);
    const wxRect rect = GetRect();
    // Converts wx's position and size into the rectangle's right and bottom edges.
    placement.normal = CRect(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
    app->WriteProfileString("Settings", "WindowPos", placement.Format());
}

bool CMainFrame::SaveModified()
{
    // An unchanged document closes without a question.
    if (!m_document.IsModified())
        return true;
    const CString& path = m_document.GetPathName();
    const CString name = path.IsEmpty() ? MakeTitle(CString(), path) : path;
    // Cancel keeps the frame, Yes goes on to save, and No or any other answer closes without
    // saving.
    switch (AfxMessageBox("Save changes to " + name + "?", MB_YESNOCANCEL))
    {
    case IDCANCEL:
        return false;
    case IDYES:
        break;
    default:
        return true;
    }
    BOOL saved = FALSE;
    if (path.IsEmpty())
    {
        // A label without a file asks for one; cancelling the file dialog keeps the frame open.
        const CString chosen = AskSavePath();
        if (chosen.IsEmpty())
            return false;
        saved = m_document.Export(0, chosen, 0);
    }
    else
    {
        saved = m_document.Save();
    }
    if (!saved)
    {
        // The label stays open with its changes: nothing is lost.
        AfxMessageBox("The label was not saved.\n" + m_document.GetLastError(),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

CString CMainFrame::AskSavePath()
{
    wxFileDialog dialog(this, "Save As", wxEmptyString, wxEmptyString,
                        "Label files (*.lbl)|*.lbl|All files (*.*)|*",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return CString();
    return FromWx(dialog.GetPath());
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // When the close cannot be vetoed there is no question, but the placement is still saved.
    if (event.CanVeto() && !SaveModified())
    {
        event.Veto();
        return;
    }
    SavePlacement();
    // Passed on so the default handling destroys the frame.
    event.Skip();
}
