#include "odbc/Database.h"

#include "odbc/DBException.h"
#include "odbc/Statement.h"

SQLHENV AfxGetOdbcEnvironment()
{
    static const SQLHENV environment = []() -> SQLHENV
    {
        SQLHENV handle = SQL_NULL_HENV;
        if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle) != SQL_SUCCESS)
            return SQL_NULL_HENV;
        SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return handle;
    }();
    return environment;
}

CDatabase::CDatabase() = default;

CDatabase::~CDatabase()
{
    Close();
}

BOOL CDatabase::OpenEx(LPCTSTR connect, DWORD options)
{
    Close();
    const SQLHENV environment = AfxGetOdbcEnvironment();
    if (environment == SQL_NULL_HENV)
        AfxThrowDBException("The ODBC driver manager could not be initialised.");
    CString text = connect ? connect : "";
    if (text.Left(5).CompareNoCase("ODBC;") == 0)
        text = text.Mid(5);

    SQLHDBC handle = SQL_NULL_HDBC;
    ThrowIfFailed(SQLAllocHandle(SQL_HANDLE_DBC, environment, &handle), SQL_HANDLE_ENV,
                  environment);
    std::string in = text.ToUtf8();
    SQLCHAR out[2048] = {};
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(handle, nullptr, reinterpret_cast<SQLCHAR*>(in.data()),
                                          static_cast<SQLSMALLINT>(in.size()), out, sizeof(out),
                                          &outLength, SQL_DRIVER_NOPROMPT);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        try
        {
            ThrowDBException(rc, SQL_HANDLE_DBC, handle);
        }
        catch (...)
        {
            SQLFreeHandle(SQL_HANDLE_DBC, handle);
            throw;
        }
    }
    m_hdbc = handle;
    m_strConnect = CString::FromUtf8(reinterpret_cast<const char*>(out));
    (void)options;
    return TRUE;
}

BOOL CDatabase::Open(LPCTSTR dsn, BOOL exclusive, BOOL readOnly, LPCTSTR connect,
                     BOOL useCursorLibrary)
{
    CString text = connect ? connect : "";
    if (text.Left(5).CompareNoCase("ODBC;") == 0)
        text = text.Mid(5);
    if (dsn && *dsn)
        text = CString("DSN=") + dsn + ";" + text;
    DWORD options = 0;
    if (exclusive)
        options |= openExclusive;
    if (readOnly)
        options |= openReadOnly;
    if (useCursorLibrary)
        options |= useCursorLib;
    return OpenEx(text, options);
}

void CDatabase::Close()
{
    if (m_hdbc == SQL_NULL_HDBC)
        return;
    m_queries.clear();
    if (m_bInTransaction)
        EndTransaction(SQL_ROLLBACK);
    SQLDisconnect(m_hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    m_hdbc = SQL_NULL_HDBC;
    m_strConnect.Empty();
}

void CDatabase::ExecuteSQL(LPCTSTR sql)
{
    ExecuteSQL(sql, {});
}

long CDatabase::ExecuteSQL(LPCTSTR sql, const std::vector<CDBValue>& params)
{
    if (!IsOpen())
        AfxThrowDBException("The database is not open.");
    CStatement statement(m_hdbc);
    statement.Execute(sql, params);
    try
    {
        return statement.GetRowCount();
    }
    catch (const CDBException&)
    {
        return -1;
    }
}

BOOL CDatabase::QuerySingleLong(LPCTSTR sql, long& value)
{
    if (!IsOpen())
        AfxThrowDBException("The database is not open.");
    // One prepared statement for the query, kept with the connection. Its
    // rows are read to the end, so the next run need not prepare it again
    // (see CStatement::ExecutePrepared).
    std::unique_ptr<CStatement>& statement = m_queries[std::string(sql)];
    if (!statement)
    {
        auto prepared = std::make_unique<CStatement>(m_hdbc);
        prepared->Prepare(sql);
        statement = std::move(prepared);
    }
    statement->ExecutePrepared({});
    if (!statement->Fetch())
        return FALSE;
    const CDBValue read = statement->GetValue(1, CDBValue::kLong, 0);
    if (statement->Fetch())
        statement->CloseCursor();
    value = read.m_bNull ? 0 : read.m_long;
    return TRUE;
}

BOOL CDatabase::BeginTrans()
{
    if (!IsOpen() || m_bInTransaction)
        return FALSE;
    const SQLRETURN rc = SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    ThrowIfFailed(rc, SQL_HANDLE_DBC, m_hdbc);
    m_bInTransaction = true;
    return TRUE;
}

BOOL CDatabase::CommitTrans()
{
    if (!m_bInTransaction)
        return FALSE;
    EndTransaction(SQL_COMMIT);
    return TRUE;
}

BOOL CDatabase::Rollback()
{
    if (!m_bInTransaction)
        return FALSE;
    EndTransaction(SQL_ROLLBACK);
    return TRUE;
}

void CDatabase::EndTransaction(SQLSMALLINT completion)
{
    m_bInTransaction = false;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_hdbc, completion);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        // A commit that failed (a lock held past the busy time-out, a full
        // disk) leaves the transaction open: it is rolled back, never left
        // holding its locks or committed later by the switch back to
        // auto-commit. The error is the commit's.
        try
        {
            ThrowDBException(rc, SQL_HANDLE_DBC, m_hdbc);
        }
        catch (...)
        {
            if (completion != SQL_ROLLBACK)
                SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
            SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT,
                              reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
            throw;
        }
    }
    SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                      0);
}

CString CDatabase::GetDBMSName()
{
    if (!IsOpen())
        return CString();
    SQLCHAR name[1024] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfo(m_hdbc, SQL_DBMS_NAME, name, 1023, &length);
    if (rc != SQL_SUCCESS)
        return CString();
    name[length > 1022 ? 1023 : (length < 0 ? 0 : length)] = 0;
    return CString::FromUtf8(reinterpret_cast<const char*>(name));
}
