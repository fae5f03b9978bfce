/*
 * Puts the result of one ODBC query behind the grid. Connect or OpenOn opens a CGridRecordset, and
 * every later call reads or moves that recordset, with m_currentRow tracking where it stands. A
 * cell is read by moving the recordset to its row and formatting one column's text by its SQL
 * type. Edits, additions and deletions go through Edit or AddNew, SetFieldFromCell and Update,
 * after which Reopen reruns m_sql with its parameters and resets m_currentRow to 0. Sorting
 * rewrites m_sql's ORDER BY and reruns it. Most methods return 0 on success, and -1 or 1 when
 * nothing is open or the input is out of range.
 */
#include "grid/GridODBCDataSource.h"

#include "base/ErrorMessage.h"
#include "base/MessageBox.h"
#include "base/OleDateTime.h"
#include "grid/GridCell.h"
#include "grid/GridCtrl.h"
#include "odbc/DBException.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
// True for the three binary column types, which the list shows as a placeholder and neither edits
// nor sorts.
bool IsBinaryType(SqlType type)
{
    return type == SqlType::Binary || type == SqlType::VarBinary || type == SqlType::LongVarBinary;
}
} // namespace

// Close releases a borrowed recordset instead of deleting it, and closes only a connection this
// object opened.
CGridODBCDataSource::~CGridODBCDataSource()
{
    Close();
}

// Leaves out UID or PWD when that argument is null or empty; with neither, a null DSN becomes an
// empty one.
CString CGridODBCDataSource::MakeConnect(const char* dsn, const char* user, const char* password)
{
    bool hasUser = user && *user;
    bool hasPassword = password && *password;
    CString text;
    if (hasUser && hasPassword)
        text.Format("ODBC;DSN=%s;UID=%s;PWD=%s", dsn, user, password);
    else if (hasUser)
        text.Format("ODBC;DSN=%s;UID=%s", dsn, user);
    else if (hasPassword)
        text.Format("ODBC;DSN=%s;PWD=%s", dsn, password);
    else
        text.Format("ODBC;DSN=%s", dsn ? dsn : "");
    return text;
}

int CGridODBCDataSource::Open(const char* dsn, const char* sql)
{
    return Connect(dsn, sql, 0, 0, nullptr, nullptr);
}

int CGridODBCDataSource::Connect(const char* dsn, const char* sql, int openType, int options,
                                 const char* user, const char* password)
{
    // Any earlier query and owned connection go first, so a failed connect leaves the source
    // closed.
    Close();
    auto database = std::make_unique<CDatabase>();
    // A connect text set beforehand wins over the DSN, user and password, which are then unused.
    CString connect = m_connectText.IsEmpty() ? MakeConnect(dsn, user, password) : m_connectText;
    try
    {
        // The driver's login dialog is never shown. Failure returns 1, or the driver's return code
        // when it throws, and the new CDatabase is discarded with it.
        if (!database->OpenEx(connect, CDatabase::noOdbcDialog))
            return 1;
    }
    catch (const CDBException& e)
    {
        return e.m_nRetCode ? e.m_nRetCode : 1;
    }
    // Only a connection that opened is kept; openType and options are stored as given.
    m_ownedDatabase = std::move(database);
    m_openType = openType;
    m_options = options;
    return OpenOn(m_ownedDatabase.get(), sql);
}

