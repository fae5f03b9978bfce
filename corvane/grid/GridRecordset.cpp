#include "grid/GridRecordset.h"

#include "odbc/DBException.h"
#include "odbc/Statement.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

// How a failed step is told, by the return code: the codes that carry no
// diagnostics by their names; an error (or success with information) with
// the driver's diagnostics and the function that met it, or as an unknown
// error when there are none; any other code says nothing. A server that
// did not answer, or a lost link, is told in the connection's own words.
CString CGridRecordset::DescribeFailure(const CDBException& error, const char* function)
{
    if (error.m_bConnectionLost || error.m_bTimedOut)
        return error.m_strError;
    CString text;
    switch (error.m_nRetCode)
    {
    case DBReturn::StillExecuting:
        text.Format("%s  returned SQL_STILL_EXECUTING", function);
        return text;
    case DBReturn::NeedData:
        text.Format("%s returned SQL_NEED_DATA", function);
        return text;
    case DBReturn::InvalidHandle:
        text.Format("%s returned SQL_INVALID_HANDLE", function);
        return text;
    case DBReturn::Error:
    case DBReturn::SuccessWithInfo:
        break;
    default:
        return text;
    }
    if (error.m_strSqlState.IsEmpty())
    {
        text.Format("An unknown error occurred in %s", function);
        return text;
    }
    // The driver's first record, as far as a message of 254 characters
    // holds it.
    const CString message =
        (error.m_strFirstError.IsEmpty() ? error.m_strError : error.m_strFirstError)
            .Left(kMaxErrorMessage);
    text.Format("SQL_ERROR retcode in function:%s  SqlState: %s\nError: %s", function,
                error.m_strSqlState.GetString(), message.GetString());
    return text;
}

namespace
{
bool Known(SqlType sqlType)
{
    const short type = static_cast<short>(sqlType);
    return (type >= -7 && type <= 12 && type != 0);
}

bool IsBinary(SqlType type)
{
    return type == SqlType::Binary || type == SqlType::VarBinary || type == SqlType::LongVarBinary;
}

// The text a column holds: long text up to its buffer, other text up to
// the 255 characters of a text field.
std::size_t TextLimit(SqlType type)
{
    return type == SqlType::LongVarChar ? CGridRecordset::kMaxLongText : CGridRecordset::kMaxText;
}

// The statement's spelling of a name: plain names go as they are, so that
// each engine folds their case as it does in the query; others are quoted.
CString Quoted(const CString& name)
{
    bool plain = !name.IsEmpty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (int i = 0; i < name.GetLength() && plain; ++i)
        plain = std::isalnum(static_cast<unsigned char>(name[i])) || name[i] == '_';
    if (plain)
        return name;
    CString quoted = "\"";
    for (int i = 0; i < name.GetLength(); ++i)
    {
        if (name[i] == '"')
            quoted += '"';
        quoted += name[i];
    }
    return quoted + "\"";
}
} // namespace

CGridRecordset::~CGridRecordset()
{
    Close();
}

void CGridRecordset::Close()
{
    m_statement.reset();
    m_rows.clear();
    m_firstCached = 0;
    m_fetched = 0;
    m_position = 0;
    m_eof = true;
    m_afterLast = true;
    m_editMode = 0;
    m_pending.clear();
}

void CGridRecordset::FindTable(const CString& sql)
{
    m_table.Empty();
    CString upper = sql;
    upper.MakeUpper();
    int from = upper.Find(" FROM ");
    if (from < 0)
        return;
    int start = from + 6;
    while (start < sql.GetLength() && std::isspace(static_cast<unsigned char>(sql[start])))
        ++start;
    int end = start;
    while (end < sql.GetLength() && !std::isspace(static_cast<unsigned char>(sql[end])) &&
           sql[end] != ';' && sql[end] != ',' && sql[end] != ')')
        ++end;
    m_table = sql.Mid(start, end - start);
    m_table.Trim("[]\"");
    // Only a plain table name is written to.
    for (int i = 0; i < m_table.GetLength(); ++i)
    {
        char ch = m_table[i];
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_')
        {
            m_table.Empty();
            return;
        }
    }
}

bool CGridRecordset::Execute(CString& error)
{
    m_statement.reset();
    if (!m_database || !m_database->IsOpen())
    {
        error = "The database is not open.";
        return false;
    }
    try
    {
        // A lost connection is opened again first, as for any other step.
        m_database->EnsureConnected();
        auto statement = std::make_unique<CStatement>(*m_database);
        statement->Execute(m_sql, m_params);
        m_statement = std::move(statement);
    }
    catch (const CDBException& e)
    {
        error = DescribeFailure(e, m_params.empty() ? "SQLExecDirect" : "SQLExecute");
        return false;
    }
    m_rows.clear();
    m_firstCached = 0;
    m_fetched = 0;
    m_position = 0;
    m_eof = false;
    return true;
}

