#include "grid/GridODBCDataSource.h"

#include "base/ErrorMessage.h"
#include "base/MessageBox.h"
#include "base/OleDateTime.h"
#include "grid/GridCell.h"
#include "grid/GridCtrl.h"
#include "grid/GridNumberFormat.h"
#include "odbc/DBException.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace
{
// A plain name goes as it is, so that each engine folds its case as it does
// for the query itself; any other is quoted.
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

bool IsCharType(SqlType type)
{
    return type == SqlType::Char || type == SqlType::VarChar || type == SqlType::LongVarChar;
}

bool IsBinaryType(SqlType type)
{
    return type == SqlType::Binary || type == SqlType::VarBinary || type == SqlType::LongVarBinary;
}
} // namespace

CGridODBCDataSource::~CGridODBCDataSource()
{
    Close();
}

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
    Close();
    auto database = std::make_unique<CDatabase>();
    CString connect = m_connectText.IsEmpty() ? MakeConnect(dsn, user, password) : m_connectText;
    try
    {
        if (!database->OpenEx(connect, CDatabase::noOdbcDialog))
            return 1;
    }
    catch (const CDBException& e)
    {
        return e.m_nRetCode ? e.m_nRetCode : 1;
    }
    m_ownedDatabase = std::move(database);
    m_openType = openType;
    m_options = options;
    return OpenOn(m_ownedDatabase.get(), sql);
}

int CGridODBCDataSource::OpenOn(CDatabase* database, const char* sql)
{
    m_database = database;
    m_recordset = std::make_unique<CGridRecordset>(database);
    CString error;
    if (!m_recordset->Open(sql ? sql : "", error))
    {
        AfxMessageBox(OpenFailureText(error), MB_ICONEXCLAMATION);
        m_recordset.reset();
        return 1;
    }
    m_sql = sql ? sql : "";
    m_currentRow = 0;
    m_rowsSeen = m_recordset->GetRecordCount();
    // An unknown column type is told once, when the query opens; its cells
    // stay empty.
    if (!m_recordset->GetUnknownTypes().empty())
        AfxMessageBox("Hey - type not found!");
    return 0;
}

CString CGridODBCDataSource::OpenFailureText(const CString& error) const
{
    return ErrorWithDetail(kRowsNotReadMessage, error);
}

int CGridODBCDataSource::Reopen(const CString& sql)
{
    CString error;
    if (!m_recordset)
        return 1;
    // A query opened with parameters keeps them when it runs again.
    const std::vector<CDBValue> params = m_recordset->GetParameters();
    if (!m_recordset->Open(sql, params, error))
    {
        // A query the database refuses leaves the list empty: the user is
        // told why rather than shown a list that silently lost its rows.
        AfxMessageBox(ErrorWithDetail(kRowsNotReadMessage, error), MB_ICONEXCLAMATION);
        return 1;
    }
    m_currentRow = 0;
    m_rowsSeen = m_recordset->GetRecordCount();
    return 0;
}

int CGridODBCDataSource::Close()
{
    m_recordset.reset();
    if (m_ownedDatabase)
        m_ownedDatabase->Close();
    m_ownedDatabase.reset();
    m_database = nullptr;
    m_currentRow = 0;
    return 0;
}

