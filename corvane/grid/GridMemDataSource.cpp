/*
 * Stores cells in memory as a doubly linked list of rows, each holding a doubly linked list of
 * cell nodes addressed by position; heading cells are kept apart in a map. FindRow and FindCell
 * move a shared cursor (a row node and a cell node with their indexes) and start from it when it
 * is nearer, so every operation that relinks nodes also resets or repoints that cursor. WriteCell
 * grows rows and cells on demand through MakeRow and MakeCell. Inserting and removing columns also
 * shifts the owning grid's map from grid columns to source columns. SortRows relinks the row list
 * in place.
 */
#include "grid/GridMemDataSource.h"

#include "grid/GridCell.h"
#include "grid/GridCtrl.h"

#include <cstdlib>

CGridMemDataSource::~CGridMemDataSource()
{
    ClearAll();
}

CGridMemDataSource::RowNode* CGridMemDataSource::FindRow(long row)
{
    if (row < 0 || row >= m_rows)
        return nullptr;
    // Walk from whichever known point is nearest: the cursor, the first or
    // the last row.
    RowNode* node = m_first;
    long index = 0;
    long best = row;
    // best starts as the distance from row 0; with 1000 rows, the cursor at 500 and row 900
    // wanted, the cursor (400 away) beats the first row (900), and then the last row (99 away)
    // beats the cursor.
    if (m_cursorRow && std::labs(row - m_cursorRowIndex) < best)
    {
        node = m_cursorRow;
        index = m_cursorRowIndex;
        best = std::labs(row - m_cursorRowIndex);
    }
    if (m_rows - 1 - row < best)
    {
        node = m_last;
        index = m_rows - 1;
    }
    while (index < row)
    {
        node = node->next;
        ++index;
    }
    while (index > row)
    {
        node = node->prev;
        --index;
    }
    // The cell cursor belongs to the row cursor, so moving to another row drops it.
    if (node != m_cursorRow)
    {
        m_cursorCell = nullptr;
        m_cursorCellIndex = -1;
    }
    m_cursorRow = node;
    m_cursorRowIndex = row;
    return node;
}

CGridMemDataSource::CellNode* CGridMemDataSource::FindCell(RowNode* node, int column)
{
    if (!node || column < 0)
        return nullptr;
    CellNode* cell = node->first;
    int index = 0;
    // The cell cursor is reused only when it is at or before the wanted column, because cell lists
    // are walked forward only.
    if (node == m_cursorRow && m_cursorCell && m_cursorCellIndex <= column)
    {
        cell = m_cursorCell;
        index = m_cursorCellIndex;
    }
    while (cell && index < column)
    {
        cell = cell->next;
        ++index;
    }
    // A column past the row's last node returns null and leaves the cell cursor where it was.
    if (cell && node == m_cursorRow)
    {
        m_cursorCell = cell;
        m_cursorCellIndex = column;
    }
    return cell;
}

CGridMemDataSource::RowNode* CGridMemDataSource::MakeRow(long row)
{
    // Appends empty rows until the index exists, so writing row 5 into an empty source creates
    // rows 0 to 5; FindRow then puts the cursor on the row.
    while (m_rows <= row)
    {
        auto* node = new RowNode;
        node->prev = m_last;
        if (m_last)
            m_last->next = node;
        else
            m_first = node;
        m_last = node;
        ++m_rows;
    }
    return FindRow(row);
}

CGridMemDataSource::CellNode* CGridMemDataSource::MakeCell(RowNode* node, int column)
{
    CellNode* last = nullptr;
    CellNode* cell = node->first;
    int index = 0;
    while (cell && index < column)
    {
        last = cell;
        cell = cell->next;
        ++index;
    }
    // Appends empty cell nodes up to the wanted column, linking each after the one before; the
    // loop leaves cell on the node at index column.
    while (!cell)
    {
        cell = new CellNode;
        cell->prev = last;
        if (last)
            last->next = cell;
        else
            node->first = cell;
        if (index == column)
            break;
        last = cell;
        cell = nullptr;
        ++index;
    }
    // The row index is not set here, so this relies on the cursor having just been put on node by
    // FindRow or MakeRow, as WriteCell does.
    m_cursorRow = node;
    m_cursorCell = cell;
    m_cursorCellIndex = column;
    return cell;
}

