#pragma once
// CGridMemDataSource: cells kept in memory as linked lists of rows and, in
// each row, of cells. Every sheet owns one as its source 0. A cursor stays
// where the last operation left it, so reading a row's cells in order, or
// rows one after another, costs one step each.

#include "grid/GridCell.h"
#include "grid/GridDataSource.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CGridMemDataSource : public CGridDataSource
{
public:
    CGridMemDataSource() = default;
    ~CGridMemDataSource() override;
    CGridMemDataSource(const CGridMemDataSource&) = delete;
    CGridMemDataSource& operator=(const CGridMemDataSource&) = delete;

    // The last stored row's index (0 when none).
    long RowCount() override;
    int AddRow() override { return 0; }
    int AddColumn() override { return 0; }
    int InsertRowAt(long row) override;
    int InsertColumnAt(int column) override;
    int RemoveRow(long row) override;
    int RemoveColumn(int column) override;
    int ClearCell(int column, long row) override;
    int ClearAll() override;
    int ReadCell(int column, long row, CGridCell* cell) override;
    int WriteCell(int column, long row, CGridCell* cell) override;
    int SortRows(const int* columns, int count, int flags) override;
    int SortOnColumn(int column, int flags) override { return SortRows(&column, 1, flags); }
    int PreviousFilledCell(int* column, long row) override;

private:
    struct CellNode
    {
        std::unique_ptr<CGridCell> cell;
        CellNode* next = nullptr;
        CellNode* prev = nullptr;
    };
    struct RowNode
    {
        CellNode* first = nullptr;
        RowNode* next = nullptr;
        RowNode* prev = nullptr;
        std::vector<CGridCell*>* keys = nullptr;
    };

    RowNode* FindRow(long row);
    CellNode* FindCell(RowNode* node, int column);
    RowNode* MakeRow(long row);
    CellNode* MakeCell(RowNode* node, int column);
    void DeleteRowNode(RowNode* node);
    int CompareKeys(const RowNode* a, const RowNode* b, int count, int flags);
    void ShiftGridColumns(int from, int delta);
    int GridColumnPosition(int column);

    // Heading cells (negative column or row) of grids filled cell by cell.
    std::map<std::pair<int, long>, std::unique_ptr<CGridCell>> m_headings;
    RowNode* m_first = nullptr;
    RowNode* m_last = nullptr;
    long m_rows = 0;
    RowNode* m_cursorRow = nullptr;
    long m_cursorRowIndex = -1;
    CellNode* m_cursorCell = nullptr;
    int m_cursorCellIndex = -1;
};