int CGridODBCDataSource::OpenOn(CDatabase* database, const char* sql)
{
    // The connection stays the caller's: m_database only points at it, and Close closes and
    // deletes only m_ownedDatabase.
    m_database = database;
    m_recordset = std::make_unique<CGridRecordset>(database);
    m_borrowed = 0;
    CString error;
    // A null query runs as empty text, and any error text is shown before deciding whether the
    // recordset survives.
    if (!m_recordset->Open(sql ? sql : "", error))
    {
        if (!error.IsEmpty())
            AfxMessageBox(error, MB_ICONEXCLAMATION);
        // A query that ran but failed on its first row stays open, and
        // reads as empty.
        if (!m_recordset->FirstRowFailed())
        {
            m_recordset.reset();
            return 1;
        }
    }
    // m_sql is kept only for a query that opened, since Reopen, WriteCell and SortRows rerun it.
    m_sql = sql ? sql : "";
    m_currentRow = 0;
    // The rows seen start at what the recordset has counted so far, and RowsPastEnd raises the
    // count one row at a time.
    m_rowsSeen = m_recordset->GetRecordCount();
    // An unknown column type is told once, when the query opens: told at
    // each read, its box would come back with every paint of the list.
    // Its cells stay empty.
    if (!m_recordset->GetUnknownTypes().empty())
        AfxMessageBox("Hey - type not found!");
    return 0;
}

// Reruns on the same recordset object, passing its current parameters again. The cursor counters
// are reset whether or not the query opened.
bool CGridODBCDataSource::Reopen(const CString& sql)
{
    if (!m_recordset)
        return false;
    // A query opened with parameters keeps them when it runs again.
    const std::vector<CDBValue> params = m_recordset->GetParameters();
    CString error;
    const bool opened = m_recordset->Open(sql, params, error);
    if (!opened && !error.IsEmpty())
        AfxMessageBox(error, MB_ICONEXCLAMATION);
    m_currentRow = 0;
    m_rowsSeen = m_recordset->GetRecordCount();
    return opened;
}

int CGridODBCDataSource::Close()
{
    // release() gives up the borrowed pointer without deleting it, so the reset that follows
    // deletes only a recordset this object made.
    if (m_borrowed)
        (void)m_recordset.release();
    m_recordset.reset();
    m_borrowed = 0;
    // Only the owned connection is closed; a caller's connection from OpenOn is just forgotten.
    if (m_ownedDatabase)
        m_ownedDatabase->Close();
    m_ownedDatabase.reset();
    m_database = nullptr;
    m_currentRow = 0;
    return 0;
}

// Reports only whether there is a first row: 1 after moving to it, 0 when the move fails, and -1
// with nothing open. The grid grows past this count through RowsPastEnd.
long CGridODBCDataSource::RowCount()
{
    if (!m_recordset)
        return -1;
    CString error;
    if (m_recordset->MoveTo(0, error))
    {
        // The source stands where its recordset does.
        m_currentRow = 0;
        m_rowsSeen = 1;
        return 1;
    }
    m_rowsSeen = 0;
    return 0;
}

int CGridODBCDataSource::ColumnCount()
{
    return m_recordset ? m_recordset->GetColumnCount() : -1;
}

int CGridODBCDataSource::ColumnName(int column, CString& name)
{
    if (!m_recordset)
        return -1;
    if (column < 0 || column >= m_recordset->GetColumnCount())
        return 1;
    const CGridColumnValue& value = m_recordset->GetColumnValue(column);
    // Falls back to the column's label when the driver gives no name.
    name = value.name.IsEmpty() ? value.label : value.name;
    return 0;
}

int CGridODBCDataSource::ColumnType(int column, int& type)
{
    if (!m_recordset)
        return -1;
    if (column < 0 || column >= m_recordset->GetColumnCount())
        return 1;
    type = static_cast<int>(m_recordset->GetColumnValue(column).sqlType);
    return 0;
}

// Row 0 is special: a failed move there is shown in a box as "Error n" and returned, while for any
// other row the code is returned silently. The code is kGridRecordsetNoData when the move failed
// without error text and DBReturn::Error when it had some.
int CGridODBCDataSource::MoveToRow(long row)
{
    if (!m_recordset)
        return 1;
    CString error;
    if (row == 0)
    {
        if (!m_recordset->MoveTo(0, error))
        {
            const int code = error.IsEmpty() ? static_cast<int>(kGridRecordsetNoData)
                                             : static_cast<int>(DBReturn::Error);
            CString text;
            text.Format("Error %d", code);
            AfxMessageBox(text);
            return code;
        }
        m_currentRow = 0;
        return 0;
    }
    // Skips the move when both the cached row and the recordset already stand on the row, which
    // spares a fetch for each cell of that row.
    if (row == m_currentRow && m_recordset->GetPosition() == row)
        return 0;
    if (!m_recordset->MoveTo(row, error))
        return error.IsEmpty() ? static_cast<int>(kGridRecordsetNoData)
                               : static_cast<int>(DBReturn::Error);
    m_currentRow = row;
    return 0;
}

