#include "objects/TableObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "gdi/Rgn.h"
#include "objects/PatternStrip.h"
#include "objects/PicturePattern.h"
#include "objects/RecordIo.h"
#include "objects/TextObj.h"
#include "objects/TlDrawTools.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(CTableObj, CTlObj, 0)

namespace
{
// Restores the table version that outer tables' cells read with.
class TableVersionScope
{
public:
    explicit TableVersionScope(int version) : m_saved(CTableCell::LoadingTableVersion())
    {
        CTableCell::LoadingTableVersion() = version;
    }
    ~TableVersionScope() { CTableCell::LoadingTableVersion() = m_saved; }
    TableVersionScope(const TableVersionScope&) = delete;
    TableVersionScope& operator=(const TableVersionScope&) = delete;

private:
    int m_saved;
};

// A grid larger than this is not a label's table; it is refused rather
// than laid out.
constexpr int kMaxGridLines = 4096;
} // namespace

CTableObj::CTableObj()
{
    ApplyPanel(tlattr::kAll);
}

CTableObj::~CTableObj() = default;

BOOL CTableObj::ApplyPanel(UINT mask, int value, CTlPanel* panel)
{
    if (panel == nullptr)
        panel = GetPanel();
    BOOL result = FALSE;
    if (mask != tlattr::kAllPanel)
        result = CTlObj::ApplyPanel(mask, value, panel);
    if (m_logpen.lopnStyle != 5)
        m_logpen.lopnStyle = 6;
    if (auto* table = dynamic_cast<CTablePanel*>(panel);
        table && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
    {
        TakeGrid(table->m_nNumClm, table->m_nNumRow, table->m_nAutoSize, table->m_nKeepSize);
        result = TRUE;
    }
    return result;
}

void CTableObj::TakeGrid(int cols, int rows, int autoSize, int keepSize)
{
    cols = std::clamp(cols, 1, kMaxGridLines);
    rows = std::clamp(rows, 1, kMaxGridLines);
    m_bAutoSize = autoSize;
    m_bKeepSize = keepSize;
    if (cols == m_nCols && rows == m_nRows && m_colEdges.GetSize() == cols + 1 &&
        m_rowEdges.GetSize() == rows + 1)
        return;
    m_nCols = cols;
    m_nRows = rows;
    m_colEdges.SetSize(m_nCols + 1);
    m_rowEdges.SetSize(m_nRows + 1);
    if (!GetNormalRect().IsRectEmpty())
        SplitEvenly();
    RebuildCells();
}

BOOL CTableObj::CopyAttributes(const CTlObj* from, UINT mask)
{
    if (from == nullptr)
        return FALSE;
    BOOL result = FALSE;
    if (static_cast<int>(mask) >= 0 || mask == tlattr::kAll)
        result = CTlObj::CopyAttributes(from, mask);
    if (m_logpen.lopnStyle != PS_NULL)
        m_logpen.lopnStyle = PS_INSIDEFRAME;
    if (const auto* table = dynamic_cast<const CTableObj*>(from); table && table != this)
    {
        TakeGrid(table->m_nCols, table->m_nRows, table->m_bAutoSize, table->m_bKeepSize);
        if (!GetNormalRect().IsRectEmpty())
            Layout();
        result = TRUE;
    }
    return result;
}

void CTableObj::StoreToPanel(UINT mask, int which, CTlPanel* panel) const
{
    if (panel == nullptr)
        panel = GetPanel();
    if (mask != tlattr::kAllPanel)
        CTlObj::StoreToPanel(mask, which, panel);
    if (auto* table = dynamic_cast<CTablePanel*>(panel);
        table && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
    {
        table->m_nNumClm = m_nCols;
        table->m_nNumRow = m_nRows;
        table->m_nAutoSize = m_bAutoSize;
        table->m_nKeepSize = m_bKeepSize;
    }
}

CTlObj* CTableObj::Clone() const
{
    CTlObj* copy = CTlObj::Clone();
    if (auto* table = dynamic_cast<CTableObj*>(copy))
        table->m_nCurrentCell = m_nCurrentCell;
    return copy;
}

void CTableObj::SetStateByte(BYTE state)
{
    CTlObj::SetStateByte(state);
    for (auto& cell : m_cells)
        if (cell->m_pContent)
            cell->m_pContent->SetStateByte(state);
}

CTableCell* CTableObj::GetCell(int col, int row) const
{
    for (const auto& cell : m_cells)
        if (cell->m_nCol == col && cell->m_nRow == row)
            return cell.get();
    return nullptr;
}

void CTableObj::RebuildCells()
{
    std::erase_if(m_cells,
                  [this](const auto& cell)
                  {
                      return cell->m_nCol < 1 || cell->m_nRow < 1 || cell->m_nCol > m_nCols ||
                             cell->m_nRow > m_nRows;
                  });
    std::vector<BYTE> marks(static_cast<size_t>(m_nCols) * m_nRows, 0);
    auto mark = [&](int col, int row) -> BYTE& { return marks[(row - 1) * m_nCols + (col - 1)]; };
    for (const auto& cell : m_cells)
        mark(cell->m_nCol, cell->m_nRow) = 1;
    for (const auto& cell : m_cells)
    {
        const int lastCol = std::min(m_nCols, cell->m_nCol + std::max(cell->m_nColSpan, 1) - 1);
        const int lastRow = std::min(m_nRows, cell->m_nRow + std::max(cell->m_nRowSpan, 1) - 1);
        for (int row = cell->m_nRow; row <= lastRow; ++row)
            for (int col = cell->m_nCol; col <= lastCol; ++col)
                if (row != cell->m_nRow || col != cell->m_nCol)
                    mark(col, row) = 2;
    }
    std::erase_if(m_cells, [&](const auto& cell) { return mark(cell->m_nCol, cell->m_nRow) == 2; });
    for (int row = 1; row <= m_nRows; ++row)
        for (int col = 1; col <= m_nCols; ++col)
            if (mark(col, row) == 0)
            {
                m_cells.push_back(std::make_unique<CTableCell>(col, row));
                m_cells.back()->m_pTable = this;
            }
}

void CTableObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsLoading())
    {
        const UINT schema = ar.GetObjectSchema();
        if (schema != static_cast<UINT>(-1) && schema > 1)
            ThrowBadSchema(ar);
    }
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << kRecordVersion << static_cast<WORD>(m_bAutoSize) << static_cast<WORD>(m_bKeepSize)
           << m_nCols << m_nRows;
        m_colEdges.Serialize(ar);
        m_rowEdges.Serialize(ar);
        ar.WriteCount(m_cells.size());
        for (const auto& cell : m_cells)
            ar.WriteObject(cell.get());
        ar << DWORD{0};
        return;
    }
    const WORD version = LoadWord(ar);
    m_bAutoSize = LoadShort(ar);
    if (version > 99)
        m_bKeepSize = LoadShort(ar);
    m_nCols = LoadInt(ar);
    m_nRows = LoadInt(ar);
    if (m_nCols < 1 || m_nRows < 1 || m_nCols > kMaxGridLines || m_nRows > kMaxGridLines)
        ThrowBadIndex(ar);
    m_colEdges.Serialize(ar);
    m_rowEdges.Serialize(ar);
    m_cells.clear();
    {
        TableVersionScope scope(version);
        const DWORD_PTR count = ar.ReadCheckedCount(2);
        for (DWORD_PTR i = 0; i < count; ++i)
        {
            auto* cell = ar.ReadObjectAs<CTableCell>();
            if (cell == nullptr || ar.LastReadWasReference())
                ThrowBadIndex(ar);
            m_cells.emplace_back(cell);
            cell->m_pTable = this;
            if (cell->m_pContent)
                cell->m_pContent->m_pOwner = this;
        }
    }
    LoadDword(ar);
    // Edges that don't match the grid (a damaged record) are split anew.
    if (m_colEdges.GetSize() != m_nCols + 1 || m_rowEdges.GetSize() != m_nRows + 1)
        SplitEvenly();
    Layout();
}

int CTableObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 5:
        if (out)
            *static_cast<RECT*>(out) = GetNormalRect();
        return 1;
    case 12:
    case 15:
    case 27:
        for (const auto& cell : m_cells)
            if (cell->m_pContent)
                if (int answer = cell->m_pContent->QueryState(code, arg, out))
                    return answer;
        return 0;
    case 6:
        Layout();
        return 1;
    case 16:
        if (arg == 0)
            return CTlObj::QueryState(code, arg, out);
        if (m_logpen.lopnWidth.x != 0)
            return 0;
        for (const auto& cell : m_cells)
            if (cell->m_pContent && !cell->m_pContent->QueryState(16, arg))
                return 0;
        return 1;
    case 19:
        return out && CellAt(*static_cast<POINT*>(out)) ? 1 : 0;
    case 20:
        // 0: the current cell's content into `out`; 1: the content under
        // the point a TableContentAtPoint carries; 2: whether the handle
        // in `out` is a cell's.
        if (arg == 0 && out)
        {
            const CTableCell* cell = GetCurrentCell();
            *static_cast<CTlObj**>(out) = cell ? cell->m_pContent.get() : nullptr;
            return cell && cell->m_pContent ? 1 : 0;
        }
        if (arg == 1 && out)
        {
            auto* query = static_cast<TableContentAtPoint*>(out);
            const CTableCell* cell = CellAt(query->point);
            query->content = cell ? cell->m_pContent.get() : nullptr;
            return query->content ? 1 : 0;
        }
        if (arg == 2 && out)
            return IsCellHandle(*static_cast<int*>(out)) ? 1 : 0;
        return 0;
    case 22:
        return 65;
    case 23:
        if (!m_bChanged)
            return 0;
        for (const auto& cell : m_cells)
            if (cell->m_pContent)
                return 0;
        return 4;
    case 24:
        return 1;
    case 30:
        return 4;
    case 2:
    case 28:
    case 29:
        return 0;
    default:
        return CTlObj::QueryState(code, arg, out);
    }
}

int CTableObj::MinimumCellSize() const
{
    const int w = m_logpen.lopnWidth.x;
    return w == 0 ? 2 : 2 * ((w + 1) / 2 + 30) + 2;
}

CRect CTableObj::GetInsetRect() const
{
    CRect r = GetNormalRect();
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
    const int last = std::clamp(cell.m_nCol + std::max(cell.m_nColSpan, 1) - 1, first, m_nCols);
    const int bottom = std::clamp(cell.m_nRow + std::max(cell.m_nRowSpan, 1) - 1, top, m_nRows);
    return LocalToPage(CRect(m_colScaled[first - 1], m_rowScaled[top - 1], m_colScaled[last],
                             m_rowScaled[bottom]));
}

