/*
 * Sets up a CMemoryDC over a target. On a printer, or when the clip box is empty or no bitmap can
 * be made, it borrows the target's handle. Otherwise it draws into a bitmap of the clip box, and
 * the destructor copies that bitmap back at the same place.
 */
#include "graph/MemoryDC.h"

#include "gdi/GdiConstants.h"

CMemoryDC::CMemoryDC(CDC* target) : m_pDC(target)
{
    if (m_pDC == nullptr)
        return;
    if (m_pDC->IsPrinting())
    {
        Attach(m_pDC->GetSafeHdc());
        m_bPrinting = TRUE;
        return;
    }
    m_pDC->GetClipBox(&m_rect);
    if (m_rect.IsRectEmpty() || !CreateCompatibleDC(m_pDC) ||
        !m_bitmap.CreateCompatibleBitmap(m_pDC, m_rect.Width(), m_rect.Height()))
    {
        // Nothing to show (a window of no size): draw straight on the target.
        if (GetSafeHdc() != nullptr)
            DeleteDC();
        Attach(m_pDC->GetSafeHdc());
        return;
    }
    m_bMemDC = true;
    m_oldBitmap = SelectObject(&m_bitmap);
    SetWindowOrg(m_rect.left, m_rect.top);
}

CMemoryDC::~CMemoryDC()
{
    if (m_bMemDC)
    {
        // The window origin set in the constructor makes the memory context's logical coordinates
        // match the target's, so the box is copied from and to the same point.
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left,
                      m_rect.top, SRCCOPY);
        SelectObject(m_oldBitmap);
        DeleteDC();
    }
    else if (GetSafeHdc() != nullptr)
    {
        // The borrowed handle stays the target's.
        Detach();
    }
}