// Steps one record at a time until a move fails, so every remaining row is fetched. The count
// after that walk is returned, and m_currentRow is set to it.
long CGridODBCDataSource::CountRecords()
{
    if (!m_recordset)
        return -1;
    CString error;
    while (m_recordset->MoveTo(m_recordset->GetPosition() + 1, error))
    {
    }
    // The recordset stands past its last record.
    m_currentRow = m_recordset->GetRecordCount();
    return m_recordset->GetRecordCount();
}

// Works on the row the recordset stands on, so callers move it first, as ReadCell does. NULL and a
// missing recordset give empty text.
CString CGridODBCDataSource::FormatValue(int column) const
{
    if (!m_recordset || m_recordset->IsNull(column))
        return CString();
    const CString& text = m_recordset->GetText(column);
    CString result;
    switch (m_recordset->GetColumnValue(column).sqlType)
    {
    case SqlType::Char:
    case SqlType::VarChar:
    case SqlType::LongVarChar:
        return text;
    case SqlType::Integer:
    case SqlType::SmallInt:
    case SqlType::TinyInt:
        // Reparsed so that only the leading integer shows: driver text "42abc" would show as "42".
        result.Format("%ld", std::strtol(text, nullptr, 10));
        return result;
    case SqlType::BigInt:
    {
        // The driver's digits: exact beyond what a double holds.
        long long value = std::strtoll(text, nullptr, 10);
        result.Format("%lld", value);
        return result;
    }
    case SqlType::Double:
    case SqlType::Numeric:
    case SqlType::Decimal:
    case SqlType::Float:
    case SqlType::Real:
        // Always two decimals: "3.14159" shows as "3.14" and "7" as "7.00".
        result.Format("%.2f", std::strtod(text, nullptr));
        return result;
    case SqlType::Date:
    {
        COleDateTime date;
        // Date text that cannot be parsed shows as a single space rather than as empty text.
        if (!date.ParseDateTime(text))
            return " ";
        return date.Format("%d %b %Y");
    }
    case SqlType::Time:
    {
        COleDateTime date;
        if (!date.ParseDateTime(text, VAR_TIMEVALUEONLY))
            return " ";
        return date.Format("%H:%M:%S");
    }
    case SqlType::Timestamp:
    {
        COleDateTime date;
        if (!date.ParseDateTime(text))
            return " ";
        return date.Format();
    }
    case SqlType::Bit:
        // A nonzero number or the words Yes or true read as Yes; anything else, "0" and "No"
        // included, reads as No.
        return std::strtol(text, nullptr, 10) != 0 || text == "Yes" || text == "true" ? "Yes"
                                                                                      : "No";
    case SqlType::Binary:
    case SqlType::VarBinary:
    case SqlType::LongVarBinary:
        return "*Blob File*";
    default:
        // Types the source does not handle give empty text, the same as NULL.
        return CString();
    }
}

// In grid coordinates, row -1 is the top heading and gets the column's name. A negative column on
// a data row is the side heading, which takes cell type 3 only on the owner's current row. Any
// other cell moves the recordset to its row when it is not already there, then fills the cell from
// FormatValue.
int CGridODBCDataSource::ReadCell(int column, long row, CGridCell* cell)
{
    if (!m_recordset)
        return 1;
    if (row == -1)
    {
        CString name;
        if (ColumnName(column, name) == 0)
            cell->SetText(name);
        return 0;
    }
    if (column < 0 && row >= 0)
    {
        if (m_pOwner && row == m_pOwner->GetCurrentRow())
            cell->SetCellType(3);
        return 0;
    }
    if (column < 0 || row < 0 || column >= m_recordset->GetColumnCount())
        return 1;
    if (row != m_currentRow || m_recordset->GetPosition() != row)
    {
        int result = MoveToRow(row);
        if (result != 0)
            return result;
    }
    cell->SetText(FormatValue(column));
    return 0;
}