long CGridMemDataSource::RowCount()
{
    // The cursor goes to the last row, whose index is the answer.
    if (m_rows == 0)
        return 0;
    FindRow(m_rows - 1);
    // Answers m_rows - 1, so a source with a single row also answers 0.
    return m_rows - 1;
}

int CGridMemDataSource::InsertRowAt(long row)
{
    RowNode* at = FindRow(row);
    // A row at or past the end has no node to insert before, so nothing is appended and 1 is
    // answered.
    if (!at)
        return 1;
    auto* node = new RowNode;
    node->next = at;
    node->prev = at->prev;
    if (at->prev)
        at->prev->next = node;
    else
        m_first = node;
    at->prev = node;
    ++m_rows;
    // The cursor moves to the new row, which now holds index row; the row that held it before
    // moved down one.
    m_cursorRow = node;
    m_cursorRowIndex = row;
    m_cursorCell = nullptr;
    m_cursorCellIndex = -1;
    return 0;
}

// Maps a source column to the first grid column showing it; without an owner, or when no grid
// column shows it, the source column itself is answered.
int CGridMemDataSource::GridColumnPosition(int column)
{
    if (!m_pOwner)
        return column;
    int count = m_pOwner->GetNumberCols();
    for (int i = 0; i < count; ++i)
        if (m_pOwner->GetColDataSourceCol(i) == column)
            return i;
    return column;
}

void CGridMemDataSource::ShiftGridColumns(int from, int delta)
{
    if (!m_pOwner)
        return;
    int count = m_pOwner->GetNumberCols();
    for (int i = 0; i < count; ++i)
    {
        int sourceColumn = m_pOwner->GetColDataSourceCol(i);
        // Every grid column mapped at or beyond from moves by delta, so the grid keeps pointing at
        // the same data after the source's columns shift.
        if (sourceColumn >= from)
            m_pOwner->SetColDataSourceCol(i, sourceColumn + delta);
    }
}

int CGridMemDataSource::InsertColumnAt(int column)
{
    if (m_rows == 0)
        return 1;
    // The node is inserted at the grid position of the given source column, found through the
    // owner's map.
    int position = GridColumnPosition(column);
    for (RowNode* row = m_first; row; row = row->next)
    {
        CellNode* cell = row->first;
        int index = 0;
        while (cell && index < position)
        {
            cell = cell->next;
            ++index;
        }
        // Rows too short to reach the position get no new node, since there are no later cells to
        // shift.
        if (!cell)
            continue;
        auto* node = new CellNode;
        node->next = cell;
        node->prev = cell->prev;
        if (cell->prev)
            cell->prev->next = node;
        else
            row->first = node;
        cell->prev = node;
    }
    m_cursorCell = nullptr;
    m_cursorCellIndex = -1;
    ShiftGridColumns(position, 1);
    return 0;
}

void CGridMemDataSource::DeleteRowNode(RowNode* node)
{
    // Each stored cell gets FreeContents before its node, and with it the owned cell, is deleted.
    CellNode* cell = node->first;
    while (cell)
    {
        CellNode* next = cell->next;
        if (cell->cell)
            cell->cell->FreeContents();
        delete cell;
        cell = next;
    }
    delete node;
}

int CGridMemDataSource::RemoveRow(long row)
{
    RowNode* node = FindRow(row);
    // Removing a row that does not exist still answers 0.
    if (!node)
        return 0;
    RowNode* next = node->next;
    RowNode* prev = node->prev;
    if (prev)
        prev->next = next;
    else
        m_first = next;
    if (next)
        next->prev = prev;
    else
        m_last = prev;
    DeleteRowNode(node);
    --m_rows;
    m_cursorCell = nullptr;
    m_cursorCellIndex = -1;
    // The cursor moves to the row that now holds the removed row's index, or to the new last row
    // when the last one was removed; when the list is empty it is null with index -1.
    if (next)
    {
        m_cursorRow = next;
        m_cursorRowIndex = row;
    }
    else
    {
        m_cursorRow = prev;
        m_cursorRowIndex = prev ? row - 1 : -1;
    }
    return 0;
}