long CGridODBCDataSource::RowCount()
{
    if (!m_recordset)
        return -1;
    CString error;
    if (m_recordset->MoveTo(0, error))
    {
        m_currentRow = 0;
        m_rowsSeen = std::max(m_rowsSeen, 1L);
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

int CGridODBCDataSource::MoveToRow(long row)
{
    if (!m_recordset)
        return 1;
    CString error;
    if (!m_recordset->MoveTo(row, error))
    {
        if (!error.IsEmpty())
        {
            AfxMessageBox(ErrorWithDetail(kRowsNotReadMessage, error), MB_ICONEXCLAMATION);
            return -1;
        }
        return 100; // past the last record
    }
    m_currentRow = row;
    m_rowsSeen = std::max(m_rowsSeen, m_recordset->GetRecordCount());
    return 0;
}

long CGridODBCDataSource::CountRecords()
{
    if (!m_recordset)
        return -1;
    CString error;
    long index = m_recordset->GetRecordCount();
    while (m_recordset->MoveTo(index, error))
        ++index;
    m_rowsSeen = m_recordset->GetRecordCount();
    MoveToRow(0);
    return m_rowsSeen;
}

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
        result.Format("%.2f", std::strtod(text, nullptr));
        return result;
    case SqlType::Date:
    {
        COleDateTime date;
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
        return std::strtol(text, nullptr, 10) != 0 || text == "Yes" || text == "true" ? "Yes"
                                                                                      : "No";
    case SqlType::Binary:
    case SqlType::VarBinary:
    case SqlType::LongVarBinary:
        return "*Blob File*";
    default:
        return CString();
    }
}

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

int CGridODBCDataSource::SetFieldFromCell(int column, CGridCell* cell)
{
    if (!m_recordset)
        return -1;
    const CGridColumnValue& info = m_recordset->GetColumnValue(column);
    if (!info.updatable || info.autoIncrement)
        return 0;
    if (!m_recordset->CanUpdate() || m_recordset->IsNull(m_recordset->GetKeyColumn()))
        return -1;
    CString text;
    cell->GetTextCopy(text);
    CDBValue value;
    CString marker = "?";
    switch (info.sqlType)
    {
    case SqlType::Char:
    case SqlType::VarChar:
    case SqlType::LongVarChar:
        value = CDBValue::Text(text);
        break;
    case SqlType::Integer:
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
        value = CDBValue::Double(ParseNumberText(text, GridNumberFormat::User()));
        break;
    case SqlType::Numeric:
    case SqlType::Decimal:
    {
        // An amount keeps its decimals exactly.
        CString amount;
        amount.Format("%.*f", info.scale > 0 ? info.scale : 4,
                      ParseNumberText(text, GridNumberFormat::User()));
        value = CDBValue::Text(amount);
        marker = "CAST(? AS NUMERIC)";
        break;
    }
    case SqlType::Date:
    case SqlType::Time:
    case SqlType::Timestamp:
    {
        COleDateTime date;
        if (!date.ParseDateTime(text))
            return 0;
        value = CDBValue::DateTime(date);
        break;
    }
    case SqlType::Bit:
        value = CDBValue::Long(std::atol(text) != 0 ? 1 : 0);
        break;
    default:
        if (IsBinaryType(info.sqlType))
            return -1;
        value = CDBValue::Text(text);
        break;
    }
    CString sql;
    sql.Format("UPDATE %s SET %s = %s WHERE %s = ?", Quoted(m_recordset->GetTable()).GetString(),
               Quoted(info.name).GetString(), marker.GetString(),
               Quoted(m_recordset->GetColumnValue(m_recordset->GetKeyColumn()).name).GetString());
    CDBValue key = CDBValue::Long(std::atol(m_recordset->GetText(m_recordset->GetKeyColumn())));
    // A row that another user removed meanwhile takes no change: that is a
    // failure to store, not a success.
    if (m_database->ExecuteSQL(sql, {value, key}) == 0)
        throw CDBException(DBReturn::Error, kRowGoneMessage);
    return 0;
}

int CGridODBCDataSource::WriteCell(int column, long row, CGridCell* cell)
{
    if (!m_recordset)
        return 1;
    if (column < 0 || row < 0 || column >= m_recordset->GetColumnCount())
        return 1;
    int moved = MoveToRow(row);
    if (moved != 0)
        return moved;
    try
    {
        int result = SetFieldFromCell(column, cell);
        if (result != 0)
            return result;
    }
    catch (const CDBException& e)
    {
        ShowErrorWithDetail(kChangeNotStoredMessage, e);
        return e.m_nRetCode ? e.m_nRetCode : -1;
    }
    // The changed row is read again from the database.
    long keep = m_currentRow;
    Reopen(m_sql);
    MoveToRow(keep);
    return 0;
}

int CGridODBCDataSource::AddRowFrom(CGridCell* cells, int count)
{
    if (!m_recordset)
        return 1;
    if (!m_recordset->CanUpdate())
        return -1;
    CString columns;
    CString markers;
    std::vector<CDBValue> values;
    for (int i = 0; i < count && i < m_recordset->GetColumnCount(); ++i)
    {
        const CGridColumnValue& info = m_recordset->GetColumnValue(i);
        if (!info.updatable || info.autoIncrement || IsBinaryType(info.sqlType))
            continue;
        CString text;
        cells[i].GetTextCopy(text);
        if (!columns.IsEmpty())
        {
            columns += ", ";
            markers += ", ";
        }
        columns += Quoted(info.name);
        markers += "?";
        values.push_back(
            IsCharType(info.sqlType)
                ? CDBValue::Text(text)
                : (text.IsEmpty() ? CDBValue::Null(CDBValue::kText) : CDBValue::Text(text)));
    }
    CString sql;
    if (columns.IsEmpty())
        sql.Format("INSERT INTO %s DEFAULT VALUES", Quoted(m_recordset->GetTable()).GetString());
    else
        sql.Format("INSERT INTO %s (%s) VALUES (%s)", Quoted(m_recordset->GetTable()).GetString(),
                   columns.GetString(), markers.GetString());
    try
    {
        m_database->ExecuteSQL(sql, values);
    }
    catch (const CDBException& e)
    {
        return e.m_nRetCode ? e.m_nRetCode : -1;
    }
    Reopen(m_sql);
    return 0;
}

int CGridODBCDataSource::AddRow()
{
    if (!m_recordset)
        return 1;
    if (!m_recordset->CanUpdate())
        return 2;
    CString columns;
    CString values;
    for (int i = 0; i < m_recordset->GetColumnCount(); ++i)
    {
        const CGridColumnValue& info = m_recordset->GetColumnValue(i);
        if (info.nullable != SqlNullable::Yes || !info.updatable || info.autoIncrement)
            continue;
        if (!columns.IsEmpty())
        {
            columns += ", ";
            values += ", ";
        }
        columns += Quoted(info.name);
        values += "NULL";
    }
    CString sql;
    if (columns.IsEmpty())
        sql.Format("INSERT INTO %s DEFAULT VALUES", Quoted(m_recordset->GetTable()).GetString());
    else
        sql.Format("INSERT INTO %s (%s) VALUES (%s)", Quoted(m_recordset->GetTable()).GetString(),
                   columns.GetString(), values.GetString());
    try
    {
        m_database->ExecuteSQL(sql);
    }
    catch (const CDBException& e)
    {
        ShowErrorWithDetail(kRowNotAddedMessage, e);
        return e.m_nRetCode ? e.m_nRetCode : -1;
    }
    Reopen(m_sql);
    return 0;
}

int CGridODBCDataSource::RemoveRow(long row)
{
    if (!m_recordset || !m_recordset->CanUpdate() || row < 0)
        return 1;
    int moved = MoveToRow(row);
    if (moved != 0)
        return moved;
    int key = m_recordset->GetKeyColumn();
    if (m_recordset->IsNull(key))
        return 1;
    CString sql;
    sql.Format("DELETE FROM %s WHERE %s = ?", Quoted(m_recordset->GetTable()).GetString(),
               Quoted(m_recordset->GetColumnValue(key).name).GetString());
    try
    {
        m_database->ExecuteSQL(sql, {CDBValue::Long(std::atol(m_recordset->GetText(key)))});
    }
    catch (const CDBException&)
    {
    }
    Reopen(m_sql);
    return 0;
}

CString CGridODBCDataSource::SortedSQL(const CString& sql, const int* columns, int count, int flags)
{
    CString text = sql;
    text.TrimRight();
    text.TrimRight(';');
    CString upper = text;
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
    if (Reopen(sorted) == 0)
    {
        m_sql = sorted;
        return 0;
    }
    // The list goes back to its old order; the sort itself failed.
    Reopen(m_sql);
    return 1;
}

int CGridODBCDataSource::RowsPastEnd(long knownRows, long wanted, long* found)
{
    if (!m_recordset)
        return 1;
    long target = knownRows + wanted - 1;
    CString error;
    bool reached = m_recordset->MoveTo(target, error);
    if (!error.IsEmpty())
        AfxMessageBox(ErrorWithDetail(kRowsNotReadMessage, error), MB_ICONEXCLAMATION);
    m_rowsSeen = std::max(m_rowsSeen, m_recordset->GetRecordCount());
    if (reached)
        m_currentRow = target;
    *found = std::max(0L, m_rowsSeen - knownRows);
    if (found && *found > wanted)
        *found = wanted;
    return *found > 0 ? 0 : 1;
}

int CGridODBCDataSource::BeginTransaction()
{
    if (!m_database)
        return -1;
    m_database->BeginTrans();
    return 0;
}

int CGridODBCDataSource::RollbackTransaction()
{
    return m_database && m_database->Rollback() ? 0 : 1;
}

int CGridODBCDataSource::CommitTransaction()
{
    return m_database && m_database->CommitTrans() ? 0 : 1;
}
