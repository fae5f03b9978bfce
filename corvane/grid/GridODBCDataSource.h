#pragma once
// CGridODBCDataSource: the grid over the result of an SQL query on an ODBC
// data source, one result row per grid row and one result column per grid
// column. Rows are fetched as they come into view (the grid grows its row
// count through RowsPastEnd), and edits go back through the query's table.

#include "grid/GridDataSource.h"
#include "grid/GridRecordset.h"

#include <memory>

class CGridODBCDataSource : public CGridDataSource
{
public:
    // Said, with the driver's text below, when a change fails.
    static constexpr const char* kChangeNotStoredMessage =
        "The change could not be stored in the database.";
    static constexpr const char* kRowNotAddedMessage =
        "The row could not be added to the database.";
    static constexpr const char* kRowGoneMessage = CGridRecordset::kRowGoneMessage;

    CGridODBCDataSource() = default;
    ~CGridODBCDataSource() override;

    int Open(const char* dsn, const char* sql) override;
    virtual int Connect(const char* dsn, const char* sql, int openType, int options,
                        const char* user, const char* password);
    // Opens a query on a connection the caller keeps (the application's).
    int OpenOn(CDatabase* database, const char* sql);
    int Close() override;
    long RowCount() override;
    int ColumnCount() override;
    int ColumnName(int column, CString& name) override;
    int ColumnType(int column, int& type) override;
    int AddRowFrom(CGridCell* cells, int count) override;
    int AddRow() override;
    int RemoveRow(long row) override;
    int ReadCell(int column, long row, CGridCell* cell) override;
    int WriteCell(int column, long row, CGridCell* cell) override;
    int SortRows(const int* columns, int count, int flags) override;
    int SortOnColumn(int column, int flags) override { return SortRows(&column, 1, flags); }
    int RowsPastEnd(long knownRows, long wanted, long* found) override;
    long GetRowsSeen() const { return m_rowsSeen; }
    long GetCurrentRow() const { return m_currentRow; }
    int BeginTransaction() override;
    int RollbackTransaction() override;
    int CommitTransaction() override;
    virtual int MoveToRow(long row);
    virtual long CountRecords();

    // The connect text used unchanged instead of a DSN when set.
    CString m_connectText;
    CGridRecordset* GetRecordset() const { return m_recordset.get(); }
    const CString& GetSQL() const { return m_sql; }
    // The connect string made for a DSN, user and password.
    static CString MakeConnect(const char* dsn, const char* user, const char* password);
    // The query with its sort clause replaced by ORDER BY the given columns.
    static CString SortedSQL(const CString& sql, const int* columns, int count, int flags);
    // The text of a column's value as the grid shows it.
    CString FormatValue(int column) const;

protected:
    int SetFieldFromCell(int column, CGridCell* cell);
    // Runs a query on the recordset; false (its failure shown) when it
    // cannot be run.
    bool Reopen(const CString& sql);

    std::unique_ptr<CDatabase> m_ownedDatabase;
    CDatabase* m_database = nullptr;
    // With m_borrowed set the recordset is its owner's: closing leaves it.
    std::unique_ptr<CGridRecordset> m_recordset;
    short m_borrowed = 0;
    CString m_sql;
    int m_openType = 0;
    int m_options = 0;
    long m_currentRow = 0;
    long m_rowsSeen = 0;
};
