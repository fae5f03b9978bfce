/*
 * Builds the About box as a column of texts (a bold title, maker, user, version and a clickable
 * link) over an OK row, with a painted frame and click-and-drag moving. The constructor lays out
 * empty lines, and OnInitDialog fills them from kVersionInfo and the link, then refits. The link
 * opens through a replaceable opener and sets a process-wide visited flag.
 */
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

#include <string>

#ifndef QLABCOM_VERSION
#define QLABCOM_VERSION "1.0"
#endif

namespace
{
// The program's version information: the strings its About box shows.
struct VersionString
{
    const char* key;
    const char* value;
};
constexpr VersionString kVersionInfo[] = {
    {"CompanyName", "Halden"},
    {"UserName", "Corvane"},
    {"ProductVersion", QLABCOM_VERSION},
};
// The help ids of the box's controls: the control id above this base.
constexpr DWORD kHelpBase = 0x20000;
// This flag is process-wide: once any box opens its link, every later box draws its link in the
// visited colour.
bool g_linkVisited = false;

void DesktopOpen(const CString& target)
{
    CDesktopLauncher::Run({CDesktopLauncher::kOpenProgram, target.ToUtf8()});
}

// SetOpener swaps this, and a null argument puts DesktopOpen back.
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

CString CAboutDlg::GetVersionValue(const char* key)
{
    for (const VersionString& entry : kVersionInfo)
        if (std::string(entry.key) == key)
            return entry.value;
    return CString();
}

// Help ids are kHelpBase plus the control id, so IDC_LINK (2007) gets 0x20000 + 2007; the {0, 0}
// pair ends the table.
CAboutDlg::CAboutDlg(wxWindow* parent, const CString& link)
    : CDialogHelp(parent, ToWx(AfxGetAppName()),
                  {{IDC_COMPANY, kHelpBase + IDC_COMPANY},
                   {IDC_USER, kHelpBase + IDC_USER},
                   {IDC_VERSION, kHelpBase + IDC_VERSION},
                   {IDC_LINK, kHelpBase + IDC_LINK},
                   {0, 0}}),
      m_strLink(link)
{
    // Lines start empty and get their texts in OnInitDialog, which refits the box to them.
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
    // Mouse events do not travel up to the dialog, so a click on the link never starts a drag.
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
    if (auto* company = FindWindow(IDC_COMPANY))
        company->SetLabel(ToWx(GetVersionValue("CompanyName")));
    if (auto* name = FindWindow(IDC_USER))
        name->SetLabel(ToWx(GetVersionValue("UserName")));
    if (auto* version = FindWindow(IDC_VERSION))
        version->SetLabel(ToWx(GetVersionValue("ProductVersion")));
    m_pLink->SetLabel(ToWx(m_strLink));
    ApplyLinkColour();
    Fit();
    return TRUE;
}

void CAboutDlg::ApplyLinkColour()
{
    // Setting the foreground counts as the link's own colour, so ApplyDialogColours leaves it
    // alone.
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
    // A framed border round the panel: six steps of paired system colours
    // from the outside in, a raised edge, the face, then a sunken edge.
    wxPaintDC dc(this);
    const auto colour = [](wxSystemColour which) { return wxSystemSettings::GetColour(which); };
    const wxColour pairs[][2] = {
        {colour(wxSYS_COLOUR_3DLIGHT), colour(wxSYS_COLOUR_3DDKSHADOW)},
        {colour(wxSYS_COLOUR_3DHIGHLIGHT), colour(wxSYS_COLOUR_3DSHADOW)},
        {colour(wxSYS_COLOUR_3DFACE), colour(wxSYS_COLOUR_3DFACE)},
        {colour(wxSYS_COLOUR_3DFACE), colour(wxSYS_COLOUR_3DFACE)},
        {colour(wxSYS_COLOUR_3DSHADOW), colour(wxSYS_COLOUR_3DHIGHLIGHT)},
        {colour(wxSYS_COLOUR_3DDKSHADOW), colour(wxSYS_COLOUR_3DLIGHT)},
    };
    // The frame starts 4 DIP inside the client area and shrinks a pixel per pass: at scale 1 a 300
    // x 200 client gets rings from (4,4)-(295,195) in to (9,9)-(290,190), with top and left in a
    // pair's first colour.
    wxRect r(GetClientSize());
    r.Deflate(FromDIP(4));
    for (const auto& pair : pairs)
    {
        dc.SetPen(wxPen(pair[0]));
        dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetLeft(), r.GetTop());
        dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
        dc.SetPen(wxPen(pair[1]));
        dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
        // DrawLine leaves out its end point, so running to left - 1 inks the bottom-left corner.
        dc.DrawLine(r.GetRight(), r.GetBottom(), r.GetLeft() - 1, r.GetBottom());
        r.Deflate(1);
    }
}

void CAboutDlg::OnLeftDown(wxMouseEvent& event)
{
    // This is the pointer's offset from the box's top-left in screen terms; capturing the mouse
    // keeps motion events coming when the pointer leaves the box.
    m_dragStart = ClientToScreen(event.GetPosition()) - GetPosition();
    m_bDragging = true;
    CaptureMouse();
}

void CAboutDlg::OnMotion(wxMouseEvent& event)
{
    // The move holds that offset: a box at (100,100) clicked at (130,110) stores (30,10), and the
    // pointer at (200,150) puts the box at (170,140).
    if (m_bDragging && event.LeftIsDown())
        Move(ClientToScreen(event.GetPosition()) - m_dragStart);
}

void CAboutDlg::OnLeftUp(wxMouseEvent&)
{
    // Only a capture still held is released; the drag ends either way.
    if (m_bDragging && HasCapture())
        ReleaseMouse();
    m_bDragging = false;
}