CRect CTableObj::GetContentArea(const CTableCell& cell, bool roomy) const
{
    CRect area = GetCellRect(cell);
    const int w = m_logpen.lopnWidth.x;
    const int inset = w == 0 ? 1 : (w + 1) / 2 + (roomy ? 31 : 11);
    area.DeflateRect(inset, inset);
    return area;
}

void CTableObj::SplitEvenly()
{
    const CRect r = GetInsetRect();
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
    return columns != IsTurned() ? r.Width() : r.Height();
}

void CTableObj::FitInto(CTlObj& content, const CRect& area)
{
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
        if (dynamic_cast<CTextObj*>(content) == nullptr)
            FitInto(*content, area);
        else
            content->SetRect(area);
    }
}

void CTableObj::SizeEdges(bool columns, SizeMode mode)
{
    CDWordArray& edges = columns ? m_colEdges : m_rowEdges;
    const int n = columns ? m_nCols : m_nRows;
    if (edges.GetSize() != n + 1)
        return;
    const int w = m_logpen.lopnWidth.x;
    const long long margin = w == 0 ? 0 : 2 * ((w + 1) / 2 + 10);
    std::vector<long long> present(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        present[i] = static_cast<int>(edges[i]);
    constexpr long long kUnknown = -1;
    std::vector<long long> end(static_cast<size_t>(n) + 1, kUnknown);
    end[0] = 0;
    for (int i = 1; i <= n; ++i)
    {
        long long wanted = kUnknown;
        long long wantedEmpty = kUnknown; // measuring: where only empty cells end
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
            else if (content != nullptr)
                wanted = std::max(wanted, start + 1 + need);
            else
                wantedEmpty = std::max(wantedEmpty, start + span);
        }
        if (wanted == kUnknown)
            wanted = wantedEmpty;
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
    return static_cast<LONG>(std::clamp<long long>(value, -kMost, kMost));
}

// The table's width and height on the page from its edges and pen. A
// damaged record's edges can reach past any label: the sizes are worked out
// wide and held within the coordinates a record keeps.
std::pair<LONG, LONG> CTableObj::ExtentFromEdges() const
{
    const long long inset = (static_cast<long long>(m_logpen.lopnWidth.x) + 1) / 2;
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
    Invalidate();
    const bool fitted = !m_bAutoSize || fitContents;
    if (fitted)
        FitContents();
    ScaleEdges();
    const CRect inset = GetInsetRect();
    // A table still without an area (being created) has nothing to size.
    if (inset.Width() > 0 && inset.Height() > 0)
    {
        AdoptScaledEdges();
        const SizeMode mode = fitted ? SizeMode::Grow : SizeMode::Measure;
        SizeEdges(true, mode);
        SizeEdges(false, mode);
        RectFromEdges();
    }
    PlaceContents();
    Invalidate();
}

void CTableObj::AdoptScaledEdges()
{
    for (int i = 0; i < static_cast<int>(m_colScaled.size()); ++i)
        m_colEdges[i] = static_cast<DWORD>(std::max(0, m_colScaled[i]));
    for (int i = 0; i < static_cast<int>(m_rowScaled.size()); ++i)
        m_rowEdges[i] = static_cast<DWORD>(std::max(0, m_rowScaled[i]));
}

BOOL CTableObj::FitGridToRect(const RECT& rect, int anchorHandle)
{
    const CRect asked = Normalized(rect);
    m_rect = asked;
    const POINT anchor = CTlObj::GetHandlePoint(anchorHandle, 0);
    PlaceContents();
    const CRect inset = GetInsetRect();
    if (inset.Width() > 0 && inset.Height() > 0)
    {
        AdoptScaledEdges();
        SizeEdges(true, SizeMode::Grow);
        SizeEdges(false, SizeMode::Grow);
        RectFromEdges();
    }
    if (anchorHandle >= 1 && anchorHandle <= 8)
    {
        const POINT now = CTlObj::GetHandlePoint(anchorHandle, 0);
        m_rect.OffsetRect(anchor.x - now.x, anchor.y - now.y);
    }
    PlaceContents();
    return TRUE;
}

BOOL CTableObj::SetRect(const RECT& rect)
{
    const CRect normal = Normalized(rect);
    if (normal == m_rect)
        return FALSE;
    m_rect = normal;
    Layout(true);
    return TRUE;
}

BOOL CTableObj::SetRotation(int degrees)
{
    const int before = m_nRotation;
    if (!CTlObj::SetRotation(degrees))
        return FALSE;
    const int turn = m_nRotation - before;
    for (auto& cell : m_cells)
        if (CTlObj* content = cell->m_pContent.get())
            content->SetRotation(((content->m_nRotation + turn) % 360 + 360) % 360);
    PlaceContents();
    return TRUE;
}

void CTableObj::Notify(int count)
{
    for (auto& cell : m_cells)
        if (CTlObj* content = cell->m_pContent.get())
            content->Notify(count);
    Layout();
}

void CTableObj::SetDocument(ILabelDocument* doc)
{
    CTlObj::SetDocument(doc);
    for (auto& cell : m_cells)
        if (CTlObj* content = cell->m_pContent.get())
            content->SetDocument(doc);
}

void CTableObj::Invalidate(ILabelView* view)
{
    CTlObj::Invalidate(view);
    if (view == nullptr && m_pDoc != nullptr)
        m_pDoc->UpdateObjectViews(this, ILabelDocument::kHintLayout);
}

void CTableObj::ClearValue()
{
    CTlObj::ClearValue();
    for (auto& cell : m_cells)
        if (CTlObj* content = cell->m_pContent.get())
            content->ClearValue();
}

BOOL CTableObj::FitToRect(const RECT& rect, int mode, int anchorHandle)
{
    if (mode == 1)
        return CTlObj::FitToRect(rect, mode, anchorHandle);
    if (mode == 2)
        return FitGridToRect(rect, anchorHandle);
    return SetRect(rect);
}

BOOL CTableObj::SetMergeField(int field)
{
    for (auto& cell : m_cells)
        if (CTlObj* content = cell->m_pContent.get(); content && content->IsBound())
            content->SetMergeField(field);
    Layout();
    return TRUE;
}

void CTableObj::FillFromMergeField(const ILabelMergeFields& fields, BOOL names)
{
    for (auto& cell : m_cells)
    {
        CTlObj* content = cell->m_pContent.get();
        if (content == nullptr || !content->IsBound())
            continue;
        if (content->m_nMergeField > fields.GetMergeFieldCount())
            content->SetMergeField(0);
        else
            content->FillFromMergeField(fields, names);
    }
    Layout();
}

BOOL CTableObj::ReplaceData(CFile* file, int kind, const BYTE* data)
{
    if (kind == CCsvClipReader::GetFormatId())
    {
        CCsvClipReader reader;
        if (!reader.Read(data))
            return FALSE;
        PasteCsv(reader, m_pDoc == nullptr);
        return TRUE;
    }
    BOOL taken = FALSE;
    const ULONGLONG start = file ? file->GetPosition() : 0;
    for (auto& cell : m_cells)
    {
        CTlObj* content = cell->m_pContent.get();
        if (content == nullptr)
            continue;
        if (file == nullptr)
        {
            if (content->ReplaceData(nullptr, kind, data))
                taken = TRUE;
            continue;
        }
        int takers = 0;
        if (!content->QueryState(27, kind, &takers))
            continue;
        // Every content that takes the data reads it from the start.
        file->Seek(static_cast<LONGLONG>(start), CFile::begin);
        const CRect before = content->GetNormalRect();
        if (!content->ReplaceData(file, kind, data))
            continue;
        taken = TRUE;
        if (content->QueryState(22) == 85)
            FitInto(*content, before);
        if (takers < 2)
            break;
    }
    if (taken)
        Layout();
    return taken;
}

BOOL CTableObj::Ungroup(CTlObjList& list)
{
    if (m_logpen.lopnWidth.x != 0)
        return FALSE;
    ScaleEdges();
    CTlObj* after = this;
    for (auto& cell : m_cells)
    {
        std::unique_ptr<CTlObj> content = std::move(cell->m_pContent);
        if (content == nullptr || content->QueryState(16, 1))
            continue;
        content->MoveBy(0, GetCellRect(*cell).top - content->GetNormalRect().top);
        // A text in the last column was told so here; what it did with that
        // is not known, so it is not told.
        content->m_pOwner = nullptr;
        CTlObj* loose = content.release();
        list.InsertAfter(after, loose);
        after = loose;
    }
    return TRUE;
}

BOOL CTableObj::MoveBy(int dx, int dy)
{
    if (!CTlObj::MoveBy(dx, dy))
        return FALSE;
    PlaceContents();
    return TRUE;
}

void CTableObj::DrawCellLines(CDC* dc, const CRect& cell, int width, COLORREF colour,
                              bool widenThin) const
{
    SIZE device{width, width};
    dc->LPtoDP(&device);
    if (std::abs(device.cx) > 7)
    {
        // Wide lines as bars of the pen's width centred on the lines.
        CBrush bar(colour);
        const int half = width / 2;
        const CRect bars[4] = {
            {cell.left - half, cell.top - half, cell.right + width - half, cell.top + width - half},
            {cell.left - half, cell.bottom - half, cell.right + width - half,
             cell.bottom + width - half},
            {cell.left - half, cell.top - half, cell.left + width - half,
             cell.bottom + width - half},
            {cell.right - half, cell.top - half, cell.right + width - half,
             cell.bottom + width - half},
        };
        for (const CRect& b : bars)
            dc->FillRect(&b, &bar);
        return;
    }
    // Thin lines on a printer that rounds them away (the caller's flag
    // 0x800) get one unit more and are stroked as paths, whose width the
    // device does not round down.
    const bool widen = widenThin && width <= 5;
    if (widen)
        ++width;
    CPen pen;
    if (width <= 1)
    {
        pen.CreatePen(PS_SOLID, 0, colour);
    }
    else
    {
        const LOGBRUSH brush{BS_SOLID, colour, 0};
        pen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, width, &brush);
    }
    CPen* old = dc->SelectObject(&pen);
    const auto pair = [dc, widen](POINT a, POINT b, POINT c, POINT d)
    {
        if (widen)
            dc->BeginPath();
        dc->MoveTo(a);
        dc->LineTo(b);
        dc->MoveTo(c);
        dc->LineTo(d);
        if (widen)
        {
            dc->EndPath();
            dc->StrokePath();
        }
    };
    pair({cell.left, cell.top}, {cell.right, cell.top}, {cell.left, cell.bottom},
         {cell.right, cell.bottom});
    pair({cell.left, cell.top}, {cell.left, cell.bottom}, {cell.right, cell.top},
         {cell.right, cell.bottom});
    dc->SelectObject(old);
}