bool CGridRecordset::Open(const CString& sql, CString& error)
{
    return Open(sql, {}, error);
}

bool CGridRecordset::Open(const CString& sql, const std::vector<CDBValue>& params, CString& error)
{
    Close();
    m_sql = sql;
    m_params = params;
    m_columns.clear();
    m_unknownTypes.clear();
    m_keyColumn = -1;
    m_rowsSeen = 0;
    m_firstRowFailed = false;
    if (!Execute(error))
        return false;
    if (!BindFields(error))
    {
        Close();
        return false;
    }
    FindTable(sql);
    // A first row the database fails to give is the query's failure, not an
    // empty result.
    CString fetchError;
    if (FetchNext(fetchError))
    {
        m_rowsSeen = 1;
        m_afterLast = false;
    }
    else if (!fetchError.IsEmpty())
    {
        error = fetchError;
        m_firstRowFailed = true;
        Close();
        return false;
    }
    return true;
}

bool CGridRecordset::BindFields(CString& error)
{
    int count = 0;
    try
    {
        count = m_statement->GetColumnCount();
    }
    catch (const CDBException& e)
    {
        error = DescribeFailure(e, "BindFields");
        return false;
    }
    for (int i = 1; i <= count; ++i)
    {
        const CStatement::ColumnDescription description = m_statement->DescribeColumn(i);
        CGridColumnValue column;
        column.name = description.name;
        column.label = description.label;
        column.sqlType = description.type;
        column.precision = description.size;
        column.scale = description.digits;
        column.nullable = description.nullable;
        column.autoIncrement = description.autoIncrement;
        column.updatable = description.updatable ? 1 : 0;
        if (!Known(column.sqlType))
            m_unknownTypes.push_back(static_cast<int>(column.sqlType));
        if (column.name.CompareNoCase("ID") == 0)
            m_keyColumn = i - 1;
        m_columns.push_back(column);
    }
    return true;
}

bool CGridRecordset::FetchNext(CString& error)
{
    if (m_eof || !m_statement)
        return false;
    try
    {
        if (!m_statement->Fetch())
        {
            m_eof = true;
            return false;
        }
    }
    catch (const CDBException& e)
    {
        error = DescribeFailure(e, "SQLFetch");
        m_eof = true;
        return false;
    }
    ReadRow();
    return true;
}

void CGridRecordset::ReadRow()
{
    Row row;
    row.values.resize(m_columns.size());
    row.nulls.resize(m_columns.size(), false);
    for (std::size_t i = 0; i < m_columns.size(); ++i)
    {
        const int number = static_cast<int>(i) + 1;
        // Blobs are never shown, only whether there is one.
        if (IsBinary(m_columns[i].sqlType))
        {
            row.nulls[i] = m_statement->IsNullValue(number);
            continue;
        }
        bool isNull = false;
        const std::size_t limit = TextLimit(m_columns[i].sqlType);
        // Enough of the driver's UTF-8 for `limit` characters of any length.
        const std::string text = m_statement->GetDriverText(number, 4 * limit + 4, isNull);
        row.nulls[i] = isNull;
        row.values[i] = CString::FromUtf8(text);
        if (row.values[i].GetLength() > static_cast<int>(limit))
            row.values[i] = row.values[i].Left(static_cast<int>(limit));
    }
    m_rows.push_back(std::move(row));
    ++m_fetched;
    if (m_rows.size() > m_window)
    {
        m_rows.pop_front();
        ++m_firstCached;
    }
    if (m_fetched > m_rowsSeen)
        m_rowsSeen = m_fetched;
}

void CGridRecordset::ExecuteAgainFor(long index)
{
    CString error;
    if (!Execute(error))
    {
        CDBException failure(DBReturn::Error, error);
        throw failure;
    }
    while (m_fetched < index + 1 - static_cast<long>(m_window / 2) && !m_eof)
    {
        // Skip without keeping what lies far behind the target.
        if (!m_statement->Fetch())
        {
            m_eof = true;
            break;
        }
        ++m_fetched;
    }
    m_firstCached = m_fetched;
}

bool CGridRecordset::MoveTo(long index, CString& error)
{
    if (!m_statement || index < 0)
        return false;
    try
    {
        // A row behind the window is read by running the query again; so is
        // a row still to fetch once the connection was opened again (its
        // server dropped out), since the cursor went with the old one.
        if (index < m_firstCached || (index >= m_fetched && m_statement->IsOrphaned()))
            ExecuteAgainFor(index);
        // Rows that would leave the window before the target is reached are
        // stepped over without reading their values.
        if (index - m_fetched > static_cast<long>(m_window) && !m_eof)
        {
            m_rows.clear();
            while (m_fetched < index - static_cast<long>(m_window / 2) && !m_eof)
            {
                if (!m_statement->Fetch())
                {
                    m_eof = true;
                    break;
                }
                ++m_fetched;
            }
            m_firstCached = m_fetched;
            m_rowsSeen = std::max(m_rowsSeen, m_fetched);
        }
    }
    catch (const CDBException& e)
    {
        error = DescribeFailure(e, "SQLFetch");
        m_eof = true;
        return false;
    }
    while (index >= m_fetched)
        if (!FetchNext(error))
        {
            m_afterLast = true;
            return false;
        }
    m_position = index;
    m_afterLast = false;
    return true;
}

