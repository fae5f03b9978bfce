/*
 * Splits a range of grid cells into printed pages and draws them. PreparePages must run first: it
 * reads the device's size, works out how many grid pixels fit on a page at the print scale, cuts
 * rows and columns into bands, and stores each pair of bands as a numbered page in m_pages.
 * PrintPage then draws one page with the scales, divisor and print rectangle that the last
 * PreparePages left. Options set the headings, the margins in millimetres and the frame.
 */
#include "grid/GridPrint.h"

#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "grid/GridCtrl.h"

#include <algorithm>

// Any scale from 1 to 5000 is stored, but PreparePages clamps it to 50..200 when it uses it.
int CGridPrint::SetPrintScale(int scale)
{
    if (scale < 1 || scale > 5000)
        return 1;
    m_scale = scale;
    return 0;
}

// Option codes are 1 for side headings, 2 for top headings, 3 to 6 for the left, top, right and
// bottom margins, and 10 for the frame. Unknown codes are ignored but still return 0, whereas
// GetOption returns 1 for them.
int CGridPrint::SetOption(int option, long value)
{
    switch (option)
    {
    case 1:
        m_printSideHeadings = static_cast<int>(value);
        break;
    case 2:
        m_printTopHeadings = static_cast<int>(value);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        m_margins[option - 3] = static_cast<int>(value);
        break;
    case 10:
        m_frame = value ? 1 : 0;
        break;
    default:
        break;
    }
    return 0;
}

int CGridPrint::GetOption(int option, long* value) const
{
    switch (option)
    {
    case 1:
        *value = m_printSideHeadings;
        return 0;
    case 2:
        *value = m_printTopHeadings;
        return 0;
    case 3:
    case 4:
    case 5:
    case 6:
        *value = m_margins[option - 3];
        return 0;
    case 10:
        *value = m_frame;
        return 0;
    default:
        *value = 0;
        return 1;
    }
}

// Page numbers come from the last PreparePages; any other number returns 1 and leaves page
// untouched.
int CGridPrint::GetPage(int number, Page* page) const
{
    auto found = m_pages.find(number);
    if (found == m_pages.end())
        return 1;
    *page = found->second;
    return 0;
}