void CTableObj::FillCell(CDC* dc, const CRect& cell, const LOGBRUSH& own) const
{
    const bool ownFill = own.lbStyle == 3 || CPicturePattern::IsPictureBrush(own);
    const LOGBRUSH& fill = ownFill ? own : m_logbrush;
    if (!ownFill && fill.lbStyle != 3 && fill.lbStyle != BS_SOLID &&
        !CPicturePattern::IsPictureBrush(fill))
        return;
    CRgn region;
    CRect device(cell);
    dc->LPtoDP(&device);
    device.NormalizeRect();
    region.CreateRectRgnIndirect(&device);
    if (CPicturePattern::IsPictureBrush(fill))
    {
        // The picture is laid from the table's corner, so that it moves
        // with the table and runs on from cell to cell.
        CRect table = GetNormalRect();
        dc->LPtoDP(&table);
        table.NormalizeRect();
        CPicturePattern::FillRegion(dc, &region, fill, table.BottomRight());
    }
    else if (fill.lbStyle == 3)
    {
        const COLORREF oldText = ownFill ? dc->SetTextColor(fill.lbColor) : 0;
        CPatternStrip::FillRegion(dc, &region, static_cast<int>(fill.lbHatch));
        if (ownFill)
            dc->SetTextColor(oldText);
    }
    else if (CBrush* brush = dc->GetCurrentBrush())
    {
        dc->FillRgn(&region, brush);
    }
}

