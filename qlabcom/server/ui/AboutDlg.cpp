#include "server/ui/AboutDlg.h"

#include "base/MessageBox.h"
#include "registry/WinApp.h"
#include "server/ui/DialogColours.h"
#include "ui/DesktopLauncher.h"
#include "ui/WxText.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <string>

#ifndef QLABCOM_VERSION
#define QLABCOM_VERSION "1.0"
#endif

namespace
{
constexpr const char* kCompanyName = "Halden";
// The help ids of the box's controls: the control id above this base.
constexpr DWORD kHelpBase = 0x20000;
bool g_linkVisited = false;

void DesktopOpen(const CString& target)
{
    CDesktopLauncher::Run({CDesktopLauncher::kOpenProgram, target.ToUtf8()});
}

void (*g_opener)(const CString&) = DesktopOpen;

} // namespace

void CAboutDlg::SetOpener(void (*opener)(const CString&))
{
    g_opener = opener != nullptr ? opener : DesktopOpen;
}

bool CAboutDlg::IsLinkVisited()
{
    return g_linkVisited;
}

CAboutDlg::CAboutDlg(wxWindow* parent, const CString& link)
    : CDialogHelp(parent, ToWx(AfxGetAppName()),
                  {{IDC_COMPANY, kHelpBase + IDC_COMPANY},
                   {IDC_USER, kHelpBase + IDC_USER},
                   {IDC_VERSION, kHelpBase + IDC_VERSION},
                   {IDC_LINK, kHelpBase + IDC_LINK},
                   {0, 0}}),
      m_strLink(link)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto addLine = [&](int id)
    {
        auto* text = new wxStaticText(this, id, "");
        column->Add(text, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(16));
        return text;
    };
    auto* title = new wxStaticText(this, wxID_ANY, "QlabCom label server for Corvane");
    title->SetFont(title->GetFont().Bold().Scaled(1.2f));
    column->Add(title, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(16));
    addLine(IDC_COMPANY);
    addLine(IDC_USER);
    addLine(IDC_VERSION);
    m_pLink = addLine(IDC_LINK);
    m_pLink->SetFont(m_pLink->GetFont().Underlined());
    m_pLink->SetCursor(wxCursor(wxCURSOR_HAND));
    m_pLink->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { OpenLink(); });
    column->Add(CreateOkCancelRow(FromDIP(8)), 0, wxALIGN_RIGHT | wxALL, FromDIP(16));
    SetSizerAndFit(column);
    Bind(wxEVT_PAINT, &CAboutDlg::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CAboutDlg::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CAboutDlg::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CAboutDlg::OnLeftUp, this);
    if (wxWindow* cancel = FindWindow(wxID_CANCEL))
        cancel->Hide();
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyToolTips({{IDC_LINK, "The folder the file printer writes labels into\nOpen the folder"},
                   {IDC_VERSION, "The label server's version\nVersion"}});
    CString user;
    if (CWinApp* app = AfxGetApp())
        user = app->GetProfileString("Settings", "UserName", "");
    if (user.IsEmpty())
        user = wxGetUserName().utf8_str().data();
    if (auto* company = FindWindow(IDC_COMPANY))
        company->SetLabel(kCompanyName);
    if (auto* name = FindWindow(IDC_USER))
        name->SetLabel(ToWx(user));
    if (auto* version = FindWindow(IDC_VERSION))
        version->SetLabel(wxString("Version ") + QLABCOM_VERSION);
    m_pLink->SetLabel(ToWx(m_strLink));
    ApplyLinkColour();
    Fit();
    return TRUE;
}

void CAboutDlg::ApplyLinkColour()
{
    m_pLink->SetForegroundColour(ToWxColour(g_linkVisited ? kVisitedLinkColor : kLinkColor));
    m_pLink->Refresh();
}

void CAboutDlg::OpenLink()
{
    g_opener(m_strLink);
    g_linkVisited = true;
    ApplyLinkColour();
}

void CAboutDlg::OnPaint(wxPaintEvent&)
{
    // A sunken frame round the panel: three steps of paired system
    // colours from the outside in.
    wxPaintDC dc(this);
    const wxColour pairs[][2] = {
        {wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW),
         wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT)},
        {wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW),
         wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT)},
        {wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE),
         wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE)},
    };
    wxRect r(GetClientSize());
    r.Deflate(FromDIP(4));
    for (const auto& pair : pairs)
    {
        dc.SetPen(wxPen(pair[0]));
        dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetLeft(), r.GetTop());
        dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
        dc.SetPen(wxPen(pair[1]));
        dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
        dc.DrawLine(r.GetRight(), r.GetBottom(), r.GetLeft() - 1, r.GetBottom());
        r.Deflate(1);
    }
}

void CAboutDlg::OnLeftDown(wxMouseEvent& event)
{
    m_dragStart = ClientToScreen(event.GetPosition()) - GetPosition();
    m_bDragging = true;
    CaptureMouse();
}

void CAboutDlg::OnMotion(wxMouseEvent& event)
{
    if (m_bDragging && event.LeftIsDown())
        Move(ClientToScreen(event.GetPosition()) - m_dragStart);
}

void CAboutDlg::OnLeftUp(wxMouseEvent&)
{
    if (m_bDragging && HasCapture())
        ReleaseMouse();
    m_bDragging = false;
}
