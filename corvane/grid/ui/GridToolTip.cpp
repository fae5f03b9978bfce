/*
 * Two one-shot timers drive a single hint window. PointerMoved records the cell under the pointer
 * and starts the show timer. OnShow asks the grid for the text, shows it and starts the pop timer.
 * Cancel stops both timers and forgets the cell.
 */
#include "grid/ui/GridToolTip.h"

#include "grid/GridCtrl.h"
#include "grid/ui/GridHint.h"
#include "grid/ui/GridWindow.h"

namespace
{
enum
{
    kShowTimer = 1,
    kPopTimer = 2
};
// The tip stands below the pointer, clear of the cursor.
constexpr int kBelowPointer = 20;
} // namespace

CGridToolTip::CGridToolTip(CGridWindow* owner)
    : m_owner(owner), m_tip(new CGridHint(owner)), m_show(this, kShowTimer), m_pop(this, kPopTimer),
      m_cellTips(owner->Grid().GetSheet()->m_areaToolTips != 0)
{
    Bind(wxEVT_TIMER, &CGridToolTip::OnShow, this, kShowTimer);
    Bind(wxEVT_TIMER, &CGridToolTip::OnPop, this, kPopTimer);
}

CGridToolTip::~CGridToolTip()
{
    // The timers stop before the hint window goes, so neither fires on a destroyed tip.
    m_show.Stop();
    m_pop.Stop();
    m_tip->Destroy();
}

void CGridToolTip::PointerMoved(wxWindow* pane, int section, const wxPoint& point)
{
    CGridCtrl& grid = m_owner->Grid();
    int column;
    long row;
    // A scroll bar's tips were turned on by the bar itself.
    const bool bar = section == GRID_SECTION_HSCROLL || section == GRID_SECTION_VSCROLL;
    // A nonzero result of HitSection, or cell tips being off outside a scroll bar, cancels any
    // tip.
    if ((!bar && !m_cellTips) ||
        grid.HitSection(section, CPoint(point.x, point.y), &column, &row, nullptr) != 0)
    {
        Cancel();
        return;
    }
    // The same cell keeps the running timers and any tip already shown.
    if (section == m_section && column == m_column && row == m_row)
        return;
    bool wasShown = IsShown();
    Cancel();
    m_section = section;
    m_column = column;
    m_row = row;
    m_at = m_owner->ScreenToClient(pane->ClientToScreen(point));
    // Moving to a new cell while a tip is shown uses the reshow delay.
    m_show.StartOnce(wasShown ? kReshowDelayMs : kInitialDelayMs);
}

void CGridToolTip::Cancel()
{
    m_show.Stop();
    m_pop.Stop();
    if (m_tip->IsShown())
        m_tip->Hide();
    m_section = 0;
    // -2 matches no cell, so the next PointerMoved always starts over.
    m_column = -2;
    m_row = -2;
}

bool CGridToolTip::IsShown() const
{
    return m_tip->IsShown();
}

CString CGridToolTip::GetText() const
{
    return m_tip->GetText();
}

void CGridToolTip::OnShow(wxTimerEvent&)
{
    CString text;
    // No tip appears unless GetCellHint returns 1.
    if (m_owner->Grid().GetCellHint(m_column, m_row, m_section, text) != 1)
        return;
    m_tip->SetText(text, false);
    m_tip->SetPlacement(1);
    m_tip->MoveTo(m_at.x, m_at.y + kBelowPointer, 0);
    m_pop.StartOnce(kAutoPopMs);
}

void CGridToolTip::OnPop(wxTimerEvent&)
{
    if (m_tip->IsShown())
        m_tip->Hide();
}
