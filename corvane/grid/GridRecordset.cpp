#include "grid/GridRecordset.h"

#include "odbc/DBException.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{
CString Diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    SQLCHAR state[6] = {0};
    SQLCHAR message[512] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(
            SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length)))
    {
        CString text;
        text.Format("SqlState: %s\nError: %s", reinterpret_cast<char*>(state),
                    reinterpret_cast<char*>(message));
        return text;
    }
    return "An unknown error occurred";
}

bool Known(short type)
{
    return (type >= -7 && type <= 12 && type != 0);
}
} // namespace

CGridRecordset::~CGridRecordset()
{
    Close();
}

short CGridRecordset::NormalisedType(short sqlType)
{
    switch (sqlType)
    {
    case SQL_TYPE_DATE:
        return SQL_DATE;
    case SQL_TYPE_TIME:
        return SQL_TIME;
    case SQL_TYPE_TIMESTAMP:
        return SQL_TIMESTAMP;
    case SQL_WCHAR:
        return SQL_CHAR;
    case SQL_WVARCHAR:
        return SQL_VARCHAR;
    case SQL_WLONGVARCHAR:
        return SQL_LONGVARCHAR;
    default:
        return sqlType;
    }
}

void CGridRecordset::Close()
{
    if (m_statement != SQL_NULL_HSTMT)
    {
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
        m_statement = SQL_NULL_HSTMT;
    }
    m_rows.clear();
    m_firstCached = 0;
    m_fetched = 0;
    m_position = 0;
    m_eof = true;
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
    if (m_statement != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
    m_statement = SQL_NULL_HSTMT;
    if (!m_database || !m_database->IsOpen())
    {
        error = "The database is not open.";
        return false;
    }
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_database->m_hdbc, &m_statement)))
    {
        m_statement = SQL_NULL_HSTMT;
        error = Diagnostics(SQL_HANDLE_DBC, m_database->m_hdbc);
        return false;
    }
    std::string utf8 = m_sql.ToUtf8();
    SQLRETURN rc = SQL_SUCCESS;
    const char* function = "SQLExecDirect";
    if (m_params.empty())
    {
        rc = SQLExecDirect(m_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(utf8.c_str())),
                           SQL_NTS);
    }
    else
    {
        function = "SQLExecute";
        rc = SQLPrepare(m_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(utf8.c_str())),
                        SQL_NTS);
        if (SQL_SUCCEEDED(rc))
        {
            try
            {
                m_bound.Bind(m_statement, m_params);
            }
            catch (const CDBException& e)
            {
                error = e.m_strError;
                SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
                m_statement = SQL_NULL_HSTMT;
                return false;
            }
            rc = SQLExecute(m_statement);
        }
    }
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
    {
        error.Format("SQL_ERROR retcode in function:%s  %s", function,
                     Diagnostics(SQL_HANDLE_STMT, m_statement).GetString());
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
        m_statement = SQL_NULL_HSTMT;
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
    if (!Execute(error))
        return false;
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(m_statement, &count)))
    {
        error.Format("SQL_ERROR retcode in function:%s  %s", "BindFields",
                     Diagnostics(SQL_HANDLE_STMT, m_statement).GetString());
        Close();
        return false;
    }
    for (SQLUSMALLINT i = 1; i <= count; ++i)
    {
        CGridColumnValue column;
        SQLCHAR name[101] = {0};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        SQLDescribeCol(m_statement, i, name, sizeof name, &nameLength, &type, &size, &digits,
                       &nullable);
        column.name = CString::FromUtf8(reinterpret_cast<char*>(name));
        column.sqlType = NormalisedType(type);
        column.precision = static_cast<long>(size);
        column.scale = digits;
        column.nullable = nullable;
        SQLCHAR label[256] = {0};
        SQLSMALLINT labelLength = 0;
        if (SQL_SUCCEEDED(SQLColAttribute(m_statement, i, SQL_DESC_LABEL, label, sizeof label,
                                          &labelLength, nullptr)))
            column.label = CString::FromUtf8(reinterpret_cast<char*>(label));
        SQLLEN value = 0;
        if (SQL_SUCCEEDED(SQLColAttribute(m_statement, i, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0,
                                          nullptr, &value)))
            column.autoIncrement = static_cast<long>(value);
        value = SQL_ATTR_WRITE;
        if (SQL_SUCCEEDED(
                SQLColAttribute(m_statement, i, SQL_DESC_UPDATABLE, nullptr, 0, nullptr, &value)))
            column.updatable = value == SQL_ATTR_READONLY ? 0 : 1;
        if (!Known(column.sqlType))
            m_unknownTypes.push_back(column.sqlType);
        if (column.name.CompareNoCase("ID") == 0)
        {
            m_keyColumn = static_cast<int>(i) - 1;
            // The key is the table's own: never written by the grid.
            column.autoIncrement = 1;
        }
        m_columns.push_back(column);
    }
    FindTable(sql);
    CString ignored;
    if (FetchNext(ignored))
        m_rowsSeen = 1;
    return true;
}