// Turns the cell's text into a typed value for one column of the record under Edit or AddNew.
// Returns 0 without writing for read-only, auto-increment and key columns and for unparsable
// dates, and -1 for binary columns.
int CGridODBCDataSource::SetFieldFromCell(int column, CGridCell* cell)
{
    if (!m_recordset)
        return -1;
    if (column < 0 || column >= m_recordset->GetColumnCount())
        return 1;
    const CGridColumnValue& info = m_recordset->GetColumnValue(column);
    // The key the changes are written by is the table's own.
    if (!info.updatable || info.autoIncrement || column == m_recordset->GetKeyColumn())
        return 0;
    CString text;
    cell->GetTextCopy(text);
    CDBValue value;
    // The marker is the SQL placeholder the value binds to; BigInt and Numeric wrap it in a CAST
    // so that the database converts the text.
    const char* marker = "?";
    switch (info.sqlType)
    {
    case SqlType::Char:
    case SqlType::VarChar:
    case SqlType::LongVarChar:
        value = CDBValue::Text(text);
        break;
    case SqlType::Integer:
        // atol's result is narrowed to 32 bits for an Integer column.
        value = CDBValue::Long(static_cast<std::int32_t>(std::atol(text)));
        break;
    case SqlType::SmallInt:
    case SqlType::TinyInt:
        // The number typed, never the code of its first character.
        value = CDBValue::Long(std::atoi(text));
        break;
    case SqlType::BigInt:
    {
        // Digits travel as text and the database makes the integer, so no
        // value passes through a double.
        CString digits;
        digits.Format("%lld", std::strtoll(text, nullptr, 10));
        value = CDBValue::Text(digits);
        marker = "CAST(? AS BIGINT)";
        break;
    }
    case SqlType::Double:
    case SqlType::Float:
    case SqlType::Real:
        // Read as the list shows it; kept in double precision.
        value = CDBValue::Double(std::atof(text));
        break;
    case SqlType::Numeric:
    case SqlType::Decimal:
    {
        // An amount keeps its decimals exactly.
        CString amount;
        // Uses the column's scale, or 4 decimals when it has none: "12.5" goes into a scale-2
        // column as "12.50" and into one without a scale as "12.5000".
        amount.Format("%.*f", info.scale > 0 ? info.scale : 4, std::atof(text));
        value = CDBValue::Text(amount);
        marker = "CAST(? AS NUMERIC)";
        break;
    }
    case SqlType::Date:
    case SqlType::Time:
    case SqlType::Timestamp:
    {
        COleDateTime date;
        // Text that is not a date leaves the field as it was, and the call still reports success.
        if (!date.ParseDateTime(text))
            return 0;
        // Rebuilding from the date part alone, or the time part alone, drops the other part for
        // Date and Time columns.
        if (info.sqlType == SqlType::Date)
            date.SetDate(date.GetYear(), date.GetMonth(), date.GetDay());
        else if (info.sqlType == SqlType::Time)
            date.SetTime(date.GetHour(), date.GetMinute(), date.GetSecond());
        value = CDBValue::DateTime(date);
        break;
    }
    case SqlType::Bit:
        // Only the leading number decides: nonzero gives 1, and text without leading digits gives
        // 0.
        value = CDBValue::Long(std::atol(text) != 0 ? 1 : 0);
        break;
    default:
        if (IsBinaryType(info.sqlType))
            return -1;
        // A kind of column the list does not know is left as it is.
        return 0;
    }
    // The value and its marker are handed to the recordset for the pending Edit or AddNew.
    m_recordset->SetFieldValue(column, value, marker);
    return 0;
}

