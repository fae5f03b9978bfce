/*
 * Builds a sheet with its own memory source as the default data source, button-face headings, a
 * light grey grid-line pen and the desktop's scroll bar sizes.
 */
#include "grid/GridSheet.h"

#include "gdi/GdiConstants.h"
#include "gdi/SysColors.h"
#include "grid/GridSystemMetrics.h"

CGridSheet::CGridSheet(CGridCtrl* grid)
    : m_memSource(std::make_unique<CGridMemDataSource>()),
      m_selection(std::make_unique<CGridSelection>(grid))
{
    m_memSource->m_pOwner = grid;
    m_memSource->m_nIndex = 0;
    m_defaultSource = m_memSource.get();
    m_headingDefault.SetBackColor(GetSysColor(COLOR_BTNFACE));
    m_headingDefault.SetBorder(0x2000);
    m_headingDefault.SetAlignment(36);
    m_gridLinePen.CreatePen(PS_SOLID, 1, RGB(220, 220, 220));
    // Copied at construction, so later changes to the metrics reach only sheets made afterwards.
    m_vScrollWidth = GridSystemMetrics::VScrollWidth();
    m_hScrollHeight = GridSystemMetrics::HScrollHeight();
}
