/*
 * Keeps the selection as a list of rectangular blocks, each with a selected flag: StartBlock
 * appends a one-cell block and ExtendBlock stretches the last one. Select, SelectByKeyState and
 * Toggle choose between these two, asking the grid to repaint and to report changes. A cell's
 * state comes from the last block covering it, or from the first under GSEL_FIRSTDECIDES.
 * Enumeration keeps its place in members, so EnumFirst or EnumFirstBlock must come before the
 * matching next call.
 */
#include "grid/GridSelection.h"

#include "grid/GridCtrl.h"

#include <algorithm>
#include <iterator>

// Bounds are ordered whichever way the drag went: start column 5 and end column 2 give left 2 and
// right 5. Row style widens them to columns 0 through the grid's column count.
void CGridSelection::Normalise(Block& block) const
{
    block.left = std::min(block.startColumn, block.endColumn);
    block.right = std::max(block.startColumn, block.endColumn);
    block.top = std::min(block.startRow, block.endRow);
    block.bottom = std::max(block.startRow, block.endRow);
    if (m_style & GSEL_ROWSTYLE)
    {
        block.left = 0;
        block.right = m_grid ? m_grid->GetNumberCols() : 0;
    }
}

void CGridSelection::NotifyChanged(const Block& block)
{
    if (m_grid)
        m_grid->OnSelectionChanged(block.right, block.top, block.left, block.bottom, m_count);
}

void CGridSelection::RepaintCovered()
{
    int left;
    long top;
    int right;
    long bottom;
    // Repaints everything the blocks cover; callers do this before Clear so cells that lose their
    // selection are redrawn.
    if (m_grid && GetBoundingRange(&left, &top, &right, &bottom) == 0)
        m_grid->RedrawRange(left, top, right, bottom);
}

void CGridSelection::Clear()
{
    m_blocks.clear();
    m_count = 0;
    m_anchorColumn = -1;
    m_anchorRow = -1;
    m_hasBlocks = false;
}

void CGridSelection::StartBlock(int column, long row)
{
    // Every coordinate begins at the one cell and the block starts selected; Normalise then sets
    // its bounds.
    Block block{column, row, column, row, column, row, column, row, true};
    Normalise(block);
    m_blocks.push_back(block);
    m_startColumn = column;
    m_startRow = row;
    m_hasBlocks = true;
    m_justStarted = true;
    ++m_count;
    NotifyChanged(block);
}

int CGridSelection::ExtendBlock(int column, long row)
{
    // Without a block there is nothing to stretch, so a Shift click before any selection changes
    // nothing.
    if (m_blocks.empty())
        return 1;
    Block& block = m_blocks.back();
    // The old extent is kept so the repaint covers the union: a block shrunk from rows 2–9 to rows
    // 2–4 still redraws rows 5–9.
    Block old = block;
    block.endColumn = column;
    block.endRow = row;
    Normalise(block);
    block.selected = true;
    m_justStarted = false;
    NotifyChanged(block);
    if (m_grid)
        m_grid->RedrawRange(std::min(old.left, block.left), std::min(old.top, block.top),
                            std::max(old.right, block.right), std::max(old.bottom, block.bottom));
    return 0;
}

void CGridSelection::Select(int column, long row, int keyFlags)
{
    m_anchorColumn = column;
    m_anchorRow = row;
    if (keyFlags & GSEL_CTRL)
    {
        StartBlock(column, row);
        return;
    }
    if (keyFlags & GSEL_SHIFT)
    {
        ExtendBlock(column, row);
        return;
    }
    RepaintCovered();
    Clear();
    m_anchorColumn = column;
    m_anchorRow = row;
    StartBlock(column, row);
}

void CGridSelection::SelectUnlessSelected(int column, long row)
{
    int order;
    // A click inside the selection keeps every block as it is.
    if (IsSelected(column, row, &order))
        return;
    RepaintCovered();
    Clear();
    StartBlock(column, row);
}

void CGridSelection::SelectByKeyState(int column, long row)
{
    // A call on the anchor cell changes nothing; with Control held, the other blocks are kept and
    // a new one is added.
    if (column == m_anchorColumn && row == m_anchorRow)
        return;
    if (m_grid && m_grid->IsKeyDown(GRID_VK_SHIFT))
    {
        ExtendBlock(column, row);
        return;
    }
    if (!m_grid || !m_grid->IsKeyDown(GRID_VK_CONTROL))
    {
        RepaintCovered();
        Clear();
    }
    StartBlock(column, row);
}

void CGridSelection::ExtendIfMoved(int column, long row)
{
    if (column != m_anchorColumn || row != m_anchorRow)
        ExtendBlock(column, row);
}

void CGridSelection::Toggle(int column, long row)
{
    for (Block& block : m_blocks)
    {
        // Only a one-cell block on exactly this cell flips in place; in row style the bounds span
        // all columns, so this never matches there.
        if (block.left == column && block.right == column && block.top == row &&
            block.bottom == row && !(m_style & GSEL_ROWSTYLE))
        {
            block.selected = !block.selected;
            if (m_grid)
                m_grid->RedrawRange(column, row, column, row);
            return;
        }
    }
    int order;
    // The state is read before StartBlock, whose new block would otherwise decide it; the new
    // block then holds the opposite.
    bool wasSelected = IsSelected(column, row, &order) != 0;
    StartBlock(column, row);
    m_blocks.back().selected = !wasSelected;
    if (m_grid)
        m_grid->RedrawRange(column, row, column, row);
}