// Writes one cell back by moving to its row, running Edit, setting the field and running Update,
// then reruns the query and tries to return to the same row. A failing Edit is shown and its code
// returned; a failing Update is shown, but the call still returns 0.
int CGridODBCDataSource::WriteCell(int column, long row, CGridCell* cell)
{
    if (!m_recordset)
        return 1;
    if (column < 0 || row < 0 || column >= m_recordset->GetColumnCount())
        return 1;
    // Moved first so that Edit acts on this row rather than on the last one read.
    int moved = MoveToRow(row);
    if (moved != 0)
        return moved;
    try
    {
        m_recordset->Edit();
    }
    catch (const CDBException& e)
    {
        ShowErrorWithDetail(kChangeNotStoredMessage, e);
        return e.m_nRetCode ? e.m_nRetCode : -1;
    }
    // Its result is not checked, so a column it skips still goes through Update unchanged.
    SetFieldFromCell(column, cell);
    try
    {
        m_recordset->Update();
    }
    catch (const CDBException& e)
    {
        ShowErrorWithDetail(kChangeNotStoredMessage, e);
    }
    // The row is read again as the database now holds it.
    const long keep = m_currentRow;
    Reopen(m_sql);
    CString error;
    if (m_recordset->MoveTo(keep, error))
        m_currentRow = keep;
    return 0;
}

// Fills a new record from count cells, cell i into column i, and stores it. The first nonzero
// result of SetFieldFromCell is returned at once, before Update runs. A driver exception returns
// its code without a message, and -1 means the recordset cannot be updated.
int CGridODBCDataSource::AddRowFrom(CGridCell* cells, int count)
{
    if (!m_recordset)
        return 1;
    if (!m_recordset->CanUpdate())
        return -1;
    try
    {
        m_recordset->AddNew();
        for (int i = 0; i < count; ++i)
        {
            const int result = SetFieldFromCell(i, &cells[i]);
            if (result != 0)
                return result;
        }
        m_recordset->Update();
    }
    catch (const CDBException& e)
    {
        return e.m_nRetCode ? e.m_nRetCode : -1;
    }
    // Back to the first record, the new one among the rows.
    Reopen(m_sql);
    return 0;
}

// Adds an empty record: each nullable column the source may write, other than the key and
// auto-increment columns, is set to NULL, and the rest are left unset. A failure is shown with the
// driver's text, and 2 means the recordset cannot be updated.
int CGridODBCDataSource::AddRow()
{
    if (!m_recordset)
        return 1;
    if (!m_recordset->CanUpdate())
        return 2;
    try
    {
        m_recordset->AddNew();
        for (int i = 0; i < m_recordset->GetColumnCount(); ++i)
        {
            const CGridColumnValue& info = m_recordset->GetColumnValue(i);
            if (info.nullable == SqlNullable::Yes && info.updatable && !info.autoIncrement &&
                i != m_recordset->GetKeyColumn())
                m_recordset->SetFieldNull(i);
        }
        m_recordset->Update();
    }
    catch (const CDBException& e)
    {
        ShowErrorWithDetail(kRowNotAddedMessage, e);
        return e.m_nRetCode ? e.m_nRetCode : -1;
    }
    Reopen(m_sql);
    return 0;
}

// Deletes the record at row and reruns the query. An exception from Delete is swallowed, so the
// call returns 0 whether or not the row went. It returns 1 for no recordset, no updates, a
// negative row or no records counted.
int CGridODBCDataSource::RemoveRow(long row)
{
    if (!m_recordset || !m_recordset->CanUpdate() || row < 0 || m_recordset->GetRecordCount() == 0)
        return 1;
    int moved = MoveToRow(row);
    if (moved != 0)
        return moved;
    try
    {
        m_recordset->Delete();
    }
    catch (const CDBException&)
    {
    }
    Reopen(m_sql);
    return 0;
}