int CGridMemDataSource::RemoveColumn(int column)
{
    if (m_rows == 0)
        return 1;
    for (RowNode* row = m_first; row; row = row->next)
    {
        CellNode* cell = row->first;
        int index = 0;
        while (cell && index < column)
        {
            cell = cell->next;
            ++index;
        }
        if (!cell)
            continue;
        if (cell->cell)
            cell->cell->FreeContents();
        cell->cell.reset();
        // A row's last node is only emptied, not unlinked, so the cells before it keep their
        // positions.
        if (!cell->next)
            continue;
        if (cell->prev)
            cell->prev->next = cell->next;
        else
            row->first = cell->next;
        cell->next->prev = cell->prev;
        delete cell;
    }
    m_cursorCell = nullptr;
    m_cursorCellIndex = -1;
    ShiftGridColumns(column, -1);
    return 0;
}

int CGridMemDataSource::ClearCell(int column, long row)
{
    // Heading cells are erased from the map; clearing one that was never written answers 1.
    if (row < 0 || column < 0)
        return m_headings.erase({column, row}) ? 0 : 1;
    CellNode* cell = FindCell(FindRow(row), column);
    if (!cell)
        return 1;
    if (cell->cell)
        cell->cell->FreeContents();
    cell->cell.reset();
    return 0;
}

int CGridMemDataSource::ClearAll()
{
    RowNode* node = m_first;
    while (node)
    {
        RowNode* next = node->next;
        DeleteRowNode(node);
        node = next;
    }
    m_first = m_last = nullptr;
    m_headings.clear();
    m_rows = 0;
    m_cursorRow = nullptr;
    m_cursorRowIndex = -1;
    m_cursorCell = nullptr;
    m_cursorCellIndex = -1;
    return 0;
}

int CGridMemDataSource::ReadCell(int column, long row, CGridCell* cell)
{
    // Reads with a negative column or row come from the heading map; a missing entry answers 1 and
    // leaves cell untouched.
    if (row < 0 || column < 0)
    {
        auto found = m_headings.find({column, row});
        if (found == m_headings.end())
            return 1;
        cell->AddInfoFrom(found->second.get());
        return 0;
    }
    CellNode* node = FindCell(FindRow(row), column);
    // A node that exists but was cleared, with a null cell, reads as missing.
    if (!node || !node->cell)
        return 1;
    cell->AddInfoFrom(node->cell.get());
    return 0;
}

int CGridMemDataSource::WriteCell(int column, long row, CGridCell* cell)
{
    // Heading cells (negative numbers) live in the same store, below the
    // first row: they are kept apart in a map keyed by position.
    if (row < 0 || column < 0)
    {
        // operator[] creates an empty entry on the first write, and the cell is then made and
        // filled.
        auto& stored = m_headings[{column, row}];
        if (!stored)
            stored = std::make_unique<CGridCell>();
        stored->CopyInfoFrom(cell);
        return 0;
    }
    // Writing grows the lists as needed, so the row count can jump to any row written.
    RowNode* node = MakeRow(row);
    CellNode* cellNode = MakeCell(node, column);
    if (!cellNode->cell)
        cellNode->cell = std::make_unique<CGridCell>();
    cellNode->cell->CopyInfoFrom(cell);
    return 0;
}

int CGridMemDataSource::PreviousFilledCell(int* column, long row)
{
    RowNode* node = FindRow(row);
    if (!node)
        return 1;
    int found = -1;
    int index = 0;
    // Only cells strictly before *column are scanned, and the last one with non-empty value text
    // wins; *column stays as it was when none is found.
    for (CellNode* cell = node->first; cell && index < *column; cell = cell->next, ++index)
    {
        if (cell->cell && cell->cell->IsPropertySet(GCP_VALUE))
        {
            const char* text = cell->cell->GetText();
            if (text && *text)
                found = index;
        }
    }
    if (found < 0)
        return 1;
    *column = found;
    return 0;
}