int CGridSelection::GetStartCell(int* column, long* row) const
{
    if (m_blocks.empty())
        return 1;
    *column = m_startColumn;
    *row = m_startRow;
    return 0;
}

int CGridSelection::GetCurrentBlock(int* left, long* top, int* right, long* bottom) const
{
    if (m_blocks.empty())
        return 1;
    const Block& block = m_blocks.back();
    *left = block.left;
    *top = block.top;
    *right = block.right;
    *bottom = block.bottom;
    return 0;
}

int CGridSelection::GetBoundingRange(int* left, long* top, int* right, long* bottom) const
{
    if (m_blocks.empty())
        return 1;
    *left = m_blocks.front().left;
    *top = m_blocks.front().top;
    *right = m_blocks.front().right;
    *bottom = m_blocks.front().bottom;
    for (const Block& block : m_blocks)
    {
        *left = std::min(*left, block.left);
        *top = std::min(*top, block.top);
        *right = std::max(*right, block.right);
        *bottom = std::max(*bottom, block.bottom);
    }
    return 0;
}

const CGridSelection::Block* CGridSelection::Deciding(int column, long row, int* order) const
{
    // Without GSEL_FIRSTDECIDES the loop runs on, so the last covering block decides: if blocks 0
    // and 2 cover the cell and block 2 is not selected, the cell is not, and order is 2.
    const Block* found = nullptr;
    int index = 0;
    for (const Block& block : m_blocks)
    {
        if (column >= block.left && column <= block.right && row >= block.top &&
            row <= block.bottom)
        {
            found = &block;
            if (order)
                *order = index;
            if (m_style & GSEL_FIRSTDECIDES)
                break;
        }
        ++index;
    }
    return found;
}

int CGridSelection::IsSelected(int column, long row, int* order) const
{
    const Block* block = Deciding(column, row, order);
    return block && block->selected ? 1 : 0;
}

int CGridSelection::IsColumnSelected(int column) const
{
    // Row-style blocks span from column 0 to the column count, so with a grid of at least one
    // column the answer does not depend on the column asked.
    if (m_style & GSEL_ROWSTYLE)
        column = 1;
    const Block* found = nullptr;
    for (const Block& block : m_blocks)
    {
        if (column >= block.left && column <= block.right)
        {
            found = &block;
            if (m_style & GSEL_FIRSTDECIDES)
                break;
        }
    }
    return found && found->selected ? 1 : 0;
}

int CGridSelection::IsRowSelected(long row) const
{
    const Block* found = nullptr;
    for (const Block& block : m_blocks)
    {
        if (row >= block.top && row <= block.bottom)
        {
            found = &block;
            if (m_style & GSEL_FIRSTDECIDES)
                break;
        }
    }
    return found && found->selected ? 1 : 0;
}

void CGridSelection::SetStyle(int bits)
{
    // Blocks were normalised under the old style, so they are dropped.
    Clear();
    m_style = bits;
}

int CGridSelection::EnumFirst(int* column, long* row)
{
    // With no blocks, the current cell is given as the one selected cell, without starting an
    // enumeration.
    if (m_blocks.empty())
    {
        *column = m_grid ? m_grid->GetCurrentCol() : -1;
        *row = m_grid ? m_grid->GetCurrentRow() : -1;
        return 0;
    }
    GetBoundingRange(&m_enumLeft, &m_enumTop, &m_enumRight, &m_enumBottom);
    m_enumColumn = m_enumLeft;
    m_enumRow = m_enumTop;
    m_enumerating = true;
    return EnumNext(column, row);
}

int CGridSelection::EnumNext(int* column, long* row)
{
    if (!m_enumerating)
        return 1;
    // Only the bare row style reports whole rows: each selected row once, at the range's left
    // column.
    bool rowsOnly = m_style == GSEL_ROWSTYLE;
    while (m_enumRow <= m_enumBottom)
    {
        while (m_enumColumn <= m_enumRight)
        {
            int c = m_enumColumn;
            long r = m_enumRow;
            int order;
            bool selected = rowsOnly ? IsRowSelected(r) : IsSelected(c, r, &order);
            if (rowsOnly)
                m_enumColumn = m_enumRight + 1;
            else
                ++m_enumColumn;
            if (selected)
            {
                *column = rowsOnly ? m_enumLeft : c;
                *row = r;
                return 0;
            }
        }
        m_enumColumn = m_enumLeft;
        ++m_enumRow;
    }
    m_enumerating = false;
    return 1;
}

int CGridSelection::EnumFirstBlock(int* left, long* top, int* right, long* bottom)
{
    // Blocks come back in the order they were added, deselected ones included.
    m_enumBlock = 0;
    m_enumerating = true;
    return EnumNextBlock(left, top, right, bottom);
}

int CGridSelection::EnumNextBlock(int* left, long* top, int* right, long* bottom)
{
    if (!m_enumerating || m_enumBlock >= static_cast<int>(m_blocks.size()))
    {
        m_enumerating = false;
        return 1;
    }
    auto it = std::next(m_blocks.begin(), m_enumBlock++);
    *left = it->left;
    *top = it->top;
    *right = it->right;
    *bottom = it->bottom;
    return 0;
}
