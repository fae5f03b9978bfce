#pragma once
// CGridPrint: splits a block of cells into printer pages, down first and
// then across, at a chosen scale with fixed margins, optionally repeating
// the headings on every page, and draws one page at a time with the cells'
// own cell types.

#include "base/Object.h"
#include "base/Rect.h"

#include <map>
#include <vector>

class CDC;
class CGridCtrl;

class CGridPrint : public CObject
{
public:
    explicit CGridPrint(CGridCtrl* grid) : m_grid(grid) {}

    struct Page
    {
        int firstColumn;
        long firstRow;
        int lastColumn;
        long lastRow;
    };

    int PreparePages(CDC* dc, int firstColumn, long firstRow, int lastColumn, long lastRow);
    int PrintPage(CDC* dc, int page);
    int SetPrintScale(int scale);
    int GetPrintScale() const { return m_scale; }
    int SetOption(int option, long value);
    int GetOption(int option, long* value) const;
    void ClearPages() { m_pages.clear(); }
    void SetPage(int number, const Page& page) { m_pages[number] = page; }
    int GetPage(int number, Page* page) const;
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    int GetPagesDown() const { return m_pagesDown; }
    int GetPagesAcross() const { return m_pagesAcross; }
    int GetDivisor() const { return m_divisor; }
    // Printable size in screen pixels of the last layout.
    int GetPrintableWidthPixels() const { return m_printWidthPixels; }
    int GetPrintableHeightPixels() const { return m_printHeightPixels; }
    const CRect& GetPrintableRect() const { return m_printRect; }

private:
    CGridCtrl* m_grid;
    std::map<int, Page> m_pages;
    int m_pagesDown = 0;
    int m_pagesAcross = 0;
    float m_vScale = 1.0f;
    float m_hScale = 1.0f;
    CRect m_printRect;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    int m_divisor = 7;
    int m_scale = 100;
    int m_margins[4] = {25, 25, 25, 25};
    int m_frame = 1;
    int m_printSideHeadings = 0;
    int m_printTopHeadings = 0;
    bool m_scaledContext = false;
    int m_printWidthPixels = 0;
    int m_printHeightPixels = 0;
    std::vector<CRect> m_rowPositions;
};