void CGridRecordset::AddNew()
{
    if (!CanUpdate())
        throw CDBException(kGridRecordsetReadOnly, "The rows of this query cannot be changed.");
    m_editMode = 2;
    m_pending.clear();
}

void CGridRecordset::Edit()
{
    if (!CanUpdate())
        throw CDBException(kGridRecordsetReadOnly, "The rows of this query cannot be changed.");
    if (m_afterLast || IsNull(m_keyColumn))
        throw CDBException(kGridRecordsetNoData, "There is no current record.");
    m_editKey = CDBValue::Long(std::atol(GetText(m_keyColumn)));
    m_editMode = 1;
    m_pending.clear();
}

void CGridRecordset::SetFieldValue(int column, const CDBValue& value, const char* marker)
{
    if (column < 0 || column >= GetColumnCount() || m_editMode == 0)
        return;
    m_pending.push_back({column, value, marker});
}

void CGridRecordset::SetFieldNull(int column)
{
    SetFieldValue(column, CDBValue::Null(CDBValue::kText), "NULL");
}

void CGridRecordset::Update()
{
    const int mode = m_editMode;
    std::vector<PendingField> fields = std::move(m_pending);
    m_editMode = 0;
    m_pending.clear();
    if (mode == 0)
        return;
    CString sql;
    std::vector<CDBValue> values;
    for (const PendingField& field : fields)
        if (field.marker != "NULL")
            values.push_back(field.value);
    if (mode == 2)
    {
        CString columns;
        CString markers;
        for (const PendingField& field : fields)
        {
            if (!columns.IsEmpty())
            {
                columns += ", ";
                markers += ", ";
            }
            columns += Quoted(m_columns[static_cast<std::size_t>(field.column)].name);
            markers += field.marker;
        }
        if (columns.IsEmpty())
            sql.Format("INSERT INTO %s DEFAULT VALUES", Quoted(m_table).GetString());
        else
            sql.Format("INSERT INTO %s (%s) VALUES (%s)", Quoted(m_table).GetString(),
                       columns.GetString(), markers.GetString());
        m_database->ExecuteSQL(sql, values);
        return;
    }
    if (fields.empty())
        return;
    CString assignments;
    for (const PendingField& field : fields)
    {
        if (!assignments.IsEmpty())
            assignments += ", ";
        assignments +=
            Quoted(m_columns[static_cast<std::size_t>(field.column)].name) + " = " + field.marker;
    }
    sql.Format("UPDATE %s SET %s WHERE %s = ?", Quoted(m_table).GetString(),
               assignments.GetString(),
               Quoted(m_columns[static_cast<std::size_t>(m_keyColumn)].name).GetString());
    values.push_back(m_editKey);
    // A row that another user removed meanwhile takes no change: that is a
    // failure to store, not a success.
    if (m_database->ExecuteSQL(sql, values) == 0)
        throw CDBException(DBReturn::Error, kRowGoneMessage);
}

void CGridRecordset::Delete()
{
    if (!CanUpdate())
        throw CDBException(kGridRecordsetReadOnly, "The rows of this query cannot be changed.");
    if (m_afterLast || IsNull(m_keyColumn))
        throw CDBException(kGridRecordsetNoData, "There is no current record.");
    CString sql;
    sql.Format("DELETE FROM %s WHERE %s = ?", Quoted(m_table).GetString(),
               Quoted(m_columns[static_cast<std::size_t>(m_keyColumn)].name).GetString());
    m_database->ExecuteSQL(sql, {CDBValue::Long(std::atol(GetText(m_keyColumn)))});
}

bool CGridRecordset::IsNull(int column) const
{
    long offset = m_position - m_firstCached;
    if (offset < 0 || offset >= static_cast<long>(m_rows.size()) || column < 0 ||
        column >= GetColumnCount())
        return true;
    return m_rows[static_cast<std::size_t>(offset)].nulls[static_cast<std::size_t>(column)];
}

const CString& CGridRecordset::GetText(int column) const
{
    static const CString empty;
    long offset = m_position - m_firstCached;
    if (offset < 0 || offset >= static_cast<long>(m_rows.size()) || column < 0 ||
        column >= GetColumnCount())
        return empty;
    return m_rows[static_cast<std::size_t>(offset)].values[static_cast<std::size_t>(column)];
}
