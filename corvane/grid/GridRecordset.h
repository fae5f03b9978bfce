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

// Codes of the recordset's own failures, as the framework numbers them.
enum : short
{
    kGridRecordsetReadOnly = 1009,
    kGridRecordsetNoData = 1016,
};

class CGridRecordset
{
public:
    explicit CGridRecordset(CDatabase* database) : m_database(database) {}
    ~CGridRecordset();
    CGridRecordset(const CGridRecordset&) = delete;
    CGridRecordset& operator=(const CGridRecordset&) = delete;

    // Runs the query and reads its first row; false (with the reason in
    // `error`, empty when the failure has nothing to say) when it fails.
    bool Open(const CString& sql, CString& error);
    // The same with `params` bound in order to the query's "?" markers, so
    // that values typed by a user never become SQL text. They are kept for
    // every later run of the query (a move back, a sort).
    bool Open(const CString& sql, const std::vector<CDBValue>& params, CString& error);
    const std::vector<CDBValue>& GetParameters() const { return m_params; }
    void Close();
    bool IsOpen() const { return m_statement != nullptr; }
    // Whether the last open failed on its first row, after the query ran
    // (the columns are then known and the result reads as empty).
    bool FirstRowFailed() const { return m_firstRowFailed; }
    // Whether the recordset stands past its last record (a move went
    // beyond it, or the result is empty).
    bool IsEOF() const { return m_afterLast; }
    // Moves to the record at `index` (0-based); false past the end.
    bool MoveTo(long index, CString& error);
    long GetPosition() const { return m_position; }
    // Records reached so far.
    long GetRecordCount() const { return m_rowsSeen; }
    static constexpr const char* kRowGoneMessage =
        "The row is no longer in the database: another user may have deleted it.";
    static constexpr std::size_t kMaxText = 255;
    static constexpr std::size_t kMaxLongText = 13999;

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
    // The drivers behind the program keep no updatable cursor: a change is
    // written as a statement on that key, as a dynaset would write it.
    const CString& GetTable() const { return m_table; }
    int GetKeyColumn() const { return m_keyColumn; }
    bool CanUpdate() const { return m_keyColumn >= 0 && !m_table.IsEmpty(); }

    // Changes, as the framework's recordset makes them: AddNew or Edit,
    // the fields set, then Update writes them (Delete removes the current
    // record). Each throws CDBException on failure: a read-only recordset,
    // no current record, the database's refusal, a row gone meanwhile.
    void AddNew();
    void Edit();
    // A field's new value, bound to `marker` in the statement ("?" or a
    // cast around it).
    void SetFieldValue(int column, const CDBValue& value, const char* marker = "?");
    void SetFieldNull(int column);
    void Update();
    void Delete();
    CDatabase* GetDatabase() const { return m_database; }
    // Keeps at most this many rows (at least 2).
    void SetWindow(std::size_t rows) { m_window = rows < 2 ? 2 : rows; }
    std::size_t GetCachedRows() const { return m_rows.size(); }

    // The text a failed step of `function` shows: the driver's message of
    // its first diagnostic record, cut to kMaxErrorMessage characters.
    static constexpr int kMaxErrorMessage = 254;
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
    bool m_firstRowFailed = false;
    bool m_afterLast = true;

    // The change being made: 0 none, 1 an edit of the current record, 2 a
    // new record; its fields in the order they were set.
    struct PendingField
    {
        int column;
        CDBValue value;
        CString marker;
    };
    int m_editMode = 0;
    std::vector<PendingField> m_pending;
    // The current record's key, taken when its edit began.
    CDBValue m_editKey;
};
