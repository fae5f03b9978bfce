/*
 * Builds and owns the grid's child windows and serves as the grid's window interface. The
 * constructor makes the panes, bars, hint, tool tip and editors and publishes the desktop's scroll
 * bar sizes. It then hands the grid the edit windows, a key-state hook and the window itself; the
 * destructor takes all of these back. Afterwards the grid calls MoveChildren to place the
 * sections, Invalidate and the scroll methods to repaint them, and the drop list methods to run a
 * list box over the area. CreateGrid and AttachGrid make the window and give the grid its font and
 * first size.
 */
#include "grid/ui/GridWindow.h"

#include "gdi/Font.h"
#include "grid/GridCtrl.h"
#include "grid/GridSystemMetrics.h"
#include "grid/ui/GridArea.h"
#include "grid/ui/GridCornerButton.h"
#include "grid/ui/GridEdit.h"
#include "grid/ui/GridHint.h"
#include "grid/ui/GridListBox.h"
#include "grid/ui/GridScrollBar.h"
#include "grid/ui/GridSideHeading.h"
#include "grid/ui/GridToolTip.h"
#include "grid/ui/GridTopHeading.h"

#include <wx/cshelp.h>
#include <wx/dcclient.h>
#include <wx/gdicmn.h>
#include <wx/helpbase.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>

CGridWindow::CGridWindow(CGridCtrl& grid, wxWindow* parent, int id, const wxPoint& position,
                         const wxSize& size)
    : wxWindow(parent, id, position, size, wxWANTS_CHARS | wxCLIP_CHILDREN | wxTAB_TRAVERSAL),
      m_grid(grid)
{
    // The window paints its whole client area in OnPaint, so wx draws no background of its own
    // first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_area = new CGridArea(this);
    m_top = new CGridTopHeading(this);
    m_side = new CGridSideHeading(this);
    m_corner = new CGridCornerButton(this);
    m_vScroll = new CGridScrollBar(this, true);
    m_hScroll = new CGridScrollBar(this, false);
    m_hint = new CGridHint(this);
    m_toolTip = std::make_unique<CGridToolTip>(this);
    m_edit = new CGridEdit(this, 123, wxTE_MULTILINE | wxTE_NO_VSCROLL);
    m_maskedEdit = new CGridMaskedEdit(this);
    // The bars stay hidden until MoveChildren gives them a non-empty rectangle.
    m_vScroll->Hide();
    m_hScroll->Hide();
    // The desktop's scroll bar sizes are the system's for every grid.
    int barWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    int barHeight = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    CGridSheet& sheet = *grid.GetSheet();
    // A zero or negative metric leaves both the sheet's size and the shared size as they were;
    // otherwise both take the system value.
    if (barWidth > 0)
        sheet.m_vScrollWidth = GridSystemMetrics::VScrollWidth() = barWidth;
    if (barHeight > 0)
        sheet.m_hScrollHeight = GridSystemMetrics::HScrollHeight() = barHeight;
    grid.SetEditWindows(m_edit, m_maskedEdit);
    // The grid asks through this hook for the shift and control keys only; any other key reads as
    // up.
    grid.m_keyState = [](int key)
    {
        if (key == GRID_VK_SHIFT)
            return wxGetKeyState(WXK_SHIFT);
        if (key == GRID_VK_CONTROL)
            return wxGetKeyState(WXK_CONTROL);
        return false;
    };
    grid.SetWindows(this);
    Bind(wxEVT_SIZE, &CGridWindow::OnSize, this);
    Bind(wxEVT_SET_FOCUS, &CGridWindow::OnSetFocus, this);
    Bind(wxEVT_PAINT, &CGridWindow::OnPaint, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CGridWindow::OnSysColourChanged, this);
}

CGridWindow::~CGridWindow()
{
    // The tool tip goes first, destroying its own hint while this window is still whole. Then the
    // grid's pointer to this window, the key hook and the editors are cleared, so the grid holds
    // none of them past this point.
    m_toolTip.reset();
    m_grid.SetWindows(nullptr);
    m_grid.m_keyState = nullptr;
    m_grid.SetEditWindows(nullptr, nullptr);
    if (m_hint)
        m_hint->Destroy();
}

