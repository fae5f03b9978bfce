/*
 * Gives the table its handles and hit testing. Beside the eight outline handles inherited from
 * CTlObj, each column line and each row line is a handle, and each grid position is a cell handle
 * numbered from 1024, row by row. Positions are worked out from m_colScaled and m_rowScaled in a
 * local frame anchored at the leading corner of the pen-inset rectangle for the table's rotation,
 * then converted with LocalToPage and PageToLocal. Dragging a line goes MoveHandleTo, then
 * MoveLine, then ShiftLine on the stored edges, after which the edges regrow, the rectangle
 * follows and the contents are placed again. TrackHandle runs the same shift on saved copies, only
 * to draw feedback. The scaled edges must number one more than the columns or rows, or the lookups
 * fall back or find nothing.
 */
#include "objects/TableObj.h"

#include "gdi/DC.h"

#include <algorithm>

int CTableObj::GetHandleCount(int mode) const
{
    // Eight outline handles, plus one per column line (m_nCols + 1) and one per row line (m_nRows
    // + 1). Cell handles are not counted and mode is not used: a 3 by 2 grid gives 8 + 4 + 3 = 15.
    return 8 + m_nCols + m_nRows + 2;
}

std::function<bool()>& CTableObj::CtrlKeyState()
{
    // One function shared by every table. MoveHandleTo and TrackHandle call it for the ctrl state,
    // and it answers false until another function is assigned through the returned reference.
    static std::function<bool()> state = [] { return false; };
    return state;
}

POINT CTableObj::PageToLocal(POINT point) const
{
    // Inverse of LocalToPage: a page point into the rotated frame anchored at the inset
    // rectangle's leading corner.
    return ToLineFrame(point, LeadingCorner(GetInsetRect(), m_nRotation), m_nRotation);
}

bool CTableObj::IsCellHandle(int handle) const
{
    // Cell handles are 1024 plus the zero-based position counted row by row, so they reach 1024 +
    // m_nCols * m_nRows - 1.
    return handle >= 1024 && handle - 1024 < m_nCols * m_nRows;
}

POINT CTableObj::GetHandlePoint(int handle, int mode) const
{
    if (handle >= 1 && handle <= 8)
        return CTlObj::GetHandlePoint(handle, mode);
    // Scaled edges that do not match the grid leave no line or cell to place, so the base point of
    // handle 9 is given instead.
    if (m_colScaled.size() != static_cast<size_t>(m_nCols) + 1 ||
        m_rowScaled.size() != static_cast<size_t>(m_nRows) + 1)
        return CTlObj::GetHandlePoint(9, mode);
    const int width = m_colScaled.back();
    const int height = m_rowScaled.back();
    // Starts at the table's centre, which a handle matching none of the cases below keeps.
    POINT local{width / 2, height / 2};
    if (handle >= ColumnLineHandle(0) && handle <= ColumnLineHandle(m_nCols))
        local = {m_colScaled[handle - ColumnLineHandle(0)], height / 2};
    else if (handle >= RowLineHandle(0) && handle <= RowLineHandle(m_nRows))
        local = {width / 2, m_rowScaled[handle - RowLineHandle(0)]};
    else if (IsCellHandle(handle))
    {
        // Decodes the handle as IsCellHandle counts it. With 3 columns, handle 1028 is position 4:
        // column 4 % 3 + 1 = 2, row 4 / 3 + 1 = 2. The point is the centre of that single grid
        // position, whatever a cell there spans.
        const int col = (handle - 1024) % m_nCols + 1;
        const int row = (handle - 1024) / m_nCols + 1;
        local = {(m_colScaled[col - 1] + m_colScaled[col]) / 2,
                 (m_rowScaled[row - 1] + m_rowScaled[row]) / 2};
    }
    // A one-point rectangle goes through LocalToPage so that rotation applies to it.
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
        // Runs from 0 to twice half the grid's height, so the band covers the whole line. With a
        // pen of 30 it is 15 either side of the line, 30 wide.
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
    // Finds the 1-based interval holding a coordinate, with the last edge counted as inside. Edges
    // {0, 100, 200} give 1 for 50, 2 for 100, 2 for 200, and 0 for 250 or -1.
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
    // The first cell whose clipped span covers the position wins; a position that no cell covers
    // gives null.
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
    // Modes other than 2 test only the eight outline handles, from 8 down and only in mode 1.
    // Otherwise they report 1 for any point inside the rectangle.
    if (mode != 2)
    {
        if (mode == 1)
            for (int handle = 8; handle >= 1; --handle)
                if (inside(CRect(CTlObj::GetHandleRect(handle, half, mode))))
                    return handle;
        return inside(GetNormalRect()) ? 1 : 0;
    }
    // The base test finds line handles. A line running through a merged cell's content area gives
    // way, so the merged cell can be picked.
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
    // Reported with the cell's own starting column and row, so any point inside a merged cell
    // gives the same handle.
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
    // The line's current place comes from freshly scaled edges, and the offset is the pointer's
    // distance from it in the local frame.
    ScaleEdges();
    const POINT local = PageToLocal(POINT{x, y});
    const int line = column ? handle - ColumnLineHandle(0) : handle - RowLineHandle(0);
    const int at = column ? m_colScaled[line] : m_rowScaled[line];
    return MoveLine(column, line, (column ? local.x : local.y) - at, CtrlKeyState()());
}