void CTableObj::Draw(CDC* dc, UINT flags)
{
    // The rectangle may have moved or turned since the last layout.
    ScaleEdges();
    if (QueryState(23) && !(flags & 0x20))
    {
        // Still waiting for its data: a grey frame just outside.
        CRect device = GetNormalRect();
        dc->LPtoDP(&device);
        device.NormalizeRect();
        device.InflateRect(2, 2);
        const int saved = dc->SaveDC();
        dc->SetMapMode(MM_TEXT);
        dc->SetWindowOrg(0, 0);
        dc->SetViewportOrg(0, 0);
        CBrush grey(RGB(128, 128, 128));
        dc->FrameRect(&device, &grey);
        device.DeflateRect(1, 1);
        dc->FrameRect(&device, &grey);
        dc->RestoreDC(saved);
    }
    {
        CTlDrawTools tools;
        tools.Select(dc, *this, flags, true);
        LOGPEN pen{};
        if (CPen* current = dc->GetCurrentPen())
            current->GetLogPen(&pen);
        const bool nullPen = m_logpen.lopnStyle == PS_NULL;
        const bool printing = dc->IsPrinting() || (flags & 0x10000);
        COLORREF lineColour = pen.lopnColor;
        if (nullPen)
        {
            const COLORREF back = dc->GetBkColor();
            const bool any192 =
                GetRValue(back) == 192 || GetGValue(back) == 192 || GetBValue(back) == 192;
            lineColour = any192 ? RGB(128, 128, 128) : RGB(192, 192, 192);
        }
        const bool lines = !nullPen || !printing;
        const bool widenThin = dc->IsPrinting() && (flags & 0x800);
        for (const auto& cell : m_cells)
        {
            const CRect r = GetCellRect(*cell);
            FillCell(dc, r, cell->m_fill);
            if (lines)
                DrawCellLines(dc, r, m_logpen.lopnWidth.x, lineColour, widenThin);
        }
    }
    for (const auto& cell : m_cells)
    {
        CTlObj* content = cell->m_pContent.get();
        if (content == nullptr)
            continue;
        if (flags & 0x10000)
        {
            const int kind = content->QueryState(30);
            if (kind != 0 && kind != 4)
                continue;
        }
        content->Draw(dc, flags & ~UINT{1});
    }
    CTlObj::Draw(dc, flags);
}

void CTableObj::PasteCsv(const CCsvClipReader& reader, bool newTable)
{
    int firstCol = 1;
    int firstRow = 1;
    if (const CTableCell* current = GetCurrentCell(); current && !newTable)
    {
        firstCol = current->m_nCol;
        firstRow = current->m_nRow;
    }
    if (newTable)
    {
        if (GetNormalRect().IsRectEmpty())
            m_rect.InflateRect(720, 720);
        m_nCols = std::clamp(reader.GetColumnCount(), 1, kMaxGridLines);
        m_nRows = std::clamp(reader.GetLineCount(), 1, kMaxGridLines);
        StoreToPanel(tlattr::kAllPanel);
        SplitEvenly();
        RebuildCells();
    }
    Layout();
    for (int row = 0; row < reader.GetLineCount(); ++row)
        for (int col = 0; col < reader.GetColumnCount(); ++col)
        {
            CTableCell* cell = GetCell(firstCol + col, firstRow + row);
            if (cell == nullptr)
                continue;
            cell->m_pContent.reset();
            const CString text = reader.GetCell(row, col);
            if (!text.IsEmpty())
                CreateCellText(*cell, text, false);
        }
    Layout();
}