wxRect CGridWindow::SectionToClient(int section, const CRect& rect) const
{
    // Every section other than the two headings maps through the area.
    const CGridPane* pane =
        section == GRID_SECTION_TOPHEADING
            ? static_cast<const CGridPane*>(m_top)
            : (section == GRID_SECTION_SIDEHEADING ? static_cast<const CGridPane*>(m_side)
                                                   : static_cast<const CGridPane*>(m_area));
    // Width and height are at least 1, so an empty rectangle such as (10,5)-(10,5) still maps to a
    // 1x1 rectangle at (10,5) before the pane's offset is added.
    wxRect inPane = pane->ToWindow(wxRect(rect.left, rect.top, std::max(1, int(rect.Width())),
                                          std::max(1, int(rect.Height()))));
    inPane.Offset(pane->GetPosition());
    return inPane;
}

wxFont CGridWindow::ToWxFont(const CFont& font)
{
    LOGFONT lf{};
    font.GetLogFont(&lf);
    // Negative and positive heights both count as pixels, and 0 gives 13: -16 and 16 both give 16
    // pixels. A weight of 600 or more is bold.
    int pixels = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight > 0 ? lf.lfHeight : 13);
    wxFontInfo info(wxSize(0, pixels));
    if (lf.lfFaceName[0])
        info.FaceName(wxString::FromUTF8(lf.lfFaceName));
    info.Bold(lf.lfWeight >= 600).Italic(lf.lfItalic != 0);
    return wxFont(info);
}

std::unique_ptr<CFont> CGridWindow::FromWxFont(const wxFont& font)
{
    auto result = std::make_unique<CFont>();
    LOGFONT lf{};
    // The pixel height is at least 8, is 13 when the font has none, and is stored negative: 0
    // gives -13, 6 gives -8, 20 gives -20.
    lf.lfHeight = -std::max(8, font.GetPixelSize().y > 0 ? font.GetPixelSize().y : 13);
    lf.lfWeight = font.GetWeight() >= wxFONTWEIGHT_BOLD ? 700 : 400;
    lf.lfItalic = font.GetStyle() == wxFONTSTYLE_ITALIC;
    std::string face = font.GetFaceName().utf8_string();
    // At most LF_FACESIZE-1 bytes are copied, and the zeroed LOGFONT keeps its last byte as the
    // terminator.
    std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    result->CreateFontIndirect(&lf);
    return result;
}

void CGridWindow::OpenHelp(int context)
{
    // Nothing opens unless wx's help provider is a help controller provider with a controller set.
    auto* provider = dynamic_cast<wxHelpControllerHelpProvider*>(wxHelpProvider::Get());
    if (provider && provider->GetHelpController())
        provider->GetHelpController()->DisplaySection(context);
}

void CGridWindow::MoveChildren(const CRect* rects)
{
    // Right to left the sections stand mirrored: the row heading at the
    // right, the vertical bar at the left.
    const int width = GetClientSize().x;
    const bool mirrored = m_grid.IsRightToLeft();
    auto place = [&](wxWindow* window, const CRect& rect)
    {
        if (rect.IsRectEmpty())
        {
            window->Hide();
            return;
        }
        // When mirrored, a section keeps its distance from the right edge: with a width of 500, a
        // rectangle from 0 to 40 lands at 460.
        int left = mirrored ? width - static_cast<int>(rect.right) : static_cast<int>(rect.left);
        window->SetSize(left, rect.top, rect.Width(), rect.Height());
        window->Show();
    };
    // The rectangles come in this order: area, column heading, row heading, corner, vertical bar,
    // horizontal bar.
    place(m_area, rects[0]);
    place(m_top, rects[1]);
    place(m_side, rects[2]);
    place(m_corner, rects[3]);
    place(m_vScroll, rects[4]);
    place(m_hScroll, rects[5]);
}