int CGridMemDataSource::CompareKeys(const RowNode* a, const RowNode* b, int count, int flags)
{
    for (int i = 0; i < count; ++i)
    {
        // keys holds one entry per key column, and a null entry stands for a cell without a value;
        // it is passed on to the comparer as is.
        CGridCell* first = (*a->keys)[i];
        CGridCell* second = (*b->keys)[i];
        // The owning grid does the comparing when there is one; otherwise the grid class's default
        // comparison is used.
        int result = m_pOwner ? m_pOwner->CompareCells(first, second, flags)
                              : CGridCtrl::DefaultCompareCells(first, second, flags);
        if (result != 0)
            return result;
    }
    return 0;
}

int CGridMemDataSource::SortRows(const int* columns, int count, int flags)
{
    if (m_rows == 0)
        return 1;
    if (m_rows == 1 || count <= 0)
        return 0;
    // Each row's key cells are taken out once, in key order.
    std::vector<std::unique_ptr<std::vector<CGridCell*>>> keyArrays;
    for (RowNode* row = m_first; row; row = row->next)
    {
        auto keys = std::make_unique<std::vector<CGridCell*>>();
        for (int k = 0; k < count; ++k)
        {
            CellNode* cell = row->first;
            // columns[] holds source column indexes, reached by walking from the row's first cell.
            for (int index = 0; cell && index < columns[k]; ++index)
                cell = cell->next;
            keys->push_back(cell && cell->cell && cell->cell->IsPropertySet(GCP_VALUE)
                                ? cell->cell.get()
                                : nullptr);
        }
        // row->keys points into keyArrays, which owns the vectors until the function returns.
        row->keys = keys.get();
        keyArrays.push_back(std::move(keys));
    }

    // A stable insertion sort that jumps 100 rows at a time while the new
    // row is not smaller, and starts its scan at a hint that follows the
    // run of the input.
    RowNode* input = m_first->next;
    RowNode* head = m_first;
    RowNode* tail = m_first;
    // The first row seeds the sorted list; each later row is cut from the input and inserted into
    // it.
    head->prev = head->next = nullptr;
    RowNode* hint = head;
    int balance = 0;
    while (input)
    {
        RowNode* row = input;
        input = input->next;
        row->next = row->prev = nullptr;

        RowNode* scan = head;
        // Only the first key is checked against the hint. If the row is greater, the scan may
        // start at the hint. A net run of two greater results moves the hint one row forward, and
        // a net run of two others moves it one row back.
        if (CompareKeys(row, hint, 1, flags) > 0)
        {
            scan = hint;
            if (++balance >= 2)
            {
                if (hint->next)
                    hint = hint->next;
                balance = 0;
            }
        }
        else if (--balance <= -2)
        {
            if (hint->prev)
                hint = hint->prev;
            balance = 0;
        }
        // Jump ahead while the row 100 further is not greater.
        for (;;)
        {
            RowNode* ahead = scan;
            int steps = 0;
            while (ahead && steps < 100)
            {
                ahead = ahead->next;
                ++steps;
            }
            // A jump is taken only when the row 100 ahead is not greater, so the insert point,
            // before the first greater row, is never passed.
            if (!ahead || CompareKeys(ahead, row, count, flags) > 0)
                break;
            scan = ahead;
        }
        // The scan stops at the first row greater than the new one, so rows with equal keys stay
        // before it and the sort stays stable.
        while (scan && CompareKeys(scan, row, count, flags) <= 0)
            scan = scan->next;
        if (scan)
        {
            row->next = scan;
            row->prev = scan->prev;
            if (scan->prev)
                scan->prev->next = row;
            else
                head = row;
            scan->prev = row;
        }
        else
        {
            // With no greater row, the new row goes at the tail.
            row->prev = tail;
            tail->next = row;
            tail = row;
        }
    }
    m_first = head;
    m_last = tail;
    // The keys pointers are cleared before keyArrays frees the vectors they point to.
    for (RowNode* row = m_first; row; row = row->next)
        row->keys = nullptr;
    // Sorting relinked every row, so the cursor restarts at the first row and its cell cursor is
    // dropped.
    m_cursorRow = m_first;
    m_cursorRowIndex = 0;
    m_cursorCell = nullptr;
    m_cursorCellIndex = -1;
    return 0;
}
