/*
 * Lays out the table's grid and its contents. The stored edges m_colEdges and m_rowEdges give each
 * line's position from 0 in the table's unrotated frame. ScaleEdges maps them onto the pen-inset
 * rectangle as m_colScaled and m_rowScaled, which LocalToPage turns into page rectangles for cells
 * and content areas. Layout fits or measures the contents and adopts the scaled edges as stored
 * ones. SizeEdges then grows each line around the cells ending on it, RectFromEdges rebuilds the
 * rectangle from the edges, and each content is placed in its cell.
 */
#include "objects/TableObj.h"

#include "objects/RecordIo.h"
#include "objects/TextObj.h"

#include <algorithm>

int CTableObj::MinimumCellSize() const
{
    const int w = m_logpen.lopnWidth.x;
    // A pen of width 0 allows 2. Otherwise each side gets room for half the pen plus 30, plus 2 in
    // all: a pen of 20 gives 2 * (10 + 30) + 2 = 82.
    return w == 0 ? 2 : 2 * ((w + 1) / 2 + 30) + 2;
}

CRect CTableObj::GetInsetRect() const
{
    CRect r = GetNormalRect();
    // Half the pen, rounded up, comes off each side so the grid lies inside the border's stroke.
    const int inset = (m_logpen.lopnWidth.x + 1) / 2;
    r.DeflateRect(inset, inset);
    return r;
}

std::vector<int> CTableObj::ScaledEdges(const CDWordArray& edges, int extent)
{
    std::vector<int> scaled(static_cast<size_t>(edges.GetSize()), 0);
    if (scaled.empty())
        return scaled;
    const int last = static_cast<int>(edges[edges.GetSize() - 1]);
    for (size_t i = 0; i < scaled.size(); ++i)
    {
        const int edge = static_cast<int>(edges[static_cast<INT_PTR>(i)]);
        // The last edge lands on extent - 1, rounded by MulDiv: edges {0, 50, 100} on an extent of
        // 201 give {0, 100, 200}. A last edge of 0 spreads the lines evenly by index instead.
        scaled[i] = last > 0 ? MulDiv(edge, extent - 1, last)
                             : static_cast<int>(i) * (extent - 1) /
                                   std::max<int>(1, static_cast<int>(scaled.size()) - 1);
    }
    return scaled;
}