CTextObj* CTableObj::CreateCellText(CTableCell& cell, const CString& text, bool keepArea)
{
    if (cell.m_pContent != nullptr)
        return nullptr;
    auto content = std::make_unique<CTextObj>();
    // With AutoSize the text keeps its own size (only ever shrinking to
    // its line) and the grid follows it; without, it has a fixed frame that
    // the cell's area scales.
    if (m_bAutoSize)
        content->SwitchToAutoSize();
    else
        content->SetFixedFrame();
    content->m_nBaseSize = kCellTextSize;
    int rotation = m_nRotation;
    if (content->m_bVertical)
        rotation += 90;
    content->m_nRotation = rotation % 360;
    CRect area = GetContentArea(cell);
    if (!keepArea)
    {
        // At most a line's length along the reading direction from the
        // area's start. The area's extent across the lines stays: fitting
        // a text to a frame with none would shrink it to its smallest size.
        if (content->m_nRotation == 90 || content->m_nRotation == 270)
            area.bottom = area.top + std::min(area.Height(), kMaxCellLine);
        else
            area.right = area.left + std::min(area.Width(), kMaxCellLine);
    }
    content->m_rect = area;
    content->m_pOwner = this;
    content->SetDocument(m_pDoc);
    content->SetPlainText(text);
    if (m_bAutoSize && !keepArea)
    {
        // Once sized, the frame closes round the text across the lines, as
        // a frame grown from a bare line would.
        const CRect bounds = content->GetTextBounds();
        CRect& frame = content->m_rect;
        if (content->m_nRotation == 90 || content->m_nRotation == 270)
            frame.right = frame.left + std::min(frame.Width(), bounds.Width());
        else
            frame.bottom = frame.top + std::min(frame.Height(), bounds.Height());
        content->LayOut();
    }
    CTextObj* made = content.get();
    cell.m_pContent = std::move(content);
    PlaceContent(cell);
    return made;
}

BOOL CTableObj::PasteFromClipboard(const IClipboardData& clipboard, bool newTable)
{
    CCsvClipReader reader;
    if (!reader.Read(clipboard))
        return FALSE;
    PasteCsv(reader, newTable);
    return TRUE;
}

int CTableObj::GetHandleCount(int mode) const
{
    return 8 + m_nCols + m_nRows + 2;
}

std::function<bool()>& CTableObj::CtrlKeyState()
{
    static std::function<bool()> state = [] { return false; };
    return state;
}

POINT CTableObj::PageToLocal(POINT point) const
{
    return ToLineFrame(point, LeadingCorner(GetInsetRect(), m_nRotation), m_nRotation);
}

bool CTableObj::IsCellHandle(int handle) const
{
    return handle >= 1024 && handle - 1024 < m_nCols * m_nRows;
}

POINT CTableObj::GetHandlePoint(int handle, int mode) const
{
    if (handle >= 1 && handle <= 8)
        return CTlObj::GetHandlePoint(handle, mode);
    if (m_colScaled.size() != static_cast<size_t>(m_nCols) + 1 ||
        m_rowScaled.size() != static_cast<size_t>(m_nRows) + 1)
        return CTlObj::GetHandlePoint(9, mode);
    const int width = m_colScaled.back();
    const int height = m_rowScaled.back();
    POINT local{width / 2, height / 2};
    if (handle >= ColumnLineHandle(0) && handle <= ColumnLineHandle(m_nCols))
        local = {m_colScaled[handle - ColumnLineHandle(0)], height / 2};
    else if (handle >= RowLineHandle(0) && handle <= RowLineHandle(m_nRows))
        local = {width / 2, m_rowScaled[handle - RowLineHandle(0)]};
    else if (IsCellHandle(handle))
    {
        const int col = (handle - 1024) % m_nCols + 1;
        const int row = (handle - 1024) / m_nCols + 1;
        local = {(m_colScaled[col - 1] + m_colScaled[col]) / 2,
                 (m_rowScaled[row - 1] + m_rowScaled[row]) / 2};
    }
    return LocalToPage(CRect(local, local)).TopLeft();
}

RECT CTableObj::GetHandleRect(int handle, SIZE half, int mode) const
{
    const bool column = handle >= ColumnLineHandle(0) && handle <= ColumnLineHandle(m_nCols);
    const bool row = handle >= RowLineHandle(0) && handle <= RowLineHandle(m_nRows);
    if (!column && !row)
    {
        if (handle >= 1 && handle <= 8)
            return CTlObj::GetHandleRect(handle, half, mode);
        const POINT p = GetHandlePoint(handle, mode);
        return RECT{p.x, p.y, p.x, p.y}; // cells are picked by their area
    }
    if (m_colScaled.empty() || m_rowScaled.empty())
        return RECT{0, 0, 0, 0};
    // A band along the whole line, as thick as half the pen (at least 10).
    int across = (m_logpen.lopnWidth.x + 1) / 2;
    if (across < 11)
        across = 10;
    CRect local;
    if (column)
    {
        const int x = m_colScaled[handle - ColumnLineHandle(0)];
        const int along = m_rowScaled.back() / 2;
        local = CRect(x - across, along - along, x + across, along + along);
    }
    else
    {
        const int y = m_rowScaled[handle - RowLineHandle(0)];
        const int along = m_colScaled.back() / 2;
        local = CRect(along - along, y - across, along + along, y + across);
    }
    return LocalToPage(local);
}

