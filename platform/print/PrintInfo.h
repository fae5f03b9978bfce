#pragma once
// What a print job tells its pages while it runs: the pages the user may
// choose (minimum and maximum), the range chosen, the page being drawn, its
// drawing rectangle, whether it prints without the print dialog or runs as
// a preview, and the job's own copy of the printer settings.

#include "base/Rect.h"
#include "print/DevMode.h"

class CPrintInfo
{
public:
    // Print without asking: the print dialog is not shown.
    BOOL m_bDirect = FALSE;
    BOOL m_bPreview = FALSE;
    UINT m_nCurPage = 1;
    CRect m_rectDraw;
    CDevMode m_devMode;

    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    // The range to print; by default every page.
    void SetFromPage(UINT page) { m_nFromPage = page; }
    void SetToPage(UINT page) { m_nToPage = page; }
    UINT GetFromPage() const { return m_nFromPage != 0 ? m_nFromPage : m_nMinPage; }
    UINT GetToPage() const { return m_nToPage != 0 ? m_nToPage : m_nMaxPage; }

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 1;
    UINT m_nFromPage = 0;
    UINT m_nToPage = 0;
};