bool CGridRecordset::FetchNext(CString& error)
{
    if (m_eof || m_statement == SQL_NULL_HSTMT)
        return false;
    SQLRETURN rc = SQLFetch(m_statement);
    if (rc == SQL_NO_DATA)
    {
        m_eof = true;
        return false;
    }
    if (!SQL_SUCCEEDED(rc))
    {
        error = Diagnostics(SQL_HANDLE_STMT, m_statement);
        m_eof = true;
        return false;
    }
    Row row;
    row.values.resize(m_columns.size());
    row.nulls.resize(m_columns.size(), false);
    std::vector<char> buffer(4096);
    for (std::size_t i = 0; i < m_columns.size(); ++i)
    {
        short type = m_columns[i].sqlType;
        if (type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY)
        {
            // Blobs are never shown, only whether there is one.
            SQLLEN indicator = 0;
            char probe[1];
            SQLRETURN got = SQLGetData(m_statement, static_cast<SQLUSMALLINT>(i + 1), SQL_C_BINARY,
                                       probe, 0, &indicator);
            row.nulls[i] = SQL_SUCCEEDED(got) && indicator == SQL_NULL_DATA;
            continue;
        }
        std::string text;
        for (;;)
        {
            SQLLEN indicator = 0;
            SQLRETURN got =
                SQLGetData(m_statement, static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR, buffer.data(),
                           static_cast<SQLLEN>(buffer.size()), &indicator);
            if (got == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(got))
                break;
            if (indicator == SQL_NULL_DATA)
            {
                row.nulls[i] = true;
                break;
            }
            text += buffer.data();
            if (got != SQL_SUCCESS_WITH_INFO || text.size() >= 14000)
                break;
        }
        if (text.size() > 14000)
            text.resize(14000);
        row.values[i] = CString::FromUtf8(text);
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
    return true;
}

bool CGridRecordset::MoveTo(long index, CString& error)
{
    if (m_statement == SQL_NULL_HSTMT || index < 0)
        return false;
    if (index < m_firstCached)
    {
        if (!Execute(error))
            return false;
        while (m_fetched < index + 1 - static_cast<long>(m_window / 2) && !m_eof)
        {
            // Skip without keeping what lies far behind the target.
            if (!SQL_SUCCEEDED(SQLFetch(m_statement)))
            {
                m_eof = true;
                break;
            }
            ++m_fetched;
        }
        m_firstCached = m_fetched;
    }
    // Rows that would leave the window before the target is reached are
    // stepped over without reading their values.
    if (index - m_fetched > static_cast<long>(m_window) && !m_eof)
    {
        m_rows.clear();
        while (m_fetched < index - static_cast<long>(m_window / 2) && !m_eof)
        {
            if (!SQL_SUCCEEDED(SQLFetch(m_statement)))
            {
                m_eof = true;
                break;
            }
            ++m_fetched;
        }
        m_firstCached = m_fetched;
        m_rowsSeen = std::max(m_rowsSeen, m_fetched);
    }
    while (index >= m_fetched)
        if (!FetchNext(error))
            return false;
    m_position = index;
    return true;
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