void CGridWindow::Invalidate(int section)
{
    switch (section)
    {
    case GRID_SECTION_AREA:
        m_area->RefreshAllCells();
        break;
    case GRID_SECTION_TOPHEADING:
        m_top->Refresh(false);
        break;
    case GRID_SECTION_SIDEHEADING:
        m_side->RefreshHeading();
        break;
    case GRID_SECTION_CORNER:
        m_corner->Refresh(false);
        break;
    // Any other section, 0 included, refreshes every pane and the window itself, whose own paint
    // is the square between the bars.
    default:
        m_area->RefreshAllCells();
        m_top->Refresh(false);
        m_side->RefreshHeading();
        m_corner->Refresh(false);
        Refresh(false);
        break;
    }
}

void CGridWindow::InvalidateAreaRect(const CRect& rect)
{
    m_area->RefreshCells(rect);
}

void CGridWindow::RefreshAreaPixels(const CRect& rect)
{
    m_area->RefreshPixels(rect);
}

bool CGridWindow::ScrollArea(int dx, int dy, const CRect& moved, CGridDrawHints& hints)
{
    return m_area->ScrollCells(dx, dy, moved, hints);
}

bool CGridWindow::ScrollSideHeading(int dy, int movedTop, const CGridDrawHints& hints)
{
    return m_side->ScrollRows(dy, movedTop, hints);
}

int CGridWindow::SetAreaBufferMode(int mode)
{
    return m_area->SetBufferMode(mode);
}

void CGridWindow::UpdateNow()
{
    // The window's pending paint runs first, then the area's, which is painted as a window of its
    // own.
    Update();
    m_area->Update();
}

void CGridWindow::UpdateScrollBars()
{
    m_vScroll->Update();
    m_hScroll->Update();
}

void CGridWindow::FocusArea()
{
    if (wxWindow::FindFocus() != m_area)
        m_area->SetFocus();
}

bool CGridWindow::AreaHasFocus() const
{
    return wxWindow::FindFocus() == m_area;
}

int CGridWindow::TrackPopupMenu(const CPoint& screenPoint)
{
    // 0 means no choice: with no items no menu opens, and a dismissed menu's wxID_NONE also
    // becomes 0.
    if (m_grid.m_popupItems.empty())
        return 0;
    wxMenu menu;
    for (const auto& [id, text] : m_grid.m_popupItems)
        menu.Append(id, wxString::FromUTF8(text.ToUtf8()));
    int chosen =
        GetPopupMenuSelectionFromUser(menu, ScreenToClient(wxPoint(screenPoint.x, screenPoint.y)));
    return chosen == wxID_NONE ? 0 : chosen;
}

void CGridWindow::OpenDropList(int typeIndex, const CRect& rect,
                               const std::vector<CString>& choices, CFont* font)
{
    // Any list still open is closed first, and no list opens when the type at typeIndex is not a
    // drop list type.
    CloseDropList();
    auto* type = dynamic_cast<CGridDropListType*>(m_grid.GetCellType(typeIndex));
    if (!type)
        return;
    wxArrayString items;
    for (const CString& choice : choices)
        items.Add(wxString::FromUTF8(choice.ToUtf8()));
    // Lines as high as the font: the cell's, the grid's, else the system's
    // in points at the screen's resolution.
    const wxFont system = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const wxFont wxfont = font ? ToWxFont(*font) : system;
    const int lineHeight = CGridDropListType::LineHeight(
        font, static_cast<int>(system.GetFractionalPointSize() + 0.5), wxGetDisplayPPI().y);
    wxSize client = m_area->GetClientSize();
    // The list's rectangle is worked out in the grid's own coordinates within the area's client
    // size. It is then shifted sideways by as much as the cell moves in the window, which is
    // nonzero when the columns are mirrored.
    CRect place = CGridDropListType::ListRect(rect, static_cast<int>(choices.size()), lineHeight,
                                              CRect(0, 0, client.x, client.y));
    wxRect cell = m_area->ToWindow(wxRect(rect.left, rect.top, rect.Width(), rect.Height()));
    place.OffsetRect(cell.x - rect.left, 0);
    m_list = new CGridListBox(m_area, this, type,
                              wxRect(place.left, place.top, place.Width(), place.Height()), items,
                              wxfont, lineHeight);
    // The list takes the keys at once and the mouse as soon as no other window holds it.
    m_list->SetFocus();
    DropListTakesMouse();
}

