/*
 * Each bar mirrors one of the grid's scroll states and drives it back. Update copies the grid's
 * minimum, maximum, page and position into a wx bar whose range starts at 0. OnScroll does the
 * reverse: it turns each wx scroll event into a numbered command and a position shifted back by
 * the minimum, and passes both to the grid. It then shows the thumb hint while the thumb is
 * tracked and hides the hint otherwise. Right presses, pointer moves and help requests go to the
 * grid's pop-up menu, the window's shared tool tip and the help controller.
 */
#include "grid/ui/GridScrollBar.h"

#include "grid/GridCtrl.h"
#include "grid/ui/GridHint.h"
#include "grid/ui/GridToolTip.h"
#include "grid/ui/GridWindow.h"

#include <algorithm>

CGridScrollBar::CGridScrollBar(CGridWindow* owner, bool vertical)
    : wxScrollBar(owner, vertical ? 6 : 7, wxDefaultPosition, wxDefaultSize,
                  vertical ? wxSB_VERTICAL : wxSB_HORIZONTAL),
      m_owner(owner), m_vertical(vertical)
{
    // The bar's tool tips are on when its option is set as the bar is made;
    // setting the option later gives thumb hints, not tool tips.
    const CGridSheet& sheet = *owner->Grid().GetSheet();
    m_toolTips = (vertical ? sheet.m_vScrollHints : sheet.m_hScrollHints) != 0;
    // All eight scroll event kinds go to OnScroll, which tells them apart by their type.
    Bind(wxEVT_SCROLL_LINEUP, &CGridScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_LINEDOWN, &CGridScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEUP, &CGridScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEDOWN, &CGridScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_THUMBTRACK, &CGridScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &CGridScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_TOP, &CGridScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_BOTTOM, &CGridScrollBar::OnScroll, this);
    Bind(wxEVT_HELP, &CGridScrollBar::OnHelp, this);
    Bind(wxEVT_RIGHT_DOWN, &CGridScrollBar::OnRightDown, this);
    Bind(wxEVT_MOTION, &CGridScrollBar::OnMotion, this);
}

int CGridScrollBar::Section() const
{
    return m_vertical ? GRID_SECTION_VSCROLL : GRID_SECTION_HSCROLL;
}

void CGridScrollBar::OnRightDown(wxMouseEvent& event)
{
    CGridCtrl& grid = m_owner->Grid();
    if (grid.GetSheet()->m_popupMenu)
    {
        const wxPoint screen = ClientToScreen(event.GetPosition());
        grid.ShowPopupMenu(0, 0, CPoint(screen.x, screen.y), Section());
    }
    // Skipped so the bar's default handling of the press still runs after the menu.
    event.Skip();
}

void CGridScrollBar::OnMotion(wxMouseEvent& event)
{
    // Skipped first so the bar keeps its own handling of the move whether or not a tip follows.
    event.Skip();
    CGridToolTip* tip = m_owner->GetCellToolTip();
    if (tip && m_toolTips)
        tip->PointerMoved(this, Section(), event.GetPosition());
}

void CGridScrollBar::OnHelp(wxHelpEvent&)
{
    // The bar's help opens at whatever the grid names, 0 too.
    m_owner->OpenHelp(m_owner->Grid().HelpContextAt(Section(), CPoint(), false));
}

void CGridScrollBar::Update()
{
    CGridCtrl& grid = m_owner->Grid();
    CGridCtrl::ScrollState state = m_vertical ? grid.GetVScrollState() : grid.GetHScrollState();
    // wx ranges start at 0: the locked rows are the offset.
    long page = std::max(1L, state.page);
    long range = std::max(0L, state.maximum - state.minimum + 1);
    long position = std::clamp(state.position - state.minimum, 0L, std::max(0L, range - page));
    SetScrollbar(static_cast<int>(position), static_cast<int>(page), static_cast<int>(range),
                 static_cast<int>(page), true);
}

void CGridScrollBar::OnScroll(wxScrollEvent& event)
{
    CGridCtrl& grid = m_owner->Grid();
    // The scroll moves the focus to the cells before the grid acts.
    m_owner->FocusArea();
    // Stays -1 for any event type not listed below; the eight bound types map to 0 through 7.
    int command = -1;
    wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLL_LINEUP)
        command = 0;
    else if (type == wxEVT_SCROLL_LINEDOWN)
        command = 1;
    else if (type == wxEVT_SCROLL_PAGEUP)
        command = 2;
    else if (type == wxEVT_SCROLL_PAGEDOWN)
        command = 3;
    else if (type == wxEVT_SCROLL_THUMBRELEASE)
        command = 4;
    else if (type == wxEVT_SCROLL_THUMBTRACK)
        command = 5;
    else if (type == wxEVT_SCROLL_TOP)
        command = 6;
    else if (type == wxEVT_SCROLL_BOTTOM)
        command = 7;
    CGridCtrl::ScrollState state = m_vertical ? grid.GetVScrollState() : grid.GetHScrollState();
    // Undoes Update's shift: a wx position of 47 with minimum 3 reaches the grid as 50.
    long position = event.GetPosition() + state.minimum;
    if (m_vertical)
        grid.VScrollCommand(command, position);
    else
        grid.HScrollCommand(command, position);
    // Only thumb tracking (5) shows the hint; every other command hides it.
    if (command == 5)
        ShowThumbHint();
    else if (CGridHint* hint = m_owner->GetHint())
        hint->Hide();
}

void CGridScrollBar::ShowThumbHint()
{
    CGridCtrl& grid = m_owner->Grid();
    CGridSheet& sheet = *grid.GetSheet();
    bool on = m_vertical ? sheet.m_vScrollHints : sheet.m_hScrollHints;
    CGridHint* hint = m_owner->GetHint();
    // Nothing shows when the sheet's hint option for this bar is off at this moment, unlike the
    // tool tips, which were fixed when the bar was made.
    if (!on || !hint)
        return;
    // The hint says what the grid's hint operation gives.
    CString text;
    if (m_vertical)
        grid.GetVScrollHint(grid.m_vThumbRow, text);
    else
        grid.GetHScrollHint(grid.m_hThumbColumn, text);
    // The pointer and the bar's rectangle are both in the owner window's coordinates. So the hint
    // sits at the pointer's height just left of a vertical bar, or at the pointer's x just above a
    // horizontal one.
    wxPoint mouse = m_owner->ScreenToClient(wxGetMousePosition());
    wxRect bar = GetRect();
    hint->SetText(text, false);
    if (m_vertical)
    {
        hint->SetPlacement(0x20 | 2);
        hint->MoveTo(bar.x - 1, mouse.y, 40);
    }
    else
    {
        hint->SetPlacement(0x10 | 4);
        hint->MoveTo(mouse.x, bar.y - 1, 20);
    }
}