int CGridPrint::PreparePages(CDC* dc, int firstColumn, long firstRow, int lastColumn, long lastRow)
{
    m_pages.clear();
    m_pagesDown = m_pagesAcross = 0;
    CSize oldExtent = dc->GetWindowExt();
    dc->SetMapMode(MM_ANISOTROPIC);
    // A window extent other than 1 by 1 means the caller has already scaled the context; the
    // extent is kept, and no divisor applies here or in PrintPage.
    m_scaledContext = oldExtent.cx != 1 || oldExtent.cy != 1;
    if (m_scaledContext)
        dc->SetWindowExt(oldExtent);
    int horzRes = dc->GetDeviceCaps(HORZRES);
    int vertRes = dc->GetDeviceCaps(VERTRES);
    int horzSize = std::max(1, dc->GetDeviceCaps(HORZSIZE));
    int vertSize = std::max(1, dc->GetDeviceCaps(VERTSIZE));
    int s = std::clamp(m_scale, 50, 200);
    // Scale 50 gives factor 2.0, 100 gives 1.0 and 200 gives 0.5, so a larger scale fits fewer
    // grid pixels on a page and draws them larger.
    double factor = s < 100 ? 2.0 - (s - 50) * 0.02 : 1.0 - (s - 100) * 0.005;
    int widthMm = horzSize - m_margins[0] - m_margins[2];
    int heightMm = vertSize - m_margins[1] - m_margins[3];
    // The grid pixels that fit across and down the printable millimetres, from the constants 3.79
    // and 3.78 times the factor.
    m_printWidthPixels = static_cast<int>(widthMm * 3.79 * factor);
    m_printHeightPixels = static_cast<int>(heightMm * 3.78 * factor);
    // Device pixels per grid pixel: device pixels per millimetre times the printable millimetres,
    // divided by the grid pixels that fit.
    m_vScale = static_cast<float>(static_cast<double>(vertRes) / vertSize * heightMm /
                                  std::max(1, m_printHeightPixels));
    m_hScale = static_cast<float>(static_cast<double>(horzRes) / horzSize * widthMm /
                                  std::max(1, m_printWidthPixels));
    m_printRect = CRect(m_margins[0] * horzRes / horzSize, m_margins[1] * vertRes / vertSize,
                        horzRes - m_margins[2] * horzRes / horzSize,
                        vertRes - m_margins[3] * vertRes / vertSize);
    m_pageWidth = horzRes;
    m_pageHeight = vertRes;
    if (!m_scaledContext)
    {
        // A device narrower than 450 pixels would give a divisor of 0 and
        // divide by it: it prints unscaled instead.
        m_divisor = std::max(1, horzRes / 450);
        m_vScale /= static_cast<float>(m_divisor);
        m_hScale /= static_cast<float>(m_divisor);
        m_printRect = CRect(m_printRect.left / m_divisor, m_printRect.top / m_divisor,
                            m_printRect.right / m_divisor, m_printRect.bottom / m_divisor);
        m_pageWidth /= m_divisor;
        m_pageHeight /= m_divisor;
    }

    CGridSheet& sheet = *m_grid->GetSheet();
    // Bands of rows down the page, then bands of columns across.
    std::vector<std::pair<long, long>> rowBands;
    int headingHeight = m_printTopHeadings ? sheet.m_topHeadingHeight : 0;
    long used = headingHeight;
    long bandStart = firstRow;
    // Example: with print height 100, heading 20 and rows of 30, the third row brings used to 110;
    // it fits on its own, so it starts the next band with used 50. A row too tall to fit beside
    // the heading, or the first row of a band, closes the band it overflows, itself included.
    for (long r = firstRow; r <= lastRow; ++r)
    {
        int h = m_grid->GetRowHeight(r);
        used += h;
        if (used > m_printHeightPixels)
        {
            if (h <= m_printHeightPixels - headingHeight && r > bandStart)
            {
                rowBands.push_back({bandStart, r - 1});
                bandStart = r;
                used = headingHeight + h;
            }
            else
            {
                rowBands.push_back({bandStart, r});
                bandStart = r + 1;
                used = headingHeight;
            }
        }
    }
    // The rows after the last full band make one more, when they have any
    // height; an empty range makes no band, and so no page.
    if (used > headingHeight)
        rowBands.push_back({bandStart, lastRow});

    std::vector<std::pair<int, int>> columnBands;
    const int sideWidth = m_printSideHeadings ? sheet.m_sideHeadingWidth : 0;
    used = sideWidth;
    int columnStart = firstColumn;
    // Columns are banded the same way, with the side heading width in place of the heading height.
    for (int c = firstColumn; c <= lastColumn; ++c)
    {
        int w = m_grid->GetColWidth(c);
        used += w;
        if (used > m_printWidthPixels)
        {
            if (w <= m_printWidthPixels - sideWidth && c > columnStart)
            {
                columnBands.push_back({columnStart, c - 1});
                columnStart = c;
                used = sideWidth + w;
            }
            else
            {
                columnBands.push_back({columnStart, c});
                columnStart = c + 1;
                used = sideWidth;
            }
        }
    }
    if (used > sideWidth)
        columnBands.push_back({columnStart, lastColumn});

    m_pagesDown = static_cast<int>(rowBands.size());
    m_pagesAcross = static_cast<int>(columnBands.size());
    for (int across = 0; across < m_pagesAcross; ++across)
        for (int down = 0; down < m_pagesDown; ++down)
        {
            // Pages are numbered down the row bands first: with 3 bands down and 2 across, page 4
            // holds the top rows of the second column band.
            int number = (down + 1) + across * m_pagesDown;
            m_pages[number] = Page{columnBands[static_cast<std::size_t>(across)].first,
                                   rowBands[static_cast<std::size_t>(down)].first,
                                   columnBands[static_cast<std::size_t>(across)].second,
                                   rowBands[static_cast<std::size_t>(down)].second};
        }
    return m_pagesDown * m_pagesAcross;
}