CTableCell* CTableObj::CellAt(POINT point) const
{
    if (m_colScaled.size() != static_cast<size_t>(m_nCols) + 1 ||
        m_rowScaled.size() != static_cast<size_t>(m_nRows) + 1)
        return nullptr;
    const POINT local = PageToLocal(point);
    const auto index = [](const std::vector<int>& edges, int at)
    {
        for (size_t i = 1; i < edges.size(); ++i)
            if (at >= edges[i - 1] && (at < edges[i] || (i + 1 == edges.size() && at == edges[i])))
                return static_cast<int>(i);
        return 0;
    };
    const int col = index(m_colScaled, local.x);
    const int row = index(m_rowScaled, local.y);
    if (col == 0 || row == 0)
        return nullptr;
    for (const auto& cell : m_cells)
    {
        const auto [firstCol, lastCol] = CellSpan(*cell, true);
        const auto [firstRow, lastRow] = CellSpan(*cell, false);
        if (col >= firstCol && col <= lastCol && row >= firstRow && row <= lastRow)
            return cell.get();
    }
    return nullptr;
}

int CTableObj::HitTest(POINT point, SIZE half, int mode) const
{
    const auto inside = [&point](const CRect& r)
    { return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom; };
    if (mode != 2)
    {
        if (mode == 1)
            for (int handle = 8; handle >= 1; --handle)
                if (inside(CRect(CTlObj::GetHandleRect(handle, half, mode))))
                    return handle;
        return inside(GetNormalRect()) ? 1 : 0;
    }
    const int handle = CTlObj::HitTest(point, half, mode);
    if (handle >= ColumnLineHandle(0) && handle <= RowLineHandle(m_nRows))
    {
        // Inside a merged cell's content the cell wins over the lines
        // that run through it.
        bool inMerged = false;
        for (const auto& cell : m_cells)
            if ((cell->m_nColSpan != 1 || cell->m_nRowSpan != 1) && inside(GetContentArea(*cell)))
                inMerged = true;
        if (!inMerged)
            return handle;
    }
    if (const CTableCell* cell = CellAt(point))
        return CellHandle(cell->m_nCol, cell->m_nRow);
    return 0;
}

BOOL CTableObj::MoveHandleTo(int handle, int x, int y)
{
    if (handle >= 1 && handle <= 8)
        return CTlObj::MoveHandleTo(handle, x, y);
    const bool column = handle >= ColumnLineHandle(0) && handle <= ColumnLineHandle(m_nCols);
    const bool row = handle >= RowLineHandle(0) && handle <= RowLineHandle(m_nRows);
    if (!column && !row)
        return FALSE;
    ScaleEdges();
    const POINT local = PageToLocal(POINT{x, y});
    const int line = column ? handle - ColumnLineHandle(0) : handle - RowLineHandle(0);
    const int at = column ? m_colScaled[line] : m_rowScaled[line];
    return MoveLine(column, line, (column ? local.x : local.y) - at, CtrlKeyState()());
}

BOOL CTableObj::MoveLine(bool column, int line, int offset, bool ctrl)
{
    const int moved = ShiftLine(column, line, offset, ctrl);
    if (moved == 0)
        return FALSE;
    SizeEdges(column, SizeMode::GrowInPlace);
    RectAfterLineMove(column, line, moved, ctrl);
    PlaceContents();
    return TRUE;
}

