/*
 * Keeps the row heading as an off-screen picture of the window's size. PaintOn makes a new picture
 * whenever the size changes and redraws it unless a scroll already has. ScrollRows shifts the
 * picture's pixels, draws the rows they uncover and marks the next paint as show-only.
 */
#include "grid/ui/GridSideHeading.h"

#include "grid/GridCtrl.h"
#include "grid/GridPixels.h"

CGridSideHeading::CGridSideHeading(CGridWindow* owner) : CGridHeadingPane(owner, false) {}

void CGridSideHeading::RefreshHeading()
{
    m_showOnly = false;
    Refresh(false);
}

void CGridSideHeading::PaintOn(cairo_t* cr, const wxSize& size, const wxRect&)
{
    if (!m_picture || m_picture->GetWidth() != size.x || m_picture->GetHeight() != size.y)
    {
        m_picture = std::make_unique<CImageDC>(size.x, size.y);
        m_showOnly = false;
        // When the picture can't be made, the heading is painted directly through the base class,
        // with the whole window as the update area.
        if (!m_picture->IsValid())
        {
            m_picture.reset();
            CGridHeadingPane::PaintOn(cr, size, wxRect(size));
            return;
        }
    }
    if (!m_showOnly)
        Grid().PaintHeading(m_picture.get(), false);
    m_showOnly = false;
    Present(cr, m_picture->GetSurface());
}

bool CGridSideHeading::ScrollRows(int dy, int movedTop, const CGridDrawHints& hints)
{
    const wxSize size = GetClientSize();
    if (!m_picture || !IsShownOnScreen() || m_picture->GetWidth() != size.x ||
        m_picture->GetHeight() != size.y)
        return false;
    MoveGridPixels(m_picture->GetSurface(), CRect(0, movedTop, size.x, size.y), 0, dy);
    Grid().PaintHeading(m_picture.get(), false, &hints);
    m_showOnly = true;
    Refresh(false);
    return true;
}