CRect CTableObj::LocalToPage(const CRect& local) const
{
    const CPoint lead = LeadingCorner(GetInsetRect(), m_nRotation);
    const CPoint p = FromLineFrame(local.TopLeft(), lead, m_nRotation);
    const CPoint q = FromLineFrame(local.BottomRight(), lead, m_nRotation);
    // Rotation can swap the corners, so the result is normalized from both transformed points.
    return CRect(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
}

CRect CTableObj::GetCellRect(const CTableCell& cell) const
{
    if (m_colScaled.size() != static_cast<size_t>(m_nCols) + 1 ||
        m_rowScaled.size() != static_cast<size_t>(m_nRows) + 1)
        return CRect();
    // Spans are clipped to the grid.
    const int first = std::clamp(cell.m_nCol, 1, m_nCols);
    const int top = std::clamp(cell.m_nRow, 1, m_nRows);
    // A span below 1 counts as 1, and the end stops at the last column: column 2 spanning 5 in a
    // 3-column grid covers columns 2 and 3.
    const int last = std::clamp(cell.m_nCol + std::max(cell.m_nColSpan, 1) - 1, first, m_nCols);
    const int bottom = std::clamp(cell.m_nRow + std::max(cell.m_nRowSpan, 1) - 1, top, m_nRows);
    return LocalToPage(CRect(m_colScaled[first - 1], m_rowScaled[top - 1], m_colScaled[last],
                             m_rowScaled[bottom]));
}

CRect CTableObj::GetContentArea(const CTableCell& cell, bool roomy) const
{
    CRect area = GetCellRect(cell);
    const int w = m_logpen.lopnWidth.x;
    // Pen 0 leaves 1 on each side; otherwise half the pen plus 11, or plus 31 when roomy.
    const int inset = w == 0 ? 1 : (w + 1) / 2 + (roomy ? 31 : 11);
    area.DeflateRect(inset, inset);
    return area;
}

void CTableObj::SplitEvenly()
{
    const CRect r = GetInsetRect();
    // A turned table's columns run along the page's height, so width and height trade places.
    const int width = IsTurned() ? r.Height() : r.Width();
    const int height = IsTurned() ? r.Width() : r.Height();
    const int m = MinimumCellSize();
    const auto split = [m](CDWordArray& edges, int count, int extent)
    {
        edges.SetSize(count + 1);
        edges[0] = 0;
        int at = 0;
        for (int i = 0; i < count; ++i)
        {
            // Each size is at least the minimum, and the remainder goes to the first cells. Lines
            // advance by size - 1, so an extent of 10 over 3 cells has sizes 4, 3, 3 and edges {0,
            // 3, 5, 7}.
            const int size = std::max(m, extent / count + (i < extent % count ? 1 : 0));
            at += size - 1;
            edges[i + 1] = static_cast<DWORD>(at);
        }
    };
    split(m_colEdges, m_nCols, width);
    split(m_rowEdges, m_nRows, height);
}

void CTableObj::SplitSmallest()
{
    const int m = MinimumCellSize();
    const auto split = [m](CDWordArray& edges, int count)
    {
        edges.SetSize(count + 1);
        for (int i = 0; i <= count; ++i)
            edges[i] = static_cast<DWORD>(i * (m - 1));
    };
    split(m_colEdges, m_nCols);
    split(m_rowEdges, m_nRows);
}

void CTableObj::CopySizesFrom(int col, int row)
{
    const auto copy = [](CDWordArray& edges, int count, int from)
    {
        // An out-of-range index, or edges shorter than the grid, leaves that direction unchanged.
        // Lines before the given one keep their places, and every later cell takes the given
        // cell's size.
        if (from < 1 || from > count || edges.GetSize() < count + 1)
            return;
        const int step = static_cast<int>(edges[from]) - static_cast<int>(edges[from - 1]);
        for (int i = from + 1; i <= count; ++i)
            edges[i] = static_cast<DWORD>(static_cast<int>(edges[i - 1]) + step);
    };
    copy(m_colEdges, m_nCols, col);
    copy(m_rowEdges, m_nRows, row);
}

void CTableObj::PlaceContent(CTableCell& cell) const
{
    CTlObj* content = cell.m_pContent.get();
    if (content == nullptr)
        return;
    const CRect area = GetContentArea(cell);
    const CRect now = content->GetNormalRect();
    // Centred in the content area unless it is a text.
    POINT to{area.left + (area.Width() - now.Width()) / 2,
             area.top + (area.Height() - now.Height()) / 2};
    if (auto* text = dynamic_cast<CTextObj*>(content))
    {
        // Text starts at the corner its reading begins from; vertical text
        // one corner further clockwise.
        const int corner =
            (((text->m_nRotation % 360) + 360) % 360 / 90 + (text->m_bVertical ? 1 : 0)) % 4;
        const bool right = corner == 1 || corner == 2;
        const bool bottom = corner == 2 || corner == 3;
        to.x = right ? area.right - now.Width() : area.left;
        to.y = bottom ? area.bottom - now.Height() : area.top;
    }
    // Only moved, never resized.
    content->MoveBy(to.x - now.left, to.y - now.top);
}

void CTableObj::ScaleEdges()
{
    const CRect r = GetInsetRect();
    m_colScaled = ScaledEdges(m_colEdges, IsTurned() ? r.Height() : r.Width());
    m_rowScaled = ScaledEdges(m_rowEdges, IsTurned() ? r.Width() : r.Height());
}

std::pair<int, int> CTableObj::CellSpan(const CTableCell& cell, bool columns) const
{
    const int n = columns ? m_nCols : m_nRows;
    const int start = columns ? cell.m_nCol : cell.m_nRow;
    const int span = columns ? cell.m_nColSpan : cell.m_nRowSpan;
    const int first = std::clamp(start, 1, n);
    return {first, std::clamp(start + std::max(span, 1) - 1, first, n)};
}

int CTableObj::ContentExtent(const CTlObj& content, bool columns) const
{
    const CRect r = content.GetNormalRect();
    // For a turned table the columns measure the content's height.
    return columns != IsTurned() ? r.Width() : r.Height();
}

void CTableObj::FitInto(CTlObj& content, const CRect& area)
{
    // A nonzero state 26 keeps the content's proportions; any other content takes the whole area.
    if (!content.QueryState(26))
    {
        content.SetRect(area);
        return;
    }
    // Pictures keep their proportions inside the area.
    const CRect now = content.GetNormalRect();
    CRect fitted = area;
    if (now.Width() > 0 && now.Height() > 0 && area.Width() > 0 && area.Height() > 0)
    {
        // Compared by cross-multiplying in long long. An area of 200 by 100 with a content of 50
        // by 50 gives 10000 against 5000, so the width is cut to 100 and the result is 100 by 100
        // at the area's top-left.
        const long long byWidth = static_cast<long long>(area.Width()) * now.Height();
        const long long byHeight = static_cast<long long>(area.Height()) * now.Width();
        if (byWidth < byHeight)
            fitted.bottom = fitted.top + static_cast<int>(byWidth / now.Width());
        else
            fitted.right = fitted.left + static_cast<int>(byHeight / now.Height());
    }
    content.SetRect(fitted);
}

void CTableObj::FitContents()
{
    ScaleEdges();
    for (auto& cell : m_cells)
    {
        CTlObj* content = cell->m_pContent.get();
        if (content == nullptr)
            continue;
        const CRect area = GetContentArea(*cell);
        auto* text = dynamic_cast<CTextObj*>(content);
        if (text == nullptr)
        {
            FitInto(*content, area);
            continue;
        }
        // A text takes the table's AutoSize setting, as a new cell text
        // does, before it takes the area.
        if (m_bAutoSize)
            text->SwitchToAutoSize();
        else
            text->SetFixedFrame();
        text->SetRect(area);
    }
}

void CTableObj::SizeEdges(bool columns, SizeMode mode)
{
    CDWordArray& edges = columns ? m_colEdges : m_rowEdges;
    const int n = columns ? m_nCols : m_nRows;
    if (edges.GetSize() != n + 1)
        return;
    const int w = m_logpen.lopnWidth.x;
    // Pen 0 needs no margin; otherwise each side needs half the pen plus 10.
    const long long margin = w == 0 ? 0 : 2 * ((w + 1) / 2 + 10);
    std::vector<long long> present(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        present[i] = static_cast<int>(edges[i]);
    constexpr long long kUnknown = -1;
    std::vector<long long> end(static_cast<size_t>(n) + 1, kUnknown);
    end[0] = 0;
    // Each line's end is worked out from the cells whose clipped span ends on it. Lines go left to
    // right, so the ends of earlier lines are already known.
    for (int i = 1; i <= n; ++i)
    {
        long long wanted = kUnknown;
        bool contentEnds = false;
        long long keptEmpty = kUnknown; // measuring: where only empty cells end
        for (const auto& cell : m_cells)
        {
            const auto [first, last] = CellSpan(*cell, columns);
            if (last != i)
                continue;
            // A cell ending here starts right after a column that ended in
            // every row, so its start is known.
            const long long start =
                end[first - 1] != kUnknown ? end[first - 1] : present[first - 1];
            const long long span = present[i] - present[first - 1];
            const CTlObj* content = cell->m_pContent.get();
            const long long need = margin + (content ? ContentExtent(*content, columns) : 0);
            if (mode != SizeMode::Measure)
                wanted = std::max(wanted, start + 1 + std::max(span - 1, need));
            else
            {
                // Every cell asks for room after its start, an empty one
                // for its margins alone: an empty cell after wide ones
                // holds the column's end beyond theirs even where a
                // narrower content spanning from further left ends too.
                wanted = std::max(wanted, start + 1 + need);
                if (content != nullptr)
                    contentEnds = true;
                else
                    keptEmpty = std::max(keptEmpty, start + span);
            }
        }
        // If no cell with content ends here, the farthest present end among the empty cells is
        // kept. With no cell ending here at all, the end stays unknown.
        if (mode == SizeMode::Measure && !contentEnds)
            wanted = keptEmpty;
        end[i] = wanted;
        if (mode == SizeMode::GrowInPlace && wanted != kUnknown)
            present[i] = wanted;
    }
    // Columns where no cell ends share the space up to the next known end.
    for (int i = 1; i <= n;)
    {
        if (end[i] != kUnknown)
        {
            ++i;
            continue;
        }
        int next = i;
        while (next <= n && end[next] == kUnknown)
            ++next;
        const long long from = end[i - 1];
        // Unknown ends are spread evenly up to the next known end, or past the last known one over
        // the present distance: ends 0, unknown, 300 give 150 for the middle line.
        const long long to = next <= n ? end[next] : from + (present[n] - present[i - 1]);
        const int count = next - i + (next <= n ? 1 : 0);
        const long long share = (to - from) / count;
        const long long rest = (to - from) % count;
        long long at = from;
        for (int k = 0; k < next - i; ++k)
        {
            at += share + (k < rest ? 1 : 0);
            end[i + k] = at;
        }
        i = next;
    }
    for (int i = 0; i <= n; ++i)
        edges[i] = static_cast<DWORD>(std::clamp<long long>(end[i], 0, 0x7FFFFFFF));
}

LONG CTableObj::HeldCoordinate(long long value)
{
    constexpr LONG kMost = labelrecord::kLargestCoordinate;
    // Clamped to the largest coordinate a label record keeps, of either sign.
    return static_cast<LONG>(std::clamp<long long>(value, -kMost, kMost));
}

// The table's width and height on the page from its edges and pen. A
// damaged record's edges can reach past any label: the sizes are worked out
// wide and held within the coordinates a record keeps.
std::pair<LONG, LONG> CTableObj::ExtentFromEdges() const
{
    const long long inset = (static_cast<long long>(m_logpen.lopnWidth.x) + 1) / 2;
    // The last edge plus 1, plus the pen on both sides: a last column edge of 199 and a pen of 10
    // give 199 + 1 + 10 = 210.
    LONG width = HeldCoordinate(static_cast<long long>(m_colEdges[m_nCols]) + 1 + 2 * inset);
    LONG height = HeldCoordinate(static_cast<long long>(m_rowEdges[m_nRows]) + 1 + 2 * inset);
    if (IsTurned())
        std::swap(width, height);
    return {width, height};
}

void CTableObj::RectFromEdges()
{
    if (m_colEdges.GetSize() != m_nCols + 1 || m_rowEdges.GetSize() != m_nRows + 1)
        return;
    const auto [width, height] = ExtentFromEdges();
    CRect r = GetNormalRect();
    // The side that stays put follows the rotation. 90 and 180 keep the right side, 180 and 270
    // keep the bottom, and any other value keeps the top-left.
    const bool right = m_nRotation == 90 || m_nRotation == 180;
    const bool bottom = m_nRotation == 180 || m_nRotation == 270;
    if (right)
        r.left = r.right - width;
    else
        r.right = r.left + width;
    if (bottom)
        r.top = r.bottom - height;
    else
        r.bottom = r.top + height;
    m_rect = CRect(HeldCoordinate(r.left), HeldCoordinate(r.top), HeldCoordinate(r.right),
                   HeldCoordinate(r.bottom));
}

void CTableObj::PlaceContents()
{
    ScaleEdges();
    for (auto& cell : m_cells)
        PlaceContent(*cell);
}

void CTableObj::Layout(bool fitContents)
{
    // Invalidated once here with the old rectangle and once at the end with the new one.
    Invalidate();
    // With AutoSize on and no forced fit, contents keep their sizes and the grid is measured
    // around them. Otherwise contents first take their cell areas, and the grid only grows.
    const bool fitted = !m_bAutoSize || fitContents;
    if (fitted)
        FitContents();
    ScaleEdges();
    const CRect inset = GetInsetRect();
    // A table still without an area (being created) has nothing to size.
    if (inset.Width() > 0 && inset.Height() > 0)
    {
        // The scaled edges, in the inset rectangle's units, become the stored ones, so sizing
        // works in the same units as the contents.
        AdoptScaledEdges();
        const SizeMode mode = fitted ? SizeMode::Grow : SizeMode::Measure;
        SizeEdges(true, mode);
        SizeEdges(false, mode);
        RectFromEdges();
    }
    PlaceContents();
    Invalidate();
}

void CTableObj::LayOutAsStored()
{
    // The stored edges, rectangle and contents' sizes are those the last
    // layout chose: laid out again, a cell text would be fitted anew at
    // every reading, and a label would not read back as it was written.
    // Only the contents' places follow the grid.
    PlaceContents();
}

void CTableObj::AdoptScaledEdges()
{
    for (int i = 0; i < static_cast<int>(m_colScaled.size()); ++i)
        m_colEdges[i] = static_cast<DWORD>(std::max(0, m_colScaled[i]));
    for (int i = 0; i < static_cast<int>(m_rowScaled.size()); ++i)
        m_rowEdges[i] = static_cast<DWORD>(std::max(0, m_rowScaled[i]));
}

BOOL CTableObj::FitGridToRect(const RECT& rect)
{
    // The rectangle is taken first, and contents are placed on the grid scaled into it. Unlike
    // Layout, nothing is fitted here and lines only grow.
    m_rect = Normalized(rect);
    PlaceContents();
    const CRect inset = GetInsetRect();
    if (inset.Width() > 0 && inset.Height() > 0)
    {
        AdoptScaledEdges();
        SizeEdges(true, SizeMode::Grow);
        SizeEdges(false, SizeMode::Grow);
        RectFromEdges();
    }
    PlaceContents();
    return TRUE;
}

BOOL CTableObj::SetRect(const RECT& rect)
{
    const CRect normal = Normalized(rect);
    // An unchanged rectangle causes no layout and reports FALSE.
    if (normal == m_rect)
        return FALSE;
    m_rect = normal;
    Layout(true);
    return TRUE;
}