void CGridWindow::DropListTakesMouse()
{
    // A press in the area holds the mouse until its release; the list
    // takes it after that.
    if (m_list && !wxWindow::GetCapture())
        m_list->CaptureMouse();
}

void CGridWindow::CloseDropList()
{
    if (m_list)
        m_list->CloseWithout();
}

void CGridWindow::DropListEnded(bool focusArea)
{
    CGridListBox* list = m_list;
    // m_list is cleared first, so a CloseDropList during the teardown finds no list.
    m_list = nullptr;
    if (list)
    {
        list->Hide();
        // The list is hidden now and destroyed after the current event has been handled, not from
        // inside it.
        CallAfter([list] { list->Destroy(); });
    }
    // A list closed by a key hands the focus back to the cells (GTK would
    // give it to the dialog's next control); one left by the focus leaves
    // it where the user put it.
    if (focusArea)
        m_area->SetFocus();
}

void CGridWindow::SetRightToLeft(bool)
{
    // The grid mirrors itself (placement, column order, the mouse): GTK's
    // own mirroring of a window would also mirror the text in the cells.
    m_grid.Layout();
    // A full refresh repaints every section in its new order.
    Refresh();
}

void CGridWindow::OnSize(wxSizeEvent& event)
{
    wxSize size = GetClientSize();
    // The grid learns every new client size; Skip leaves the event to wx's default handling too.
    m_grid.SetClientSize(size.x, size.y);
    event.Skip();
}

void CGridWindow::OnSetFocus(wxFocusEvent&)
{
    m_area->SetFocus();
}

void CGridWindow::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    // The cell types keep pens and brushes of the old scheme; the headings
    // and the 3D borders take the new one.
    m_grid.OnSysColorChange();
    // Section 0 falls to Invalidate's default branch and redraws every section.
    Invalidate(0);
    event.Skip();
}

void CGridWindow::OnPaint(wxPaintEvent&)
{
    // Only the square between the two scroll bars is the grid's own.
    wxPaintDC dc(this);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    wxSize size = GetClientSize();
    // With wxCLIP_CHILDREN, the fill shows only where no child window covers it.
    dc.DrawRectangle(0, 0, size.x, size.y);
}

CGridWindow* CreateGrid(CGridCtrl& grid, wxWindow* parent, int id, const wxPoint& position,
                        const wxSize& size)
{
    auto* window = new CGridWindow(grid, parent, id, position, size);
    // The grid registers a font of its own made from this one.
    std::unique_ptr<CFont> font = CGridWindow::FromWxFont(parent->GetFont());
    grid.OnAttached(font.get());
    wxSize client = window->GetClientSize();
    // The grid gets its first size here rather than waiting for a size event.
    grid.SetClientSize(client.x, client.y);
    return window;
}

int AttachGrid(CGridCtrl& grid, wxWindow* dialog, int id)
{
    wxWindow* control = dialog ? dialog->FindWindow(id) : nullptr;
    if (!control)
        return 0;
    // The placeholder's rectangle and parent are read before it is destroyed; the grid window then
    // takes its id, position and size.
    wxRect rect = control->GetRect();
    wxWindow* parent = control->GetParent();
    control->Destroy();
    CGridWindow* window = CreateGrid(grid, parent, id, rect.GetPosition(), rect.GetSize());
    // A right-to-left dialog turns on the grid's mirroring after the window is made.
    if (dialog->GetLayoutDirection() == wxLayout_RightToLeft)
        grid.SetRightToLeft(1);
    (void)window;
    return 1;
}