BOOL CTableObj::MoveLine(bool column, int line, int offset, bool ctrl)
{
    // Nothing moved, whether clamped away or from bad input, leaves the table as it was and
    // reports FALSE.
    const int moved = ShiftLine(column, line, offset, ctrl);
    if (moved == 0)
        return FALSE;
    // The order matters. Edges first grow around the contents, then the rectangle follows the
    // final edges, and only then are the contents moved onto the new grid.
    SizeEdges(column, SizeMode::GrowInPlace);
    RectAfterLineMove(column, line, moved, ctrl);
    PlaceContents();
    return TRUE;
}

int CTableObj::ShiftLine(bool column, int line, int offset, bool ctrl)
{
    CDWordArray& edges = column ? m_colEdges : m_rowEdges;
    const int n = column ? m_nCols : m_nRows;
    // The stored edges must match the grid; otherwise nothing moves.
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
    // If the neighbours are closer than two minimums, both clamps cannot hold and the line stays
    // where it was.
    if (!ctrl && line < n && e[line + 1] < e[line] + m)
        e[line] = old;
    // With ctrl, later lines keep their distances, so the following cells keep their sizes and the
    // table grows or shrinks.
    if (ctrl && line > 0)
        for (int i = line + 1; i <= n; ++i)
            e[i] += e[line] - old;
    const long long origin = e[0];
    for (int i = 0; i <= n; ++i)
        edges[i] = static_cast<DWORD>(std::max<long long>(0, e[i] - origin));
    // The move as made before rebasing, which can be smaller than the offset asked for.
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
    // Rotation is brought into 0..359, and each 90 degrees turns the side a quarter: at 90, the
    // local left (3) becomes the page top (0).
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
    // A cell handle draws the content's outline centred on the pointer and leaves the table
    // unchanged.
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
    // The shift below runs on the live members so it can reuse ShiftLine and RectAfterLineMove.
    // The copies above are put back after this block whichever way it goes.
    ScaleEdges();
    const int line = column ? handle - ColumnLineHandle(0) : handle - RowLineHandle(0);
    if (static_cast<size_t>(line) < (column ? m_colScaled.size() : m_rowScaled.size()))
    {
        const POINT local = PageToLocal(POINT{x, y});
        const int at = column ? m_colScaled[line] : m_rowScaled[line];
        const bool ctrl = CtrlKeyState()();
        const int moved = ShiftLine(column, line, (column ? local.x : local.y) - at, ctrl);
        RectAfterLineMove(column, line, moved, ctrl);
        // Rescaled after the move so the drawn line and outline match the moved edges.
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
    // m_nCurrentCell uses the cell-handle numbering.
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
