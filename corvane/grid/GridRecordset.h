#pragma once
// CGridRecordset: the result of any query, one row per record and one
// column per result column, described from the statement itself (name,
// label, SQL type, precision, scale, nullable, updatable, auto-increment).
// Rows are fetched forward on the driver's cursor as they are asked for,
// and only a window of recent rows is kept, so a result of any length costs
// the same memory; a move back behind the window runs the query again.
// Values are kept as the driver's text, which keeps big integers and
// decimal amounts exact.

#include "base/String.h"
#include "odbc/DBException.h"
#include "odbc/Database.h"
#include "odbc/SqlType.h"
#include "odbc/Statement.h"

#include <deque>
#include <memory>
#include <vector>

struct CGridColumnValue
{
    CString name;
    CString label;
    SqlType sqlType = SqlType::Unknown;
    long precision = 0;
    short scale = 0;
    SqlNullable nullable = SqlNullable::No;
    long updatable = 1;
    long autoIncrement = 0;
};

class CGridRecordset
{
public:
    explicit CGridRecordset(CDatabase* database) : m_database(database) {}
    ~CGridRecordset();
    CGridRecordset(const CGridRecordset&) = delete;
    CGridRecordset& operator=(const CGridRecordset&) = delete;

    // Runs the query; false (with the reason in `error`) when it fails.
    bool Open(const CString& sql, CString& error);
    // The same with `params` bound in order to the query's "?" markers, so
    // that values typed by a user never become SQL text. They are kept for
    // every later run of the query (a move back, a sort).
    bool Open(const CString& sql, const std::vector<CDBValue>& params, CString& error);
    const std::vector<CDBValue>& GetParameters() const { return m_params; }
    void Close();
    bool IsOpen() const { return m_statement != nullptr; }
    bool IsEOF() const { return m_eof; }
    // Moves to the record at `index` (0-based); false past the end.
    bool MoveTo(long index, CString& error);
    long GetPosition() const { return m_position; }
    // Records reached so far.
    long GetRecordCount() const { return m_rowsSeen; }

    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    const CGridColumnValue& GetColumnValue(int index) const
    {
        return m_columns[static_cast<std::size_t>(index)];
    }
    // The current record's value of a column (null when it is NULL).
    bool IsNull(int column) const;
    const CString& GetText(int column) const;
    // Column types outside what the grid knows, found when the query opened.
    const std::vector<int>& GetUnknownTypes() const { return m_unknownTypes; }

    // The table the query reads and the position of its "ID" column, which
    // writes go through (-1 when the query has none: then it is read-only).
    const CString& GetTable() const { return m_table; }
    int GetKeyColumn() const { return m_keyColumn; }
    bool CanUpdate() const { return m_keyColumn >= 0 && !m_table.IsEmpty(); }
    CDatabase* GetDatabase() const { return m_database; }
    // Keeps at most this many rows (at least 2).
    void SetWindow(std::size_t rows) { m_window = rows < 2 ? 2 : rows; }
    std::size_t GetCachedRows() const { return m_rows.size(); }

    // The text a failed step of `function` shows.
    static CString DescribeFailure(const CDBException& error, const char* function);

private:
    struct Row
    {
        std::vector<CString> values;
        std::vector<bool> nulls;
    };
    bool Execute(CString& error);
    bool FetchNext(CString& error);
    void ReadRow();
    // Runs the query again and steps over the rows before `index`.
    void ExecuteAgainFor(long index);
    // The column descriptors from the statement the query opened; false
    // (with the reason) when the driver cannot say how many columns it has.
    bool BindFields(CString& error);
    void FindTable(const CString& sql);

    CDatabase* m_database;
    // The query's cursor. Its steps run under the connection's watch, so a
    // server that stops answering keeps the list waiting no longer than
    // the connection's time-out.
    std::unique_ptr<CStatement> m_statement;
    CString m_sql;
    std::vector<CDBValue> m_params;
    std::vector<CGridColumnValue> m_columns;
    std::vector<int> m_unknownTypes;
    std::deque<Row> m_rows;
    long m_firstCached = 0;
    long m_fetched = 0;
    long m_position = 0;
    long m_rowsSeen = 0;
    bool m_eof = true;
    std::size_t m_window = 512;
    CString m_table;
    int m_keyColumn = -1;
};