// Strips trailing blanks and semicolons, cuts the text at its first ORDER BY in any case, and
// appends ORDER BY with 1-based column positions; flags 2 adds DESC. Example: "SELECT a, b FROM t
// order by a;" with columns {1, 0} and flags 2 gives "SELECT a, b FROM t ORDER BY 2, 1 DESC;".
CString CGridODBCDataSource::SortedSQL(const CString& sql, const int* columns, int count, int flags)
{
    CString text = sql;
    text.TrimRight();
    text.TrimRight(';');
    CString upper = text;
    // Searched in an upper-case copy, whose positions match the original because changing case
    // keeps the length.
    upper.MakeUpper();
    int order = upper.Find("ORDER BY");
    if (order >= 0)
        text = text.Left(order);
    text.TrimRight();
    CString clause = " ORDER BY ";
    for (int i = 0; i < count; ++i)
    {
        CString part;
        part.Format(i == 0 ? "%d" : ", %d", columns[i] + 1);
        clause += part;
    }
    if (flags == 2)
        clause += " DESC";
    return text + clause + ";";
}

// Checks every column before running anything: an out-of-range one returns 1, and a binary or
// LongVarChar one shows a box and returns -1. The sorted query becomes m_sql only when it runs.
int CGridODBCDataSource::SortRows(const int* columns, int count, int flags)
{
    if (!m_recordset || count <= 0)
        return 1;
    for (int i = 0; i < count; ++i)
    {
        if (columns[i] < 0 || columns[i] >= m_recordset->GetColumnCount())
            return 1;
        SqlType type = m_recordset->GetColumnValue(columns[i]).sqlType;
        if (IsBinaryType(type))
        {
            AfxMessageBox("Sort not supported for OLE objects.");
            return -1;
        }
        if (type == SqlType::LongVarChar)
        {
            AfxMessageBox("Sort not supported for memo type.");
            return -1;
        }
    }
    CString sorted = SortedSQL(m_sql, columns, count, flags);
    if (Reopen(sorted))
    {
        m_sql = sorted;
        return 0;
    }
    // The list goes back to its old order; the sort itself failed, and
    // says so to its caller as well.
    Reopen(m_sql);
    return 1;
}

// The grid has knownRows rows and asks for wanted more. The recordset steps until row knownRows +
// wanted - 1 is current or the end comes, and found gets the number of new rows. Example: with
// knownRows 10, wanted 5 and current row 9, the loop steps to row 14, and found is 14 + 1 - 10 =
// 5.
int CGridODBCDataSource::RowsPastEnd(long knownRows, long wanted, long* found)
{
    if (!m_recordset)
        return 1;
    // Already at the last wanted row: those rows exist unless the recordset stands past its end.
    if (knownRows + wanted == m_currentRow + 1)
    {
        if (m_recordset->IsEOF())
            return 1;
        *found = wanted;
        return 0;
    }
    bool stepped = false;
    while (m_currentRow < knownRows + wanted - 1)
    {
        // Rows reached before the end are found rows all the same.
        if (m_recordset->IsEOF())
        {
            if (!stepped)
                return 1;
            break;
        }
        CString error;
        // A move that fails without error text still counts as a step; only a failure with error
        // text is shown and ends the call with 1.
        if (!m_recordset->MoveTo(m_currentRow + 1, error) && !error.IsEmpty())
        {
            AfxMessageBox(error, MB_ICONEXCLAMATION);
            return 1;
        }
        ++m_currentRow;
        ++m_rowsSeen;
        stepped = true;
    }
    *found = std::max(0L, m_currentRow + (m_recordset->IsEOF() ? 0 : 1) - knownRows);
    return 0;
}

// BeginTrans's result is not passed on, so 0 comes back whenever a connection is set.
int CGridODBCDataSource::BeginTransaction()
{
    if (!m_database)
        return -1;
    m_database->BeginTrans();
    return 0;
}

// Rollback and commit pass on the connection's result as an int, or -1 with no connection.
int CGridODBCDataSource::RollbackTransaction()
{
    return m_database ? m_database->Rollback() : -1;
}

int CGridODBCDataSource::CommitTransaction()
{
    return m_database ? m_database->CommitTrans() : -1;
}
