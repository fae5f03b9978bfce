#pragma once
// CGridDataSource: where a grid's cells come from and go to. Every operation
// has a default, so a source overrides only what it supports; besides
// storage it carries the hooks through which a source can veto or redirect
// moves and edits. Results: 0 done, 1 refused or not found, -1 not offered.

#include "base/String.h"

class CGridCell;
class CGridCtrl;

// The edit window the grid is about to use (the in-cell edit, the masked
// edit, or one an application put in their place).
class CGridEditWindow;

class CGridDataSource
{
public:
    virtual ~CGridDataSource() = default;

    virtual int Open(const char* connect, const char* source) { return -1; }
    virtual int Reserved1() { return 0; }
    virtual int Reserved2(int, int) { return -1; }
    virtual int Close() { return -1; }
    virtual int Reserved3() { return -1; }
    virtual int Reserved4(int, int) { return -1; }
    virtual long RowCount() { return -1; }
    virtual int ColumnCount() { return -1; }
    virtual int ColumnName(int column, CString& name) { return -1; }
    virtual int ColumnType(int column, int& type) { return -1; }
    virtual int Reserved5(int, int) { return -1; }
    virtual int AddRowFrom(CGridCell* cells, int count) { return -1; }
    virtual int AddRow() { return -1; }
    virtual int InsertRowAt(long row) { return -1; }
    virtual int AddColumn() { return -1; }
    virtual int InsertColumnAt(int column) { return -1; }
    virtual int RemoveRow(long row) { return -1; }
    virtual int RemoveColumn(int column) { return -1; }
    virtual int ClearCell(int column, long row) { return -1; }
    virtual int ClearAll() { return -1; }
    virtual int ReadCell(int column, long row, CGridCell* cell) { return -1; }
    virtual int WriteCell(int column, long row, CGridCell* cell) { return -1; }
    virtual int SearchFirst(const char* text, int* column, long* row, int flags) { return -1; }
    virtual int SearchNext(const char* text, int* column, long* row, int flags) { return -1; }
    virtual int SortRows(const int* columns, int count, int flags) { return -1; }
    virtual int SortOnColumn(int column, int flags) { return SortRows(&column, 1, flags); }
    virtual int Reserved6(int, int, int) { return -1; }
    virtual int Reserved7(int, int, int) { return -1; }
    virtual int Reserved8(int, int, int) { return -1; }
    virtual int RowsPastEnd(long knownRows, long wanted, long* found) { return -1; }
    virtual void RowChanged(long oldRow, long newRow) {}
    virtual void ColumnChanged(int oldColumn, int newColumn) {}
    virtual int AllowMove(int oldColumn, long oldRow, int newColumn, long newRow) { return 1; }
    virtual int BeginTransaction() { return -1; }
    virtual int RollbackTransaction() { return -1; }
    virtual int CommitTransaction() { return -1; }
    virtual int AllowEditStart(int column, long row, CGridEditWindow** edit) { return 1; }
    virtual int CheckEditKey(int column, long row, CGridEditWindow* edit, int* key) { return 1; }
    virtual int AllowEditFinish(int column, long row, CGridEditWindow* edit, const char* text,
                                int cancelled)
    {
        return 1;
    }
    virtual int AllowEditContinue(int oldColumn, long oldRow, int* nextColumn, long* nextRow)
    {
        return 1;
    }
    virtual int PreviousFilledCell(int* column, long row) { return -1; }

    CGridCtrl* m_pOwner = nullptr;
    int m_nIndex = -1;
};