// Draws one page row by row, starting with the heading rows and columns when those are printed,
// and records each row's rectangle in m_rowPositions.
int CGridPrint::PrintPage(CDC* dc, int number)
{
    Page page;
    if (GetPage(number, &page) != 0)
        return 1;
    if (!m_scaledContext)
    {
        // Undoes the divisor: one logical unit becomes m_divisor device pixels.
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowExt(1, 1);
        dc->SetViewportExt(m_divisor, m_divisor);
    }
    CGridSheet& sheet = *m_grid->GetSheet();
    long firstRow = m_printTopHeadings ? -m_grid->GetTopHeadingRows() : page.firstRow;
    int firstColumn = m_printSideHeadings ? -m_grid->GetSideHeadingCols() : page.firstColumn;
    m_rowPositions.clear();
    // The row headings, then the page's own columns.
    std::vector<int> columns;
    for (int c = firstColumn; c < 0; ++c)
        columns.push_back(c);
    for (int c = page.firstColumn; c <= page.lastColumn; ++c)
        columns.push_back(c);
    CGridCell cell;
    double y = m_printRect.top;
    double right = m_printRect.left;
    for (long r = firstRow; r <= page.lastRow; ++r)
    {
        // After the heading rows, which have negative indexes, the loop jumps to the page's first
        // data row.
        if (r >= 0 && r < page.firstRow)
            r = page.firstRow;
        int h = 0;
        m_grid->GetRowHeight(r, &h);
        if (h == 0)
            continue;
        double height = h * m_vScale;
        double x = m_printRect.left;
        for (int c : columns)
        {
            int w = 0;
            m_grid->GetColWidth(c, &w);
            if (w == 0)
                continue;
            double width = w * m_hScale;
            CRect rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width),
                       static_cast<int>(y + height));
            m_grid->GetCellIndirect(c, r, &cell);
            bool draw = true;
            int origin, dcol, drow;
            // A joined block is drawn once, at its first cell on this page, and sized over the
            // columns and rows it covers here; its other cells are skipped.
            if (c >= page.firstColumn && r >= 0 && sheet.m_joins &&
                cell.GetJoinInfo(&origin, &dcol, &drow) == 0)
            {
                // With origin set, this cell starts the block; otherwise dcol and drow lead back
                // to its start, which GetJoinRange widens to the whole block.
                int startColumn = origin ? c : c + dcol;
                long startRow = origin ? r : r + drow;
                int sc = startColumn;
                long sr = startRow;
                int ec;
                long er;
                m_grid->GetJoinRange(&sc, &sr, &ec, &er);
                int drawColumn = std::max(sc, page.firstColumn);
                long drawRow = std::max(sr, page.firstRow);
                if (c != drawColumn || r != drawRow)
                    draw = false;
                else
                {
                    double joinedWidth = 0;
                    for (int jc = c; jc <= std::min(ec, page.lastColumn); ++jc)
                        joinedWidth += m_grid->GetColWidth(jc) * m_hScale;
                    double joinedHeight = 0;
                    for (long jr = r; jr <= std::min(er, page.lastRow); ++jr)
                        joinedHeight += m_grid->GetRowHeight(jr) * m_vScale;
                    rect.right = static_cast<int>(x + joinedWidth);
                    rect.bottom = static_cast<int>(y + joinedHeight);
                    m_grid->GetCellIndirect(sc, sr, &cell);
                    // The block as far as this page shows it: its type
                    // scales the text by the rows it is drawn over.
                    cell.SetJoinInfo(1, std::min(ec, page.lastColumn) - c,
                                     static_cast<int>(std::min(er, page.lastRow) - r));
                }
            }
            // The corner above the side headings spans the full heading width and height, whatever
            // the size of its single cell.
            if (c == -1 && r == -1)
                rect = CRect(static_cast<int>(x), static_cast<int>(y),
                             static_cast<int>(x + sheet.m_sideHeadingWidth * m_hScale),
                             static_cast<int>(y + sheet.m_topHeadingHeight * m_vScale));
            if (draw)
            {
                int saved = dc->SaveDC();
                if (!m_scaledContext)
                    dc->IntersectClipRect(rect);
                CGridCellType* type = m_grid->GetCellType(cell.GetCellType());
                // The cell type reads the vertical scale while it draws, and the scale is reset to
                // 1.0 after each cell.
                type->m_printScale = m_vScale;
                type->DrawScaled(dc, &rect, c, r, &cell);
                type->m_printScale = 1.0;
                dc->RestoreDC(saved);
            }
            x += width;
        }
        right = std::max(right, x);
        m_rowPositions.push_back(CRect(m_printRect.left, static_cast<int>(y), static_cast<int>(x),
                                       static_cast<int>(y + height)));
        y += height;
    }
    // The frame draws only the left and top edges, and only when the page has columns or side
    // headings to frame.
    bool hasColumns = page.lastColumn >= page.firstColumn || m_printSideHeadings;
    if (m_frame && hasColumns)
    {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(m_printRect.left, m_printRect.top);
        dc->LineTo(m_printRect.left, static_cast<int>(y));
        dc->MoveTo(m_printRect.left, m_printRect.top);
        dc->LineTo(static_cast<int>(right), m_printRect.top);
        dc->SelectObject(old);
    }
    return 0;
}