int CTableObj::ShiftLine(bool column, int line, int offset, bool ctrl)
{
    CDWordArray& edges = column ? m_colEdges : m_rowEdges;
    const int n = column ? m_nCols : m_nRows;
    if (line < 0 || line > n || edges.GetSize() != n + 1)
        return 0;
    std::vector<long long> e(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        e[i] = static_cast<int>(edges[i]);
    const long long m = MinimumCellSize();
    const long long old = e[line];
    e[line] += offset;
    if (!ctrl && line < n)
        e[line] = std::min(e[line], e[line + 1] - m);
    if (line > 0)
        e[line] = std::max(e[line], e[line - 1] + m);
    if (!ctrl && line < n && e[line + 1] < e[line] + m)
        e[line] = old;
    if (ctrl && line > 0)
        for (int i = line + 1; i <= n; ++i)
            e[i] += e[line] - old;
    const long long origin = e[0];
    for (int i = 0; i <= n; ++i)
        edges[i] = static_cast<DWORD>(std::max<long long>(0, e[i] - origin));
    return static_cast<int>(e[line] - old);
}

void CTableObj::RectAfterLineMove(bool column, int line, int moved, bool ctrl)
{
    const int n = column ? m_nCols : m_nRows;
    // The rectangle follows the edges from its top-left corner. A moved
    // line on the table's left or top side in the page moves the table.
    const auto [width, height] = ExtentFromEdges();
    CRect r = GetNormalRect();
    r.right = r.left + width;
    r.bottom = r.top + height;
    enum Side
    {
        kTop,
        kRight,
        kBottom,
        kLeft,
        kNone
    };
    int side = kNone;
    if (line == 0)
        side = column ? kLeft : kTop;
    else if (line == n || ctrl)
        side = column ? kRight : kBottom;
    const int rotation = ((m_nRotation % 360) + 360) % 360;
    if (side != kNone)
        side = (side + rotation / 90) % 4;
    if (side == kLeft)
        r.OffsetRect(rotation == 0 || rotation == 270 ? moved : -moved, 0);
    else if (side == kTop)
        r.OffsetRect(0, rotation == 0 || rotation == 90 ? moved : -moved);
    m_rect = r;
}

void CTableObj::TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out)
{
    if (handle >= 1 && handle <= 8)
    {
        // Resizing rescales the columns and rows: the feedback is the
        // rectangle, and the edges are never touched.
        TrackRectangle(dc, handle, x, y, out);
        return;
    }
    if (IsCellHandle(handle))
    {
        // The cell's content, as it would lie centred on the point.
        const CTableCell* cell =
            GetCell((handle - 1024) % m_nCols + 1, (handle - 1024) / m_nCols + 1);
        if (cell == nullptr || cell->m_pContent == nullptr)
            return;
        CRect shape = cell->m_pContent->GetNormalRect();
        shape.OffsetRect(x - shape.CenterPoint().x, y - shape.CenterPoint().y);
        if (dc != nullptr)
            cell->m_pContent->DrawShape(dc, shape);
        if (out != nullptr)
            *out = shape;
        return;
    }
    const bool column = handle >= ColumnLineHandle(0) && handle <= ColumnLineHandle(m_nCols);
    const bool row = handle >= RowLineHandle(0) && handle <= RowLineHandle(m_nRows);
    if (!column && !row)
        return;
    // The line moves on copies: the edges, the rectangle and the drawn
    // edges go back as they were, and nothing is laid out.
    const CDWordArray colEdges = m_colEdges;
    const CDWordArray rowEdges = m_rowEdges;
    const CRect rect = m_rect;
    const std::vector<int> colScaled = m_colScaled;
    const std::vector<int> rowScaled = m_rowScaled;
    ScaleEdges();
    const int line = column ? handle - ColumnLineHandle(0) : handle - RowLineHandle(0);
    if (static_cast<size_t>(line) < (column ? m_colScaled.size() : m_rowScaled.size()))
    {
        const POINT local = PageToLocal(POINT{x, y});
        const int at = column ? m_colScaled[line] : m_rowScaled[line];
        const bool ctrl = CtrlKeyState()();
        const int moved = ShiftLine(column, line, (column ? local.x : local.y) - at, ctrl);
        RectAfterLineMove(column, line, moved, ctrl);
        ScaleEdges();
        const CRect outline = GetNormalRect();
        if (dc != nullptr && !m_colScaled.empty() && !m_rowScaled.empty())
        {
            // The moved line across the whole table, then the outline.
            const int edge = column ? m_colScaled[line] : m_rowScaled[line];
            const CRect across = LocalToPage(column ? CRect(edge, 0, edge, m_rowScaled.back())
                                                    : CRect(0, edge, m_colScaled.back(), edge));
            dc->MoveTo(across.left, across.top);
            dc->LineTo(across.right, across.bottom);
            const POINT corners[5] = {{outline.left, outline.top},
                                      {outline.right, outline.top},
                                      {outline.right, outline.bottom},
                                      {outline.left, outline.bottom},
                                      {outline.left, outline.top}};
            dc->Polyline(corners, 5);
        }
        if (out != nullptr)
            *out = outline;
    }
    m_colEdges.Copy(colEdges);
    m_rowEdges.Copy(rowEdges);
    m_rect = rect;
    m_colScaled = colScaled;
    m_rowScaled = rowScaled;
}

CTableCell* CTableObj::GetCurrentCell() const
{
    if (!IsCellHandle(m_nCurrentCell))
        return nullptr;
    const int col = (m_nCurrentCell - 1024) % m_nCols + 1;
    const int row = (m_nCurrentCell - 1024) / m_nCols + 1;
    if (CTableCell* cell = GetCell(col, row))
        return cell;
    // A position another cell spans stands for that cell.
    for (const auto& cell : m_cells)
    {
        const auto [firstCol, lastCol] = CellSpan(*cell, true);
        const auto [firstRow, lastRow] = CellSpan(*cell, false);
        if (col >= firstCol && col <= lastCol && row >= firstRow && row <= lastRow)
            return cell.get();
    }
    return nullptr;
}

BOOL CTableObj::WriteIni(BOOL enabled, LPCSTR file, LPCSTR section, int pageValue)
{
    IniSectionCounters counters;
    return WriteContentsIni(enabled, file, pageValue, counters);
}

BOOL CTableObj::WriteContentsIni(BOOL enabled, LPCSTR file, int pageValue,
                                 IniSectionCounters& counters)
{
    BOOL ok = TRUE;
    for (const auto& cell : m_cells)
    {
        CTlObj* content = cell->m_pContent.get();
        // An empty content has nothing to describe.
        if (content == nullptr || content->QueryState(16, 1) != 0)
            continue;
        CString section;
        switch (content->QueryState(30, pageValue))
        {
        case 0:
            continue;
        case 1:
            section.Format("Text%d", ++counters.text);
            break;
        case 2:
            section.Format("Image%d", ++counters.image);
            break;
        case 1024:
            section.Format("Barcode%d", ++counters.barcode);
            break;
        case 1026:
            section.Format("2DBarcode%d", ++counters.barcode2D);
            break;
        case 4:
            break;
        default:
            section = counters.previous;
            break;
        }
        counters.previous = section;
        if (!content->WriteIni(enabled, file, section.GetString(), pageValue))
            ok = FALSE;
    }
    return ok;
}

CString CTableObj::GetTypeName() const
{
    return objectstrings::Load(objectstrings::kTable);
}
